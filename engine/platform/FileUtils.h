// Finding and reading the packaged assets, and the app's writable folder.
//
// Assets are named by paths relative to the asset root ("xml/monster.xml").
// A name is looked up under every search path in order (each search path is
// relative to the asset root unless absolute); an absolute name is used as is.
// Safe to call from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The packaged asset root (default: "assets/" beside the executable's
    // working directory, or $VORNPAW_ASSETS). Resets the search paths to [""].
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return m_assetRoot; }

    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    // front = true puts it before every other search path.
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of an existing file or directory, or "" when not found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirname) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole-file reads; empty on failure (with a log line).
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // At most the first `bytes` bytes of a file (a header); empty on failure
    // (with a log line).
    std::vector<uint8_t> getFileHead(const std::string& filename, size_t bytes) const;

    // Entries of a packaged directory (names only, no descent), found through
    // the search paths the same way files are. Empty and false when missing.
    bool listDirectory(const std::string& dirname, std::vector<std::string>& names) const;

    // The folder the app may write to, ending in "/". On desktop a per-user
    // data folder ($XDG_DATA_HOME/vornpaw, else ~/.local/share/vornpaw),
    // overridable; created on demand.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Writes through a temporary file in the same folder and renames it over
    // the target, so a crash leaves either the old or the new file.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool createDirectory(const std::string& fullPath) const;

    // Forgets resolved lookups (after assets change on disk).
    void purgeCachedEntries();
    // Counts the times the lookups were forgotten (a search path or the asset
    // root changed, or a purge): a name resolved before may now resolve to
    // another file, so a cache of names to files drops what it kept.
    uint64_t getLookupGeneration() const;

    // On: the files outside the writable folder (the asset tree, fonts) do
    // not change while the program runs, so every lookup, misses included,
    // and the bytes of every file read there are kept (a campaign
    // simulation asks for the same few hundred files again each battle).
    // Off by default; turning it off forgets what was kept.
    void setFixedAssets(bool on);
    bool isFixedAssets() const;
    // The full path of a file that is taken not to change (fixed assets on,
    // outside the writable folder), or "": what may be parsed once and kept.
    std::string fixedPathFor(const std::string& filename) const;

private:
    FileUtils();
    std::string resolveLocked(const std::string& filename) const;
    // what is at a full path: 0 nothing, 1 a file, 2 a folder, 3 something else
    int kindLocked(const std::string& fullPath) const;
    bool keptLocked(const std::string& fullPath) const;

    mutable std::mutex m_mutex;
    std::string m_assetRoot;
    std::vector<std::string> m_searchPaths;  // each ends in "/" or is ""
    std::string m_writablePath;
    mutable std::unordered_map<std::string, std::string> m_cache;
    bool m_fixed = false;
    uint64_t m_lookupGeneration = 0;
    mutable std::unordered_map<std::string, int> m_kinds;  // fixed assets only
    mutable std::unordered_map<std::string, std::shared_ptr<const std::vector<uint8_t>>> m_bytes;
};

}  // namespace engine
