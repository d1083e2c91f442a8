// Plays a recording back (docs/recording-format.md): in a fresh data folder
// holding the save the recording started from, with its seed, at a fixed
// 1/60 s a frame, feeding the recorded input at its frames and answering
// the recorded calendar-clock readings. Every check is compared with the
// state of the replay; the first that differs stops it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Recording.h"

namespace engine {
class Application;
class Backend;
class HeadlessBackend;
}  // namespace engine

class Replayer {
public:
    Replayer() = default;
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Reads and parses the file; false with error() on a bad one.
    bool load(const std::string& path);
    bool loadText(const std::string& text);
    const Recording& recording() const { return m_recording; }
    const std::string& error() const { return m_error; }

    // Makes a fresh folder under the system's temporary folder holding the
    // recording's save files, points the engine's writable path at it and
    // seeds the random numbers. False with error() when it cannot.
    bool prepare();
    const std::string& dataDir() const { return m_dataDir; }

    // Writes every n-th frame (as frame-000000.png, frame-000001.png, ...)
    // into dir; needs the headless backend.
    void setScreenshots(int every, const std::string& dir, engine::HeadlessBackend* backend);

    // Off: the frames are not drawn (screenshots then show nothing new); the
    // game plays the same either way. On by default.
    void setDrawing(bool on) { m_drawing = on; }

    // Launches the application on the backend and plays the recording to
    // its end or to the first check that differs.
    void run(engine::Application& app, engine::Backend& backend);

    bool matched() const { return m_matched; }
    // The frame of the first difference and what differed.
    uint64_t desyncFrame() const { return m_desyncFrame; }
    const std::string& difference() const { return m_difference; }
    // "win", "lose" or "none", as this replay played it.
    const std::string& outcome() const { return m_outcome; }
    uint64_t framesPlayed() const { return m_framesPlayed; }
    int checksCompared() const { return m_checksCompared; }
    // A note on what did not go as recorded without being a difference of
    // state (the content digest, extra clock readings); "" when none.
    const std::string& warning() const { return m_warning; }

    // The message printed at the end of a replay.
    std::string report() const;
    // Removes the temporary data folder (also done on destruction).
    void cleanUp();

private:
    void deliverPolled(engine::Application& app, uint64_t frame);
    void deliverInUpdate(uint64_t frame);
    void onFrameEnd();
    void desync(uint64_t frame, const std::string& what);
    void warn(const std::string& what);

    Recording m_recording;
    std::string m_error;
    std::string m_dataDir;
    std::string m_shotDir;
    int m_shotEvery = 0;
    int m_shotIndex = 0;
    engine::HeadlessBackend* m_shotBackend = nullptr;
    size_t m_nextInput = 0;
    size_t m_nextClock = 0;
    std::mutex m_clockMutex;  // background work may read the clock
    size_t m_nextCheck = 0;
    bool m_background = false;
    bool m_matched = true;
    uint64_t m_desyncFrame = 0;
    std::string m_difference;
    std::string m_outcome = "none";
    std::string m_warning;
    uint64_t m_framesPlayed = 0;
    int m_checksCompared = 0;
    bool m_drawing = true;
    int m_feedKey = 0, m_lastKey = 0;  // scheduler targets
};
