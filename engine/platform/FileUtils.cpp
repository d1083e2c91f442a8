/*
 * Resolves file names against an asset root and an ordered list of search paths, and reads, writes
 * and lists files. Three caches sit behind one mutex: name to full path, full path to kind, and
 * full path to contents. The last two fill only while assets are declared fixed, and leave out the
 * writable folder. Methods ending in Locked expect the caller to hold the mutex, which is not
 * recursive, so they must not call the public methods that take it. Changes to the root or search
 * paths drop the resolved names and raise the lookup generation.
 */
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
// Empty stays empty: as a search path it means the asset root itself, while a slash would turn it
// into the file system root.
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
// Gives 0 for missing or unreachable, 1 for a regular file, 2 for a directory and 3 for anything
// else, so nonzero means it exists. Symbolic links are followed.
int statKind(const std::string& p) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return 0;
    return S_ISREG(st.st_mode) ? 1 : S_ISDIR(st.st_mode) ? 2 : 3;
}
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) return withSlash(xdg) + "vornpaw/";
    if (home && *home) return withSlash(home) + ".local/share/vornpaw/";
    return "./vornpaw-data/";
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
    ++m_lookupGeneration;
    m_kinds.clear();
    m_bytes.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& p : paths) m_searchPaths.push_back(withSlash(p));
    if (m_searchPaths.empty()) m_searchPaths.push_back("");
    // Only the name cache depends on search order. Kinds and contents are keyed by full path and
    // stay valid.
    m_cache.clear();
    ++m_lookupGeneration;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string p = withSlash(path);
    // A path already listed keeps its place, even when front is asked for, and the caches stay as
    // they are.
    for (const auto& existing : m_searchPaths)
        if (existing == p) return;
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), p);
    } else {
        m_searchPaths.push_back(p);
    }
    m_cache.clear();
    ++m_lookupGeneration;
}

// Tells whether what is learned about this path may be cached: assets must be fixed and the path
// must not begin with the writable folder. The folder's closing slash keeps a sibling such as
// /data/save2/ from matching /data/save/.
bool FileUtils::keptLocked(const std::string& fullPath) const {
    if (!m_fixed) return false;
    // the writable folder changes as the game runs
    const std::string writable = m_writablePath.empty() ? defaultWritablePath() : m_writablePath;
    return fullPath.compare(0, writable.size(), writable) != 0;
}

int FileUtils::kindLocked(const std::string& fullPath) const {
    if (!keptLocked(fullPath)) return statKind(fullPath);
    auto hit = m_kinds.find(fullPath);
    if (hit != m_kinds.end()) return hit->second;
    const int kind = statKind(fullPath);
    // A kind of 0 is stored too, so a missing file is not looked for on disk again while assets
    // are fixed.
    m_kinds.emplace(fullPath, kind);
    return kind;
}

std::string FileUtils::resolveLocked(const std::string& filename) const {
    if (filename.empty()) return "";
    if (filename[0] == '/') return kindLocked(filename) ? filename : "";
    auto hit = m_cache.find(filename);
    // The stored path may be empty, which records a known miss.
    if (hit != m_cache.end()) return hit->second;
    std::string found;
    for (const auto& sp : m_searchPaths) {
        // With root /game/assets/ and name a.png, search path hd/ gives /game/assets/hd/a.png,
        // while the absolute search path /mods/ gives /mods/a.png. The first candidate that exists
        // wins, whatever its kind.
        std::string candidate = (sp.size() && sp[0] == '/') ? sp + filename : m_assetRoot + sp + filename;
        if (kindLocked(candidate)) {
            found = candidate;
            break;
        }
    }
    // a miss is kept only while the files are known not to change
    if (!found.empty() || m_fixed) m_cache.emplace(filename, found);
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return resolveLocked(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string p = resolveLocked(filename);
    return !p.empty() && kindLocked(p) == 1;
}

bool FileUtils::isDirectoryExist(const std::string& dirname) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string p = resolveLocked(dirname);
    return !p.empty() && kindLocked(p) == 2;
}

namespace {

// The file a name resolved to (empty: found nowhere), opened for reading;
// null, with the reason logged, when it cannot be.
FILE* openResolved(const std::string& filename, const std::string& resolved) {
    if (resolved.empty()) {
        log("FileUtils: file not found: %s", filename.c_str());
        return nullptr;
    }
    FILE* f = std::fopen(resolved.c_str(), "rb");
    if (!f) log("FileUtils: cannot open %s: %s", resolved.c_str(), std::strerror(errno));
    return f;
}

}  // namespace

