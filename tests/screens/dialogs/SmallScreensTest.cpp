/*
 * Opens the settings, video countdown and level-up dialogs over a running scene and checks what
 * they show, play, save and do with touches. Input comes as simulated taps, and time moves only
 * when a test runs frames or seconds, so a result is read after the frames that produce it. The
 * dialogs take their starting state from shared singletons, so a test sets the stored values
 * before it creates the dialog. A dialog that closes leaves the scene, so a test that looks at it
 * afterwards takes a RefPtr first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DialogTestSupport.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/RoleUpLvDialog.h"
#include "screens/dialogs/SetingLayer.h"
#include "screens/dialogs/WaitDialog.h"

using namespace engine;

namespace dialogtest {
namespace {

// A node's position is in its parent's space, so the parent does the conversion. The node must
// therefore already have a parent.
Vec2 worldOf(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

// ---- settings --------------------------------------------------------------

class SetingLayerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_layer = SetingLayer::create();
        ASSERT_NE(m_layer, nullptr);
        m_scene->addChild(m_layer, 10);
        seconds(0.2f);  // opened
        // Forgets the calls recorded while the layer opened, so that clicks() counts from zero in
        // each test.
        AudioEngine::getInstance()->getSilentBackend()->clearCalls();
    }
    void tapOn(Node* n) {
        backend().tap(0, worldOf(n));
        frames(1);
    }
    // Moves the effect repeat guard on by a second without running a frame. A click that follows
    // another too closely could otherwise be dropped by the guard.
    void waitOutClickGuard() { GameMusicTools::getInstance()->SoundEffectControl(1.f); }
    SetingLayer* m_layer = nullptr;
};

TEST_F(SetingLayerTest, TurningSoundOffClicksThenMutesTurningItOnIsSilent) {
    auto* audio = AudioEngine::getInstance()->getSilentBackend();
    tapOn(m_layer->getSoundButton());
    EXPECT_EQ(clicks(), 1) << "the tap that turns sound off still clicks";
    EXPECT_FALSE(GameConfig::getInstance()->getSoundOn());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.f);
    EXPECT_EQ(m_layer->getSoundButton()->getNormalFile(), SetingLayer::kSoundOff);

    // With the guard run out, a count that stays at 1 can only come from the sound switch, not
    // from a dropped repeat.
    waitOutClickGuard();
    tapOn(m_layer->getSoundButton());
    EXPECT_EQ(clicks(), 1) << "the tap that turns sound on plays nothing";
    EXPECT_TRUE(GameConfig::getInstance()->getSoundOn());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
    EXPECT_EQ(m_layer->getSoundButton()->getNormalFile(), SetingLayer::kSoundOn);
}

TEST_F(SetingLayerTest, MusicSwitchPausesAndResumesTheTrack) {
    auto* audio = AudioEngine::getInstance()->getSilentBackend();
    GameMusicTools::getInstance()->playBgMusic("music/main_interface.mp3");
    tapOn(m_layer->getMusicButton());
    EXPECT_FALSE(GameConfig::getInstance()->getMusicOn());
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.f);
    EXPECT_EQ(m_layer->getMusicButton()->getNormalFile(), SetingLayer::kMusicOff);
    EXPECT_EQ(clicks(), 1);

    // Unlike the sound switch, this one leaves effects on, so both taps click. The guard has to
    // run out first or the second click might not be counted.
    waitOutClickGuard();
    tapOn(m_layer->getMusicButton());
    EXPECT_TRUE(GameConfig::getInstance()->getMusicOn());
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.f);
    EXPECT_EQ(m_layer->getMusicButton()->getNormalFile(), SetingLayer::kMusicOn);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(SetingLayerTest, ShowsTheCurrentSwitchesWhenOpened) {
    GameConfig::getInstance()->setSoundOn(false);
    GameConfig::getInstance()->setMusicOn(false);
    // Never added to the scene: the button pictures must be right as soon as create returns.
    SetingLayer* second = SetingLayer::create();
    EXPECT_EQ(second->getSoundButton()->getNormalFile(), SetingLayer::kSoundOff);
    EXPECT_EQ(second->getMusicButton()->getNormalFile(), SetingLayer::kMusicOff);
    GameConfig::getInstance()->setSoundOn(true);
    GameConfig::getInstance()->setMusicOn(true);
}

TEST_F(SetingLayerTest, RateAsksThePlatformAndCloseClosesAndTouchesStayInside) {
    tapOn(ui::LayoutLoader::seekNodeByName(m_layer->getRoot(), "b_rate"));
    EXPECT_EQ(std::count(store().getCalls().begin(), store().getCalls().end(), "showRate"), 1);
    // A tap near the corner, away from the buttons, must still be swallowed by the open layer.
    backend().tap(0, Vec2(30, 30));
    frames(1);
    EXPECT_EQ(m_touchesBeneath, 0);
    // Keeps the layer alive once closing takes it out of the scene, so that getParent can still be
    // asked.
    RefPtr<SetingLayer> hold(m_layer);
    tapOn(ui::LayoutLoader::seekNodeByName(m_layer->getRoot(), "Button_3"));
    seconds(0.2f);
    EXPECT_EQ(m_layer->getParent(), nullptr);
}

TEST_F(SetingLayerTest, TheTitleIsTheSettingsText) {
    auto* title = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_layer->getRoot(), "BitmapFontLabel_1");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), GameText::getInstance()->getText(3000));
    // Two missing texts would compare equal as empty strings, so the comparison above is not
    // enough alone.
    EXPECT_FALSE(title->getString().empty());
}

// ---- video countdown -------------------------------------------------------

struct CountdownCase {
    const char* name;
    int64_t agoSeconds;
    const char* minutesAndSeconds;
};

class WaitDialogTest : public DialogTest, public ::testing::WithParamInterface<CountdownCase> {};

// The wait is 30 minutes: a video played 1000 s ago leaves 1800 - 1000 = 800 s, shown as 13:20.
// After 5000 s the result would be negative and is held at 00:00. The never-played case subtracts
// the whole clock value, which stores 0.
TEST_P(WaitDialogTest, ShowsTheTimeLeftThenRunningHundredths) {
    const CountdownCase& c = GetParam();
    UserDefault::getInstance()->setIntegerForKey(WaitDialog::kLastPlayKey,
                                                 static_cast<int>(apptest::kNoonUtc8 - c.agoSeconds));
    WaitDialog* dialog = WaitDialog::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "WaitDialog");
    m_scene->addChild(dialog, 10);
    frames(3);
    const std::string text = dialog->getCountdownText();
    // Two digits each for minutes, seconds and hundredths with two colons make 8 characters, so
    // the hundredths start at index 6.
    ASSERT_EQ(text.size(), 8u) << text;
    EXPECT_EQ(text.substr(0, 5), c.minutesAndSeconds);
    const int hundredths = std::atoi(text.substr(6).c_str());
    EXPECT_GE(hundredths, 1);
    EXPECT_LE(hundredths, 99);
}

INSTANTIATE_TEST_SUITE_P(Ages, WaitDialogTest,
                         ::testing::Values(CountdownCase{"ThousandSecondsAgo", 1000, "13:20"},
                                           CountdownCase{"JustNow", 0, "30:00"},
                                           CountdownCase{"LongAgo", 5000, "00:00"},
                                           CountdownCase{"NeverPlayed", apptest::kNoonUtc8, "00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaitDialogFormatTest, Formats) {
    // 800 s is 13 minutes and 20 seconds, and the 7 is padded to two digits.
    EXPECT_EQ(WaitDialog::formatCountdown(800, 7), "13:20:07");
    EXPECT_EQ(WaitDialog::formatCountdown(0, 0), "00:00:00");
}

TEST_F(DialogTest, HundredthsRunAndWrap) {
    UserDefault::getInstance()->setIntegerForKey(WaitDialog::kLastPlayKey, 0);
    WaitDialog* dialog = WaitDialog::create();
    m_scene->addChild(dialog, 10);
    // A set counts distinct values, so a counter that is stuck or flips between a few numbers
    // fails.
    std::set<std::string> seen;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        seen.insert(dialog->getCountdownText().substr(6));
    }
    EXPECT_GT(seen.size(), 40u) << "the hundredths keep running at 00:00";
    for (const std::string& h : seen) EXPECT_LT(std::atoi(h.c_str()), 100);
}

TEST_F(DialogTest, BothCountdownButtonsClose) {
    for (const char* name : {"b_1", "b_2"}) {
        // The hold state is static and outlives a dialog, so it is cleared before each round lest
        // the first button's tap affect the second.
        ButtonListenerAction::resetHold();
        WaitDialog* dialog = WaitDialog::create();
        m_scene->addChild(dialog, 10);
        seconds(0.2f);
        RefPtr<WaitDialog> hold(dialog);
        backend().tap(0, worldOf(ui::LayoutLoader::seekNodeByName(dialog->getRoot(), name)));
        seconds(0.6f);
        EXPECT_EQ(dialog->getParent(), nullptr) << name << ": the whole dialog goes, backdrop included";
        backend().tap(0, Vec2(20, 20));
        frames(1);
        EXPECT_EQ(m_touchesBeneath, 1) << name << ": nothing is left to swallow touches";
        // The counter runs across both rounds, so it goes back to zero for the next button's
        // check.
        m_touchesBeneath = 0;
    }
}

// ---- level-up --------------------------------------------------------------

class RoleUpLvDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameConfig* config = GameConfig::getInstance();
        if (config->getExpTableSize() == 0) config->loadExp();
        ASSERT_GT(config->getExpTableSize(), 4);
        // level 3 with 80 experience into it
        int gain = 80;
        // Adds the full need of each level still to pass: from level 1 that is need(2) + need(3) +
        // 80. The asserts below confirm that the start held no other experience.
        for (int level = config->getCurrentLevel() + 1; level <= 3; ++level) gain += config->getNextLevelExp(level);
        config->addExp(gain);
        ASSERT_EQ(config->getCurrentLevel(), 3);
        ASSERT_EQ(config->getCurrentExp(), 80);
        m_need = config->getNextLevelExp(4);
    }
    std::string stored() { return GameData::getInstance()->getStringForKey(RoleUpLvDialog::kShownExpKey); }
    int m_need = 0;
};

TEST_F(RoleUpLvDialogTest, AGainShortOfTheLevelMakesNoDialog) {
    // 80 held plus this gain is m_need - 1, one point short of level 4.
    EXPECT_EQ(RoleUpLvDialog::create(m_need - 80 - 1), nullptr);
    EXPECT_EQ(RoleUpLvDialog::create(10), nullptr);
}

// The gain is only handed to the dialog, not added to GameConfig, which still holds level 3 with
// 80. The bar covers a level's need in about a second, hence the looks at 0.9 s and 1.1 s.
TEST_F(RoleUpLvDialogTest, CountsOneLevelUpAfterASecondAndStopsWithTheRest) {
    const int gain = m_need - 80 + 30;  // completes level 4 with 30 to spare
    RoleUpLvDialog* dialog = RoleUpLvDialog::create(gain);
    ASSERT_NE(dialog, nullptr);
    m_scene->addChild(dialog, 10);
    seconds(0.9f);
    EXPECT_EQ(dialog->getShownLevel(), 3);
    EXPECT_FALSE(dialog->getMessage()->isVisible());
    seconds(0.2f);
    EXPECT_EQ(dialog->getShownLevel(), 4);
    EXPECT_TRUE(dialog->getMessage()->isVisible());
    EXPECT_NE(dialog->getMessage()->getString().find("4"), std::string::npos);
    const int saved = std::atoi(stored().c_str());
    EXPECT_NEAR(saved, 30, 2) << "the rest of the gain within the new level";

    seconds(0.5f);
    EXPECT_FALSE(dialog->isAnimating());
    // The bar moves in frame steps, so it may stop up to about one step, a sixtieth of the level,
    // from 30.
    EXPECT_NEAR(dialog->getShownExp(), 30.f, m_need / 60.f + 1.f);
    EXPECT_EQ(dialog->getShownLevel(), 4);
    RefPtr<RoleUpLvDialog> hold(dialog);
    seconds(1.3f);
    EXPECT_EQ(dialog->getParent(), nullptr) << "closes a second after the bar caught up";
}

TEST_F(RoleUpLvDialogTest, TheNextDialogStartsWhereTheBarWasLeft) {
    GameData::getInstance()->setStringForKey(RoleUpLvDialog::kShownExpKey, "50");
    RoleUpLvDialog* dialog = RoleUpLvDialog::create(m_need);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->getShownExp(), 50.f);
    // The way left is what is held beyond the stored mark plus the new gain: 80 - 50 + m_need.
    EXPECT_FLOAT_EQ(dialog->getStillToAnimate(), 80.f - 50.f + static_cast<float>(m_need));
}

TEST_F(RoleUpLvDialogTest, ATamperedStoredValueReadsAsZero) {
    GameData::getInstance()->setStringForKey(RoleUpLvDialog::kShownExpKey, "garbage");
    RoleUpLvDialog* dialog = RoleUpLvDialog::create(m_need);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->getShownExp(), 0.f);
}

TEST_F(RoleUpLvDialogTest, ATouchEndingAnywhereClosesAtOnce) {
    RoleUpLvDialog* dialog = RoleUpLvDialog::create(m_need);
    m_scene->addChild(dialog, 10);
    RefPtr<RoleUpLvDialog> hold(dialog);
    // Two frames are far less than the second a level takes, so the touch closes the dialog, not
    // the end of the count.
    frames(2);
    backend().tap(0, Vec2(20, 20));
    frames(1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(m_touchesBeneath, 0);
}

TEST_F(RoleUpLvDialogTest, AtTheLastLevelThereIsNoDialog) {
    GameConfig* config = GameConfig::getInstance();
    config->addExp(1000000000);
    // A level past the table has a need of -1. Taken as a real need, it would be met by the gain
    // of 1000 below, so create has to treat it as no further level.
    EXPECT_EQ(config->getNextLevelExp(config->getCurrentLevel() + 1), -1);
    EXPECT_EQ(RoleUpLvDialog::create(1000), nullptr);
}

}  // namespace
}  // namespace dialogtest
