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

    // Whether each save waits for the disk (fsync) before the rename.
    // On by default; off only where losing the last write to a power cut is
    // acceptable (benchmarks compare both).
    void setSyncToDisk(bool sync) { m_syncToDisk = sync; }
    bool getSyncToDisk() const { return m_syncToDisk; }

private:
    WriteIo() = default;
    bool m_syncToDisk = true;
};