// Resolves under the lock but reads the disk outside it, so a slow read does not hold up other
// threads' lookups. Callers get their own copy of the bytes; an empty result can mean an empty
// file as well as a failure.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    std::string p;
    bool keep = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p = resolveLocked(filename);
        keep = !p.empty() && keptLocked(p);
        if (keep) {
            auto hit = m_bytes.find(p);
            if (hit != m_bytes.end()) return *hit->second;
        }
    }
    FILE* f = openResolved(filename, p);
    if (!f) return data;
    uint8_t buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // After a read error the bytes that did arrive are returned but not cached, so a later call
    // tries the disk again.
    if (keep && !failed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again because the fixed setting or the writable folder may have changed while
        // the lock was released. If another thread stored the same file first, emplace keeps that
        // entry.
        if (keptLocked(p)) m_bytes.emplace(p, std::make_shared<const std::vector<uint8_t>>(data));
    }
    return data;
}

std::vector<uint8_t> FileUtils::getFileHead(const std::string& filename, size_t bytes) const {
    std::vector<uint8_t> data;
    std::string p;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p = resolveLocked(filename);
        if (!p.empty() && keptLocked(p)) {
            auto hit = m_bytes.find(p);
            if (hit != m_bytes.end()) {
                const std::vector<uint8_t>& all = *hit->second;
                // Clamped to the file's size, so asking for 100 bytes of a 40-byte file gives 40.
                return std::vector<uint8_t>(all.begin(), all.begin() + long(std::min(bytes, all.size())));
            }
        }
    }
    FILE* f = openResolved(filename, p);
    if (!f) return data;
    data.resize(bytes);
    // Shrinks the buffer to what was really read, which is less than asked for when the file is
    // short.
    data.resize(std::fread(data.data(), 1, bytes, f));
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
    // Only the last path component is stored, and sorting replaces the unspecified order in which
    // the iterator returns entries.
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
    if (path.empty()) path = defaultWritablePath();
    // Runs on each call, so the folder is recreated if it was deleted; a failure to create it is
    // not reported here.
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(path);
    if (!m_fixed) return;
    // what is kept must not cover the new writable folder
    auto under = [this](const std::string& p) { return p.compare(0, m_writablePath.size(), m_writablePath) == 0; };
    // Misses go as well, because a name not found before may exist in the new folder. An empty
    // path, which brings back the default folder, is a prefix of every entry and so empties all
    // three caches.
    for (auto it = m_cache.begin(); it != m_cache.end();)
        it = it->second.empty() || under(it->second) ? m_cache.erase(it) : std::next(it);
    for (auto it = m_kinds.begin(); it != m_kinds.end();) it = under(it->first) ? m_kinds.erase(it) : std::next(it);
    for (auto it = m_bytes.begin(); it != m_bytes.end();) it = under(it->first) ? m_bytes.erase(it) : std::next(it);
}

// Writes a temporary file beside the target and renames it over the target once the data has been
// flushed and synced. Readers see the old contents or the new, and a failed write leaves the old
// file in place.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    fs::path target(fullPath);
    std::string tmp = fullPath + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Each call stands left of the && so that it runs even after an earlier failure; otherwise the
    // file could stay open.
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
    // The answer comes from the final state, since create_directories returns false for a folder
    // that already exists.
    return fs::is_directory(fullPath, ec);
}

uint64_t FileUtils::getLookupGeneration() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookupGeneration;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.clear();
    ++m_lookupGeneration;
    m_kinds.clear();
    m_bytes.clear();
}

void FileUtils::setFixedAssets(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Setting the same value again must not throw away caches that are still good.
    if (on == m_fixed) return;
    m_fixed = on;
    m_cache.clear();
    ++m_lookupGeneration;
    m_kinds.clear();
    m_bytes.clear();
}

// Gives a path only when its contents may be treated as unchanging: assets fixed, the name found,
// and the file outside the writable folder. Otherwise it returns an empty string.
std::string FileUtils::fixedPathFor(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fixed) return "";
    std::string p = resolveLocked(filename);
    return !p.empty() && keptLocked(p) ? p : std::string();
}

bool FileUtils::isFixedAssets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fixed;
}

}  // namespace engine
