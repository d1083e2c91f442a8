// Replaces a file's content safely: the text goes to a temporary file in the
// same folder, which is flushed to disk and then renamed over the target, so
// a crash or power loss leaves either the old or the new file, never half of
// one.
#pragma once

#include <string>

class WriteIo {
public:
    static WriteIo* getInstance();

    // Writes `content` up to its terminating zero. On failure logs
    // "fail to save file [path]!", leaves the old file and returns false.
    bool saveFile(const char* content, const std::string& path);
    bool saveFile(const std::string& content, const std::string& path);

    // When a save waits for the disk (fsync of the file before the rename,
    // then of the folder):
    // - Always: on every file system.
    // - Never: a power cut may cost the last writes, and on file systems
    //   that do not write a file's data before a rename over another, the
    //   whole file (benchmarks, the kill test).
    // - WhereNeeded (default): except on ext4 and ext3 with their ordered
    //   data (no "noauto_da_alloc", no "data=writeback"); there a rename over
    //   an existing file puts the new data on disk before the rename itself,
    //   so a power cut leaves the old or the new save whole without the wait.
    enum class DiskSync { Always, Never, WhereNeeded };
    void setDiskSync(DiskSync mode) { m_diskSync = mode; }
    DiskSync getDiskSync() const { return m_diskSync; }

    // Shorthands: true is Always, false is Never; get is true unless Never.
    void setSyncToDisk(bool sync) { m_diskSync = sync ? DiskSync::Always : DiskSync::Never; }
    bool getSyncToDisk() const { return m_diskSync != DiskSync::Never; }

    // Whether a save of `path` waits for the disk under the current mode.
    bool syncsFor(const std::string& path);

    // Whether the folder's file system writes a file's data before a rename
    // over an existing file is committed (read from the mount table).
    static bool ordersDataBeforeRename(const std::string& folder);

private:
    WriteIo() = default;
    DiskSync m_diskSync = DiskSync::WhereNeeded;
    // the last folder asked about and its answer: the mount table is read
    // once per folder, not once per save
    std::string m_checkedFolder;
    bool m_checkedOrders = false;
};
