#include "data/WriteIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename itself lives in the folder; syncing the folder makes it last.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

WriteIo* WriteIo::getInstance() {
    static WriteIo* instance = new WriteIo();
    return instance;
}

bool WriteIo::saveFile(const char* content, const std::string& path) {
    return saveFile(std::string(content ? content : ""), path);
}

bool WriteIo::saveFile(const std::string& content, const std::string& path) {
    const std::string temp = path + ".tmp";
    const size_t size = std::strlen(content.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ok = writeAll(fd, content.data(), size);
        if (ok && m_syncToDisk) ok = ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) std::remove(temp.c_str());
    }
    if (!ok) {
        engine::log("fail to save file [%s]!", path.c_str());
        return false;
    }
    if (m_syncToDisk) syncFolderOf(path);
    return true;
}
