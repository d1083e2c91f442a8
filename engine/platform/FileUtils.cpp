#include "engine/platform/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}
// Resolved names are absolute, so a resolved name handed back to any lookup
// resolves to itself.
std::string absoluteRoot(const std::string& root) {
    std::error_code ec;
    fs::path abs = fs::absolute(root.empty() ? "." : root, ec);
    return withSlash(ec ? root : abs.lexically_normal().string());
}
bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    const char* env = std::getenv("VORNPAW_ASSETS");
    m_assetRoot = absoluteRoot(env && *env ? env : "assets");
    m_searchPaths = {""};
}

void FileUtils::setAssetRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_assetRoot = absoluteRoot(root);
    m_searchPaths = {""};
    m_cache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& p : paths) m_searchPaths.push_back(withSlash(p));
    if (m_searchPaths.empty()) m_searchPaths.push_back("");
    m_cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string p = withSlash(path);
    for (const auto& existing : m_searchPaths)
        if (existing == p) return;
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), p);
    } else {
        m_searchPaths.push_back(p);
    }
    m_cache.clear();
}

std::string FileUtils::resolveLocked(const std::string& filename) const {
    if (filename.empty()) return "";
    if (filename[0] == '/') return exists(filename) ? filename : "";
    auto hit = m_cache.find(filename);
    if (hit != m_cache.end()) return hit->second;
    std::string found;
    for (const auto& sp : m_searchPaths) {
        std::string candidate = (sp.size() && sp[0] == '/') ? sp + filename : m_assetRoot + sp + filename;
        if (exists(candidate)) {
            found = candidate;
            break;
        }
    }
    if (!found.empty()) m_cache.emplace(filename, found);
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return resolveLocked(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string p = fullPathForFilename(filename);
    if (p.empty()) return false;
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirname) const {
    std::string p = fullPathForFilename(dirname);
    if (p.empty()) return false;
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    std::string p = fullPathForFilename(filename);
    if (p.empty()) {
        log("FileUtils: file not found: %s", filename.c_str());
        return data;
    }
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        log("FileUtils: cannot open %s: %s", p.c_str(), std::strerror(errno));
        return data;
    }
    uint8_t buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::listDirectory(const std::string& dirname, std::vector<std::string>& names) const {
    names.clear();
    std::string p = fullPathForFilename(dirname);
    std::error_code ec;
    if (p.empty() || !fs::is_directory(p, ec)) return false;
    for (const auto& entry : fs::directory_iterator(p, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return !ec;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_writablePath;
    }
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) {
            path = withSlash(xdg) + "vornpaw/";
        } else if (home && *home) {
            path = withSlash(home) + ".local/share/vornpaw/";
        } else {
            path = "./vornpaw-data/";
        }
    }
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(path);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    fs::path target(fullPath);
    std::string tmp = fullPath + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        log("FileUtils: writing %s failed: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const { return std::remove(fullPath.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    return std::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    return fs::is_directory(fullPath, ec);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.clear();
}

}  // namespace engine
