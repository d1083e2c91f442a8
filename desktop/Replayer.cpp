/*
 * Plays a recorded run again and stops at the first point where the game differs. The calls go in
 * order: load() or loadText(), prepare() for the data folder and the seeds, run(), then report().
 * During run() three indexes move forward through the recording: input is delivered before or
 * inside a frame's update, clock readings are handed out as the game asks for them, and checks are
 * compared after the other updates. Any mismatch goes to desync(), which keeps the first one and
 * ends the loop.
 */
#include "Replayer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Recorder.h"
#include "data/GameConfig.h"
#include "app/GameClock.h"
#include "app/VornLoadingScene.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

using Kind = engine::InputRecord::Kind;

namespace {
// Passed to every frame whatever time really went by, so a slow machine does not change the game's
// arithmetic; the real time matters only for the wait between frames.
constexpr double kStep = 1.0 / 60.0;
// a replay that stays in the background gives up after this many extra
// rounds rather than waiting for ever
constexpr uint64_t kSpareRounds = 600;

}  // namespace

Replayer::~Replayer() { cleanUp(); }

// Read as binary so the text reaches the parser unchanged. The path is put before the parser's
// message, which by itself names only the line.
bool Replayer::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read the recording " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!loadText(text.str())) {
        m_error = path + ": " + m_error;
        return false;
    }
    return true;
}

bool Replayer::loadText(const std::string& text) {
    m_error.clear();
    return m_recording.parse(text, m_error);
}

// Must follow a successful load and come before run(), since the game should find the recorded
// saves and seeds when it launches.
bool Replayer::prepare() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/vornpaw-replay-XXXXXX";
    // mkdtemp replaces the six X's in place, so afterwards `pattern` is the real folder name.
    if (!::mkdtemp(pattern.data())) {
        m_error = "cannot make a temporary data folder under " + base;
        return false;
    }
    // Stored before any file is written, so that cleanUp() also removes the folder when a later
    // step fails. The closing slash lets file names be appended directly.
    m_dataDir = pattern + "/";
    for (const Recording::SaveFile& s : m_recording.saves) {
        // An absent file is simply not created, so the game meets the same missing file as in the
        // recorded run.
        if (!s.present) continue;
        std::ofstream out(m_dataDir + s.name, std::ios::binary);
        out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        if (!out) {
            m_error = "cannot write " + m_dataDir + s.name;
            return false;
        }
    }
    // From here on the writable path is the temporary folder: the replay works on copies of the
    // recorded saves.
    engine::FileUtils::getInstance()->setWritablePath(m_dataDir);
    // the game's texts in the language it was recorded in, whatever this
    // host's (older recordings: the host's)
    if (const std::string language = m_recording.option("language"); !language.empty())
        engine::Device::setCurrentLanguageCode(language);
    // the tutorial step the recorded run was started from, and no other
    const int guide = GameConfig::parseGuidePreset(m_recording.option("guide"));
    // Set even when the recording names no step, so a preset already present in this process is
    // put back to 0.
    GameConfig::getInstance()->setGuidePreset(guide > 0 ? guide : 0);
    // Three separate generators get the same seed: the director's, rand() and the drand48 family.
    // Leaving one out would let its numbers differ from run to run.
    const uint32_t seed = m_recording.seed;
    engine::Director::getInstance()->setRandomSeed(seed);
    std::srand(seed);
    ::srand48(seed);
    // A different digest is only a warning, because a change in the tables need not affect this
    // run; the note in the report helps to explain a desync.
    const std::string digest = Recorder::contentDigest(engine::FileUtils::getInstance()->getAssetRoot());
    if (digest != m_recording.content)
        warn("the content changed since the recording (digest " + m_recording.content + ", now " + digest +
             "); a difference may come from that");
    return true;
}

// The empty name marks that there is nothing to remove, which makes a second call harmless. The
// error_code form keeps a failed removal from throwing out of the destructor.
void Replayer::cleanUp() {
    if (m_dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_dataDir, ec);
    m_dataDir.clear();
}

// An interval of 0 or a null backend turns the pictures off. The backend is used during run() and
// must live that long.
void Replayer::setScreenshots(int every, const std::string& dir, engine::HeadlessBackend* backend) {
    m_shotEvery = every;
    m_shotDir = dir;
    if (!m_shotDir.empty() && m_shotDir.back() != '/') m_shotDir += '/';
    m_shotBackend = backend;
}

void Replayer::warn(const std::string& what) {
    engine::log("replay: %s", what.c_str());
    // Every warning is logged, but the report shows only the first.
    if (m_warning.empty()) m_warning = what;
}

void Replayer::desync(uint64_t frame, const std::string& what) {
    // Later differences are mostly consequences of the first, so only that one is kept. Ending the
    // director stops the game as well as the loop in run().
    if (!m_matched) return;
    m_matched = false;
    m_desyncFrame = frame;
    m_difference = what;
    engine::Director::getInstance()->end();
}

