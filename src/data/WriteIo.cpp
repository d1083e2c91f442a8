/*
 * Saves a text by writing it to a temporary file beside the target and renaming that over the
 * target. Both saveFile overloads end in the std::string one, which asks syncsFor once and lets
 * that answer decide both the file's fsync and the folder's. In the default mode the answer comes
 * from the folder's file system type and mount options, and is kept for the last folder asked
 * about.
 */
#include "data/WriteIo.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace {

// A write may take fewer bytes than asked: if 4 of 10 are taken, the next call gets the remaining
// 6. A call interrupted by a signal is repeated; another error returns false, perhaps with part of
// the data written.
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

// "save" gives ".", "/save" gives "/" and "/a/save" gives "/a". The root has its own case because
// cutting at position 0 would leave an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The mount table writes a space in a path as "\040" (octal escapes).
std::string unescapeMountPath(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                // With the loop's own step this passes all four characters of the escape.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool hasOption(const std::string& options, const char* option) {
    std::istringstream in(options);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item == option) return true;
    }
    return false;
}

// The rename itself lives in the folder; syncing the folder makes it last.
void syncFolder(const std::string& folder) {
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
    const bool sync = syncsFor(path);
    const std::string temp = path + ".tmp";
    // Counts up to the first zero byte, so "ab", a zero and "cd" saves 2 bytes.
    const size_t size = std::strlen(content.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ok = writeAll(fd, content.data(), size);
        if (ok && sync) ok = ::fsync(fd) == 0;
        // The close comes first in the condition so that it also runs after a failed write.
        ok = ::close(fd) == 0 && ok;
        if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) std::remove(temp.c_str());
    }
    if (!ok) {
        engine::log("fail to save file [%s]!", path.c_str());
        return false;
    }
    if (sync) syncFolder(folderOf(path));
    return true;
}

bool WriteIo::syncsFor(const std::string& path) {
    if (m_diskSync != DiskSync::WhereNeeded) return m_diskSync == DiskSync::Always;
    const std::string folder = folderOf(path);
    // folderOf never returns an empty string, so the first call always does the lookup.
    if (folder != m_checkedFolder) {
        m_checkedOrders = ordersDataBeforeRename(folder);
        m_checkedFolder = folder;
    }
    return !m_checkedOrders;
}

bool WriteIo::ordersDataBeforeRename(const std::string& folder) {
    constexpr long kExtMagic = 0xEF53;  // ext2, ext3 and ext4 share it
    struct statfs fs;
    if (::statfs(folder.c_str(), &fs) != 0 || static_cast<long>(fs.f_type) != kExtMagic) return false;
    // Mount points are absolute, so links and relative parts must be resolved before comparing.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved) return false;
    const std::string real = resolved;
    std::free(resolved);

    // the mount that holds the folder is the one with the longest mount point
    // that is a leading part of its path
    std::ifstream mounts("/proc/self/mounts");
    std::string line, bestType, bestOptions;
    size_t bestLength = 0;
    bool found = false;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point, type, options;
        if (!(fields >> device >> point >> type >> options)) continue;
        point = unescapeMountPath(point);
        // The slash test keeps "/data" from claiming "/database".
        const bool holds = point == "/" || real == point ||
                           (real.compare(0, point.size(), point) == 0 && real.size() > point.size() &&
                            real[point.size()] == '/');
        // On equal length the later line wins, as a later mount covers an earlier one.
        if (holds && (!found || point.size() >= bestLength)) {
            found = true;
            bestLength = point.size();
            bestType = type;
            bestOptions = options;
        }
    }
    // The type name rules out ext2, which passes the magic number test.
    if (!found || (bestType != "ext4" && bestType != "ext3")) return false;
    return !hasOption(bestOptions, "noauto_da_alloc") && !hasOption(bestOptions, "data=writeback");
}
