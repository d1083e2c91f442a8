// The audio service: the switches, the repeat guard, looped effects by key
// and the preload lists, against the engine's silent output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {

// The engine and the service are singletons that outlive a case, so SetUp and TearDown both turn
// the switches back on and empty the service's bookkeeping. Otherwise an entry left by one case
// would hold back the first play of the next.
class GameMusicToolsTest : public servicestest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        AudioEngine::getInstance()->reset();
        tools()->stopAllEffect();
        // Comes after stopAllEffect, so whatever that call sent to the silent output is not
        // counted and the cases can count from zero.
        silent()->clearCalls();
        GameConfig::getInstance()->setSoundOn(true);
        GameConfig::getInstance()->setMusicOn(true);
    }
    void TearDown() override {
        GameConfig::getInstance()->setSoundOn(true);
        GameConfig::getInstance()->setMusicOn(true);
        tools()->stopAllEffect();
        ServicesTest::TearDown();
    }
    static GameMusicTools* tools() { return GameMusicTools::getInstance(); }
    static SilentAudioBackend* silent() { return AudioEngine::getInstance()->getSilentBackend(); }
    // A running total since the last clearCalls, not the plays of the latest step; the expected
    // numbers below add up over a whole case.
    static size_t plays() { return silent()->getCalls("playEffect").size(); }
};

TEST_F(GameMusicToolsTest, WithSoundOffNothingPlaysAndNothingIsRemembered) {
    GameConfig::getInstance()->setSoundOn(false);
    // The arguments are the path, the key that stopSoundEffect matches, whether to loop, and the
    // interval in seconds within which a repeat is held back.
    tools()->playSoundEffect("music/button_click.mp3", 0, false, 0.1f);
    EXPECT_EQ(plays(), 0u);
    EXPECT_EQ(tools()->getEffectInfoCount(), 0u);
}

struct RepeatCase {
    const char* name;
    float gap;      // seconds between the two calls, told to the bookkeeping
    size_t played;  // of two calls
};

// Takes the switches and the empty bookkeeping from the fixture and the gap from the parameter, so
// each gap starts with no remembered effect.
class GameMusicToolsRepeatTest : public GameMusicToolsTest, public ::testing::WithParamInterface<RepeatCase> {};