namespace {
// a touch or a key, handed to the dispatcher as the backend or the autoplay did
void dispatchInput(engine::EventDispatcher* dispatcher, const engine::InputRecord& r) {
    switch (r.kind) {
        case Kind::TouchBegan: dispatcher->dispatchTouchBegan(r.id, r.location); break;
        case Kind::TouchMoved: dispatcher->dispatchTouchMoved(r.id, r.location); break;
        case Kind::TouchEnded: dispatcher->dispatchTouchEnded(r.id, r.location); break;
        case Kind::TouchCancelled: dispatcher->dispatchTouchCancelled(r.id, r.location); break;
        case Kind::KeyPressed: dispatcher->dispatchKeyPressed(static_cast<engine::KeyCode>(r.key)); break;
        case Kind::KeyReleased: dispatcher->dispatchKeyReleased(static_cast<engine::KeyCode>(r.key)); break;
        case Kind::Background:
        case Kind::Foreground: break;  // the application's, not the dispatcher's
    }
}
}  // namespace

// Stops at the first entry marked as inside the update, even if more polled input follows, so the
// recorded order holds. With p at 10, u at 10 and p at 11, this takes the first, deliverInUpdate()
// the second, and the next frame's call the third. Testing for `<= frame` rather than equality
// lets an entry that was held back still go out.
void Replayer::deliverPolled(engine::Application& app, uint64_t frame) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // as a backend's poll hands them over, before the frame
    while (m_nextInput < m_recording.inputs.size() && m_recording.inputs[m_nextInput].frame <= frame &&
           !m_recording.inputs[m_nextInput].inUpdate) {
        const engine::InputRecord& r = m_recording.inputs[m_nextInput++].record;
        switch (r.kind) {
            case Kind::Background:
                // A repeated background or foreground is dropped, so the application gets the two
                // calls strictly in turn.
                if (m_background) break;
                m_background = true;
                // Touches are cancelled before the application is told, so no finger is still held
                // down while it goes to the background.
                dispatcher->cancelAllTouches();
                app.applicationDidEnterBackground();
                break;
            case Kind::Foreground:
                if (!m_background) break;
                m_background = false;
                app.applicationWillEnterForeground();
                break;
            default: dispatchInput(dispatcher, r); break;
        }
    }
}

// The counterpart of deliverPolled() with the same index: it takes over where that one stopped and
// halts at the next polled entry.
void Replayer::deliverInUpdate(uint64_t frame) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // as the autoplay hands them over, inside the frame's update
    while (m_nextInput < m_recording.inputs.size() && m_recording.inputs[m_nextInput].frame <= frame &&
           m_recording.inputs[m_nextInput].inUpdate) {
        const engine::InputRecord& r = m_recording.inputs[m_nextInput++].record;
        dispatchInput(dispatcher, r);  // background and foreground come only from a backend's poll
    }
}

void Replayer::onFrameEnd() {
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    // An empty answer does not overwrite an earlier one, so the result of a battle is still known
    // once its scene has gone.
    if (const std::string now = Recorder::battleOutcome(); !now.empty()) m_outcome = now;
    const auto& checks = m_recording.checks;
    if (m_nextCheck < checks.size() && checks[m_nextCheck].frame < frame) {
        // the recording checked a frame this replay never ran as a frame
        desync(checks[m_nextCheck].frame, "the replay did not play the frame the recording checked");
        return;
    }
    // Either all checks are done or the next one lies ahead; most frames leave here when checks
    // are many frames apart.
    if (m_nextCheck >= checks.size() || checks[m_nextCheck].frame != frame) return;
    const Recording::Check& recorded = checks[m_nextCheck++];
    const Recording::Check now = Recorder::snapshot(frame, m_dataDir);
    ++m_checksCompared;
    // All differing fields are gathered, not just the first. With a field hp recorded as 10 and
    // replayed as 9, the text is "hp differs (recorded 10, replayed 9)".
    std::string what;
    for (const auto& [name, value] : recorded.fields) {
        std::string replayed = "(none)";
        for (const auto& [n, v] : now.fields)
            if (n == name) replayed = v;
        if (replayed != value) what += (what.empty() ? "" : "; ") + name + " differs (recorded " + value + ", replayed " + replayed + ")";
    }
    // The pass above sees only names the recording has; this one finds those that appear in the
    // replay alone.
    for (const auto& [n, v] : now.fields) {
        bool there = false;
        for (const auto& [name, value] : recorded.fields) there = there || name == n;
        if (!there) what += (what.empty() ? "" : "; ") + n + " differs (recorded (none), replayed " + v + ")";
    }
    if (!what.empty()) desync(frame, what);
}

