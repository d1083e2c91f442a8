// Records a run as it is played (docs/recording-format.md): the seed, the
// content digest, the options and the save it starts from go first; then,
// as they happen, every piece of input the event dispatcher is handed, every
// calendar-clock reading, and every `checkEvery` frames a check of the state
// that matters. The file is written as the run goes, so a run that crashes
// still leaves what led there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Recording.h"

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Opens the file, writes the head (with the save files of `dataDir`)
    // and starts listening. False with error() when the file cannot be
    // written.
    bool start(const std::string& path, uint32_t seed, const std::vector<std::pair<std::string, std::string>>& options,
               const std::string& dataDir, int checkEvery = 60);
    // Writes the end line and stops listening.
    void finish();
    bool isRecording() const { return m_file != nullptr; }
    const std::string& error() const { return m_error; }
    const std::string& outcome() const { return m_outcome; }

    // --- shared with the replay -------------------------------------------
    // The state that matters at this frame: the scene, the battle (its
    // state, kills, the cat, every enemy, bullet and drop: type, position to
    // a hundredth of a point, health), the save's values and the rows of
    // the save database.
    static Recording::Check snapshot(uint64_t frame, const std::string& dataDir);
    // "win" or "lose" once the running battle is ending or over, else "".
    static std::string battleOutcome();
    // A digest of the asset tree's tables (the xml folder), worked out once
    // per asset root.
    static std::string contentDigest(const std::string& assetRoot);
    // The save files as they are in the folder now.
    static std::vector<Recording::SaveFile> readSaves(const std::string& dataDir);
    // Priorities of the per-frame work of the recorder and the replay: first
    // of all, and after everything else.
    static constexpr int kFirstPriority = -2000000;
    static constexpr int kLastPriority = 2000000;

private:
    void write(const std::string& line);
    void onFrameEnd();

    std::FILE* m_file = nullptr;
    std::mutex m_writeMutex;
    std::string m_error;
    std::string m_dataDir;
    std::string m_outcome = "none";
    int m_checkEvery = 60;
    bool m_inUpdate = false;
    int m_firstKey = 0, m_lastKey = 0;  // scheduler targets
};