// With an interval of 0.1 s, a gap of 0.05 s is told as three frames and the second call is held
// back; 0.15 s is told as nine frames and it plays. A gap of 0 runs no frame at all. The loop ends
// at 1e-6 rather than 0, so a rounding remainder does not add a frame.
TEST_P(GameMusicToolsRepeatTest, TheSecondCallWaitsForTheInterval) {
    tools()->playSoundEffect("music/button_click.mp3", 0, false, 0.1f);
    // per-frame bookkeeping, in frames of at most 1/60 s
    for (float left = GetParam().gap; left > 1e-6f; left -= 1.f / 60.f) tools()->SoundEffectControl(std::min(left, 1.f / 60.f));
    tools()->playSoundEffect("music/button_click.mp3", 0, false, 0.1f);
    EXPECT_EQ(plays(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Gaps, GameMusicToolsRepeatTest,
                         ::testing::Values(RepeatCase{"FiveHundredthsApart", 0.05f, 1},
                                           RepeatCase{"FifteenHundredthsApart", 0.15f, 2},
                                           RepeatCase{"SameFrame", 0.f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameMusicToolsTest, PathsThatDifferOnlyInCaseShareOneEntry) {
    // The keys are compared directly first, so a failure here tells a wrong key from a wrong
    // repeat guard below.
    EXPECT_EQ(GameMusicTools::compute_value("music/Button_Click.mp3"), GameMusicTools::compute_value("MUSIC/button_click.MP3"));
    EXPECT_NE(GameMusicTools::compute_value("music/a.mp3"), GameMusicTools::compute_value("music/b.mp3"));
    tools()->playSoundEffect("music/button_click.mp3", 0, false, 0.1f);
    tools()->playSoundEffect("MUSIC/BUTTON_CLICK.MP3", 0, false, 0.1f);
    EXPECT_EQ(tools()->getEffectInfoCount(), 1u);
    EXPECT_EQ(plays(), 1u) << "the second is within the first one's interval";
}

TEST_F(GameMusicToolsTest, TheFirstCallsIntervalIsTheOneKept) {
    tools()->playSoundEffect("music/effect_gold.mp3", 0, false, 1.0f);
    // Half a second lies between the two intervals: past the 0.1 s of the second call, short of
    // the 1.0 s of the first. Had the second call's interval been taken, two plays would be
    // counted.
    tools()->SoundEffectControl(0.5f);
    tools()->playSoundEffect("music/effect_gold.mp3", 0, false, 0.1f);  // a shorter interval is not taken
    EXPECT_EQ(plays(), 1u);
}

TEST_F(GameMusicToolsTest, WavMusicPlaysTheOggBesideIt) {
    // an extra asset folder holding only the .ogg
    const std::string extra = testsupport::makeTempDir("vornpaw-music");
    std::filesystem::create_directories(extra + "music");
    std::ofstream(extra + "music/fight.ogg") << "OggS";
    // The service is given only the relative name, so the folder has to be on the search path for
    // the .ogg to be found.
    FileUtils::getInstance()->addSearchPath(extra);
    tools()->playBgMusic("music/fight.wav");
    // The folder goes before the checks because a failing ASSERT returns at once and would leave
    // it behind. The recorded call still holds the path it was given.
    testsupport::removeTree(extra);
    auto calls = silent()->getCalls("playMusic");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].path.find("music/fight.ogg"), std::string::npos) << calls[0].path;
    EXPECT_TRUE(calls[0].flag) << "music loops";
}

TEST_F(GameMusicToolsTest, WithMusicOffNoTrackStarts) {
    GameConfig::getInstance()->setMusicOn(false);
    tools()->playBgMusic("music/main_interface.mp3");
    EXPECT_TRUE(silent()->getCalls("playMusic").empty());
}

TEST_F(GameMusicToolsTest, ALoopedEffectStopsByFileAndKeyOnlyTheFirstIsRecorded) {
    // Looped under key 7; the handle is filed under both file and key, and both are needed to stop
    // it.
    tools()->playSoundEffect("music/missile_fly.mp3", 7, true, 0.f);
    ASSERT_EQ(tools()->getLoopedHandleCount(), 1u);
    // Moves time on by a second so that the repeat guard cannot be what decides about the next
    // call.
    tools()->SoundEffectControl(1.f);
    tools()->playSoundEffect("music/missile_fly.mp3", 7, true, 0.f);  // plays, not recorded
    EXPECT_EQ(plays(), 2u);
    EXPECT_EQ(tools()->getLoopedHandleCount(), 1u);
    tools()->stopSoundEffect("music/missile_fly.mp3", 8);  // another key: nothing
    EXPECT_TRUE(silent()->getCalls("stopEffect").empty());
    tools()->stopSoundEffect("music/missile_fly.mp3", 7);
    EXPECT_EQ(silent()->getCalls("stopEffect").size(), 1u);
    EXPECT_EQ(tools()->getLoopedHandleCount(), 0u);
    tools()->stopSoundEffect("music/missile_fly.mp3", 7);  // forgotten: nothing more
    EXPECT_EQ(silent()->getCalls("stopEffect").size(), 1u);
}

TEST_F(GameMusicToolsTest, StopAllForgetsEveryEntryAndHandle) {
    // The interval is 5 s and no frame time is told in this case, so the last play can only happen
    // if stopAllEffect dropped the entry. The three plays are gold, missile and gold again.
    tools()->playSoundEffect("music/effect_gold.mp3", 0, false, 5.f);
    tools()->playSoundEffect("music/missile_fly.mp3", 1, true, 0.f);
    tools()->stopAllEffect();
    EXPECT_EQ(tools()->getEffectInfoCount(), 0u);
    EXPECT_EQ(tools()->getLoopedHandleCount(), 0u);
    tools()->playSoundEffect("music/effect_gold.mp3", 0, false, 5.f);
    EXPECT_EQ(plays(), 3u) << "the guard starts afresh";
}

TEST_F(GameMusicToolsTest, PreloadListsHoldEachPathOnceAndUnloadGivesTheEffectsBack) {
    tools()->addPreloadEffResource("music/effect_gold.mp3");
    tools()->addPreloadEffResource("music/effect_gold.mp3");
    tools()->addPreloadEffResource("music/effect_laser.mp3");
    tools()->addPreloadBgResource("music/gamefight_music.mp3");
    tools()->preloadResource();  // both workers joined before it returns
    // Three effect additions with one duplicate leave two paths. The background track is not
    // counted among the effect calls.
    EXPECT_EQ(silent()->getCalls("preloadEffect").size(), 2u);
    tools()->unloadResource();
    EXPECT_EQ(silent()->getCalls("unloadEffect").size(), 2u);
}

}  // namespace