void Replayer::run(engine::Application& app, engine::Backend& backend) {
    engine::Director* director = engine::Director::getInstance();
    // the same per-frame work as the recorded run: the loading scene's
    // background work settles at the start of each frame, the autoplay's
    // input comes at its place
    director->setFrameStartHook([] { VornLoadingScene::settleBackgroundWork(); });
    // The addresses of the two key members serve as scheduler targets, by which the callbacks are
    // removed at the end.
    director->getScheduler()->scheduleUpdate(&m_feedKey, 0, false, [this](float) {
        deliverInUpdate(engine::Director::getInstance()->getTotalFrames());
    });
    // Runs at the last priority so that the snapshot sees the state after the frame's other
    // updates, just as the recorder took it.
    director->getScheduler()->scheduleUpdate(&m_lastKey, Recorder::kLastPriority, false, [this](float) { onFrameEnd(); });
    GameClock::setReadingHook([this](int64_t reading) {
        // The clock may be read from background work as well as from the frame, and both move the
        // same index.
        std::lock_guard<std::mutex> lock(m_clockMutex);
        const auto& readings = m_recording.clock;
        // Once the readings run out the last one is repeated, so time stands still instead of
        // jumping to today. Only a recording without any reading lets the real clock through.
        if (m_nextClock >= readings.size()) {
            warn("the game read the clock more often than recorded");
            return readings.empty() ? reading : readings.back().seconds;
        }
        // Readings are matched by their order, not by frame; a different frame is logged but is no
        // desync.
        const Recording::ClockReading& r = readings[m_nextClock++];
        const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
        // work in the background may read it a frame sooner or later
        if (r.frame != frame)
            engine::log("replay: the clock was read at frame %llu, recorded at frame %llu",
                        static_cast<unsigned long long>(frame), static_cast<unsigned long long>(r.frame));
        return r.seconds;
    });

    engine::Backend::setCurrent(&backend);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        desync(0, "the game did not launch");
    } else {
        director->setRenderer(m_drawing ? backend.getRenderer() : nullptr);
        const uint64_t end = m_recording.lastFrame();
        uint64_t rounds = 0;
        // Rounds are counted apart from frames because a game in the background may not advance
        // its frame count. With an end at frame 1000 the loop gives up after 1600 rounds.
        while (m_matched && director->getTotalFrames() < end && !backend.shouldQuit() && !director->isEndRequested() &&
               rounds < end + kSpareRounds) {
            ++rounds;
            const double frameStart = backend.now();
            backend.pollEvents(app);
            // Comes before mainLoop(), while the frame count is still that of the frame about to
            // be played.
            deliverPolled(app, director->getTotalFrames());
            // drawn or not, the game plays the same
            director->setRenderer(m_drawing ? backend.getRenderer() : nullptr);
            director->mainLoop(static_cast<float>(kStep));
            backend.present();
            backend.waitUntil(frameStart, kStep);
            // The count has already moved past the frame just played, hence the minus one: an
            // interval of 60 takes pictures at counts 1, 61, 121 and so on.
            if (m_shotBackend && m_shotEvery > 0 && (director->getTotalFrames() - 1) % uint64_t(m_shotEvery) == 0) {
                char name[32];
                std::snprintf(name, sizeof name, "frame-%06d.png", m_shotIndex++);
                if (!m_shotBackend->saveScreenshot(m_shotDir + name)) warn("cannot write " + m_shotDir + name);
            }
        }
        m_framesPlayed = director->getTotalFrames();
        // Falling short counts as a desync only when nobody closed the replay; a quit request is
        // not a difference in the game.
        if (m_matched && !backend.shouldQuit() && m_framesPlayed < end)
            desync(m_framesPlayed, "the replay stopped before the recorded end (frame " + std::to_string(end) + ")");
        if (m_matched && m_nextCheck < m_recording.checks.size() && !backend.shouldQuit())
            desync(m_recording.checks[m_nextCheck].frame, "the replay did not play the frame the recording checked");
        // A recording without an end line, as a crash leaves it, has no outcome to compare with.
        if (m_matched && m_recording.ended && m_outcome != m_recording.outcome)
            desync(m_framesPlayed, "outcome differs (recorded " + m_recording.outcome + ", replayed " + m_outcome + ")");
    }
    // Also reached when the launch failed. The callbacks and the clock hook hold `this`, so they
    // must be gone before the object is destroyed.
    director->getScheduler()->unscheduleUpdate(&m_feedKey);
    director->setFrameStartHook(nullptr);
    director->getScheduler()->unscheduleUpdate(&m_lastKey);
    GameClock::setReadingHook(nullptr);
}

// The desync line, if there is one, comes first, then a summary such as "replay: 600 frames, 10
// checks, outcome: win, matched", and last the first warning as a note.
std::string Replayer::report() const {
    std::string out;
    if (!m_matched)
        out += "desync at frame " + std::to_string(m_desyncFrame) + ": " + m_difference + "\n";
    out += "replay: " + std::to_string(m_framesPlayed) + " frames, " + std::to_string(m_checksCompared) +
           " checks, outcome: " + m_outcome + ", " + (m_matched ? "matched" : "desync") + "\n";
    if (!m_warning.empty()) out += "note: " + m_warning + "\n";
    return out;
}
