/*
 * Drives the audio engine against its silent backend, which plays nothing but records each call,
 * so the tests can compare what the game asked for with what reached the output. The fixture puts
 * small files in a temporary folder and adds it as a search path, because the engine resolves
 * relative names to full paths before it calls the backend. The engine is one shared instance, so
 * it is reset around every test. The tests cover music, effects, volumes, pausing, unloading,
 * changing the backend and preloading from other threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/TestSupport.h"

using engine::AudioEngine;
using engine::SilentAudioBackend;

namespace {

// Fresh engine state and a folder of (empty) sound files found by relative
// names such as "music/click.mp3".
class AudioEngineTest : public testsupport::EngineTest {
protected:
    // The base set-up comes first, then the engine is reset so that volumes, playing sounds and
    // recorded calls from an earlier test do not show up here. The files have to exist before a
    // test plays them, since missing ones are refused.
    void SetUp() override {
        EngineTest::SetUp();
        AudioEngine::getInstance()->reset();
        m_root = testsupport::makeTempDir("vornpaw-audio");
        for (const char* name : {"bgm.mp3", "bgm2.ogg", "click.mp3", "boom.wav"}) touch("music/" + std::string(name));
        engine::FileUtils::getInstance()->addSearchPath(m_root, true);
    }
    // Undoes SetUp in reverse: the engine lets go of its sounds before their folder is deleted,
    // and the base class goes last.
    void TearDown() override {
        AudioEngine::getInstance()->reset();
        testsupport::removeTree(m_root);
        EngineTest::TearDown();
    }
    // Names are appended straight to m_root, so it has to end in a slash. Cutting at the last
    // slash gives the folder to create, here the "music" one. One byte is enough, as the silent
    // backend only needs the file to be there.
    void touch(const std::string& rel) {
        std::string full = m_root + rel;
        engine::FileUtils::getInstance()->createDirectory(full.substr(0, full.rfind('/')));
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(full) << "x";
    }
    std::string full(const std::string& rel) const { return m_root + rel; }

    AudioEngine* audio() const { return AudioEngine::getInstance(); }
    SilentAudioBackend* silent() const { return AudioEngine::getInstance()->getSilentBackend(); }

    std::string m_root;
};

TEST_F(AudioEngineTest, MusicCallsReachTheBackendWithResolvedPathsAndFlags) {
    audio()->preloadBackgroundMusic("music/bgm.mp3");
    audio()->playBackgroundMusic("music/bgm.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // The engine reports the name as the caller gave it, while the backend is handed the full
    // path.
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "music/bgm.mp3");

    audio()->playBackgroundMusic("music/bgm2.ogg");  // replaces, loop defaults to off
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");

    const auto& calls = silent()->getCalls();
    // Preload, play, play, stop: replacing the music shows up as a second playMusic, with no
    // stopMusic between the two.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "preloadMusic");
    EXPECT_EQ(calls[0].path, full("music/bgm.mp3"));
    EXPECT_EQ(calls[1].op, "playMusic");
    EXPECT_TRUE(calls[1].flag);
    EXPECT_EQ(calls[2].path, full("music/bgm2.ogg"));
    EXPECT_FALSE(calls[2].flag);
    EXPECT_EQ(calls[3].op, "stopMusic");
    EXPECT_TRUE(calls[3].flag);  // releaseData
}

TEST_F(AudioEngineTest, MissingFilesAreLoggedAndNeverReachTheBackend) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Starts at a value that is not 0, so the check after the loop proves that playEffect returned
    // 0.
    unsigned id = 99;
    const std::vector<Case> cases = {
        {"preloadBackgroundMusic", [&] { audio()->preloadBackgroundMusic("music/none.mp3"); }},
        {"playBackgroundMusic", [&] { audio()->playBackgroundMusic("music/none.mp3", true); }},
        {"preloadEffect", [&] { audio()->preloadEffect("music/none.mp3"); }},
        {"playEffect", [&] { id = audio()->playEffect("music/none.mp3", true); }},
        {"playEffect", [&] { id = audio()->playEffect(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;
        // Cleared for each case, so a call that slips through is reported under the case that made
        // it.
        silent()->clearCalls();
        c.call();
        EXPECT_TRUE(capture.contains(c.what)) << capture.text();
        EXPECT_TRUE(silent()->getCalls().empty());
    }
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // unloading something never loaded is quiet
    engine::LogCapture capture;
    audio()->unloadEffect("music/none.mp3");
    EXPECT_TRUE(silent()->getCalls().empty());
}

// Finite values are limited to 0 to 1, so -0.5 becomes 0 and 1.7 becomes 1. Infinity is not
// treated as a very large volume: it is ignored like NaN, and 0.25 stays. The engine and the
// backend must agree after each step.
TEST_F(AudioEngineTest, VolumesAreClampedAndNonNumbersKeepThePreviousValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, expected;
    };
    // applied in order: each non-number keeps the value before it
    const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0.f}, {1.7f, 1.f}, {nan, 1.f}, {0.25f, 0.25f}, {inf, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio()->setBackgroundMusicVolume(c.in);
        audio()->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(silent()->getMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(silent()->getEffectsVolume(), c.expected);
    }
}

// Pan is limited to -1 to 1 and gain to 0 to 1, but a pitch of 0 or below is replaced by the
// normal 1, not moved to the nearest limit. The third case turns (0, -3, 2) into (1, -1, 1).
TEST_F(AudioEngineTest, EffectIdsAreDistinctAndArgumentsAreClamped) {
    struct Case {
        float pitch, pan, gain;
        float pitchOut, panOut, gainOut;
    };
    const Case cases[] = {
        {1.f, 0.f, 1.f, 1.f, 0.f, 1.f},       {1.5f, -0.5f, 0.5f, 1.5f, -0.5f, 0.5f},
        {0.f, -3.f, 2.f, 1.f, -1.f, 1.f},     {-1.f, 3.f, -1.f, 1.f, 1.f, 0.f},
    };
    std::vector<unsigned> ids;
    for (const Case& c : cases) {
        silent()->clearCalls();
        unsigned id = audio()->playEffect("music/click.mp3", false, c.pitch, c.pan, c.gain);
        // 0 is the answer for "not played", so a real effect can never have it as its id.
        ASSERT_NE(id, 0u);
        for (unsigned other : ids) EXPECT_NE(id, other);
        ids.push_back(id);
        auto plays = silent()->getCalls("playEffect");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].id, id);
        EXPECT_EQ(plays[0].path, full("music/click.mp3"));
        EXPECT_FLOAT_EQ(plays[0].pitch, c.pitchOut);
        EXPECT_FLOAT_EQ(plays[0].pan, c.panOut);
        EXPECT_FLOAT_EQ(plays[0].gain, c.gainOut);
    }
}

TEST_F(AudioEngineTest, PauseAndResumeStates) {
    audio()->playBackgroundMusic("music/bgm.mp3", true);
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // Both effects loop, so neither ends by itself and each change below comes from the call
    // before it.
    const unsigned a = audio()->playEffect("music/boom.wav", true);
    const unsigned b = audio()->playEffect("music/click.mp3", true);
    audio()->pauseEffect(a);
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    EXPECT_TRUE(audio()->isEffectPlaying(b));
    audio()->resumeEffect(a);
    EXPECT_TRUE(audio()->isEffectPlaying(a));

    audio()->pauseAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    EXPECT_FALSE(audio()->isEffectPlaying(b));
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isEffectPlaying(a));
    EXPECT_TRUE(audio()->isEffectPlaying(b));

    audio()->stopEffect(a);
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    EXPECT_TRUE(audio()->isEffectPlaying(b));
    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(b));
    // a stopped id stays dead even after resume
    audio()->resumeEffect(a);
    // Pausing can be undone but stopping cannot: the id is finished, and resuming it must not
    // bring the sound back. Id 0, which no effect has, also counts as not playing.
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    EXPECT_FALSE(audio()->isEffectPlaying(0));
}

TEST_F(AudioEngineTest, UnloadStopsTheInstancesOfThatFileOnly) {
    audio()->preloadEffect("music/boom.wav");
    EXPECT_TRUE(silent()->isEffectLoaded(full("music/boom.wav")));
    const unsigned boom = audio()->playEffect("music/boom.wav", true);
    const unsigned click = audio()->playEffect("music/click.mp3", true);
    // Unloading a file also ends its running instances, looped ones included; the click from
    // another file goes on.
    audio()->unloadEffect("music/boom.wav");
    EXPECT_FALSE(silent()->isEffectLoaded(full("music/boom.wav")));
    EXPECT_FALSE(audio()->isEffectPlaying(boom));
    EXPECT_TRUE(audio()->isEffectPlaying(click));
}

TEST_F(AudioEngineTest, SwitchingBackendsCarriesVolumesAndStopsTheOldOutput) {
    audio()->setBackgroundMusicVolume(0.4f);
    audio()->setEffectsVolume(0.6f);
    const unsigned onDefault = audio()->playEffect("music/click.mp3", true);
    audio()->playBackgroundMusic("music/bgm.mp3", true);

    // A local object, so the engine must be moved off it before the test ends; otherwise the reset
    // in TearDown could reach a destroyed backend.
    SilentAudioBackend other;
    audio()->setBackend(&other);
    EXPECT_EQ(audio()->getBackend(), &other);
    // The old output is silenced during the switch, and the looped effect and music are not
    // started again on the new one. Only the volumes carry over.
    EXPECT_FALSE(silent()->isMusicPlaying());
    EXPECT_FALSE(silent()->isEffectPlaying(onDefault));
    EXPECT_FLOAT_EQ(other.getMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(other.getEffectsVolume(), 0.6f);

    const unsigned id = audio()->playEffect("music/boom.wav");
    EXPECT_GT(id, onDefault);  // ids are never reused across backends
    EXPECT_EQ(other.getCalls("playEffect").size(), 1u);

    // Null selects the engine's own silent backend again, and leaving the other one stops the
    // effect it still had.
    audio()->setBackend(nullptr);
    EXPECT_EQ(audio()->getBackend(), silent());
    EXPECT_EQ(other.getLiveEffectCount(), 0u);
}

TEST_F(AudioEngineTest, SilentBackendKeepsOnlyTheNewestOneShots) {
    const unsigned looped = audio()->playEffect("music/boom.wav", true);
    unsigned last = 0;
    // Ten one-shots more than the limit, so the ten oldest are dropped. The looped effect does not
    // count towards the limit and is never pushed out, which gives the limit plus one live
    // effects.
    for (size_t i = 0; i < SilentAudioBackend::kMaxOneShots + 10; ++i) last = audio()->playEffect("music/click.mp3");
    EXPECT_EQ(silent()->getLiveEffectCount(), SilentAudioBackend::kMaxOneShots + 1);
    EXPECT_TRUE(audio()->isEffectPlaying(looped));
    EXPECT_TRUE(audio()->isEffectPlaying(last));
}

TEST_F(AudioEngineTest, PreloadFromWorkerThreadsWhileTheMainThreadPlays) {
    // the game preloads music and effects on two threads and joins them
    std::thread music([&] {
        for (int i = 0; i < 200; ++i) audio()->preloadBackgroundMusic(i % 2 ? "music/bgm.mp3" : "music/bgm2.ogg");
    });
    std::thread effects([&] {
        for (int i = 0; i < 200; ++i) audio()->preloadEffect(i % 2 ? "music/click.mp3" : "music/boom.wav");
    });
    unsigned played = 0;
    // playEffect returns 0 on failure, so this counts the plays that worked while both workers
    // were busy.
    for (int i = 0; i < 200; ++i) played += audio()->playEffect("music/click.mp3") ? 1 : 0;
    // Both threads use the fixture and are joined before the records are read, so the counts are
    // final. Exactly 200 of each kind means no call was lost or recorded twice.
    music.join();
    effects.join();
    EXPECT_EQ(played, 200u);
    EXPECT_EQ(silent()->getCalls("preloadMusic").size(), 200u);
    EXPECT_EQ(silent()->getCalls("preloadEffect").size(), 200u);
    EXPECT_EQ(silent()->getCalls("playEffect").size(), 200u);
}

}  // namespace
