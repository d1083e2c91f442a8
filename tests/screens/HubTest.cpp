/*
 * Drives the main hub with taps, routes and messages, then checks its captions, the screens it
 * opens and the data saved behind them. A test either calls enterHub, or calls launch, changes the
 * stored data and then routes from Login to Main, so that the hub is built from those values. Once
 * the hub stands, a change of fish or experience shows after a ResourceChanged message. The mint
 * timer and the video offer follow the clock set through GameClock::setNowForTesting, counted from
 * kNoonUtc8, while seconds and frames move the screens on.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "app/NodeMsg.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ResourceShow.h"
#include "screens/main/ScreenTexts.h"
#include "screens/dialogs/SetingLayer.h"
#include "screens/dialogs/WaitDialog.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "screens/starmap/StarsView.h"

using namespace engine;

namespace screenstest {
namespace {

class HubTest : public ScreensTest {
protected:
    // Looks the bar up at each call, because leaving the hub and coming back gives a new one.
    ResourceShow* bar() const { return find<ResourceShow>("ResourceShow_GameMainScene"); }
};

TEST_F(HubTest, ThePetAndCatHomeButtonsOpenTheirScreens) {
    enterHub();
    struct Case {
        const char* button;
        const char* screen;
        const char* back;
    };
    const Case cases[] = {
        {"btn_cw", "PetLayer", "b_fh"},
        {"miaowu_bt", "CatHomeLayer", "backBtn"},
    };
    for (const Case& c : cases) {
        tapNamed(c.button);
        seconds(0.3f);
        Node* screen = find(c.screen);
        ASSERT_NE(screen, nullptr) << c.button;
        // The screen is a layer on top of the hub and not a scene of its own, which is why the
        // hub's buttons still exist under it and the next tap has to be swallowed.
        EXPECT_EQ(screen->getParent(), hub) << c.button;
        EXPECT_EQ(screen->getLocalZOrder(), 5) << c.button;
        // the screen takes the touches: the hub's buttons under it do nothing
        tapNamed("wuqi_bt");
        EXPECT_EQ(find("WeaponLayer"), nullptr) << c.button;
        tapNamed(c.back);
        seconds(0.3f);
        EXPECT_EQ(find(c.screen), nullptr) << c.button << ": its back button closes it";
    }
}

TEST_F(HubTest, TheSettingsButtonOpensTheSettings) {
    enterHub();
    tapNamed("shezi_bt");
    bool open = false;
    // The dialog is recognised by its type. The |= keeps a match once found, where a plain
    // assignment would lose it at the next child.
    for (Node* child : hub->getChildren()) open |= dynamic_cast<SetingLayer*>(child) != nullptr;
    EXPECT_TRUE(open);
}

TEST_F(HubTest, TheShareButtonUnfoldsTheShareBarWhoseDiscsShare) {
    enterHub();
    Node* bar = find("shareBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    tapNamed("b_fx");
    EXPECT_TRUE(bar->isVisible());
    tapNamed("b_f");
    tapNamed("b_w");
    tapNamed("b_x");
    // Comparing the whole list checks the order of the taps as well: b_f gives 11, b_w gives 2 and
    // b_x gives 0, with one share for each tap.
    EXPECT_EQ(store().m_shares, (std::vector<int>{11, 2, 0}));
    tapNamed("b_fx");
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(HubTest, LevelAndExperienceShowTheProgress) {
    launch();
    config()->addExp(50);  // the table asks 40 for level 1
    // Level and experience are read back from the config, so the captions are checked against it
    // and not against numbers copied from the table.
    const int level = config()->getCurrentLevel();
    const int exp = config()->getCurrentExp();
    const int next = config()->getNextLevelExp(level + 1);
    ASSERT_GT(next, 0);
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_EQ(text("lv_text"), std::to_string(level));
    EXPECT_EQ(text("exp_text"), std::to_string(exp) + "/" + std::to_string(next));
    // Stops one point short of the next level, so that next still holds: at 10 of 100 this adds 89
    // and the caption reads 99/100.
    config()->addExp(next - exp - 1);
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    EXPECT_EQ(text("exp_text"), std::to_string(next - 1) + "/" + std::to_string(next));
}

TEST_F(HubTest, ResourceBarShowsTheCurrenciesAndRefreshesOnTheMessage) {
    launch();
    config()->changeAndSaveGoldNum(123456);
    config()->changeAndSaveFishNum(42);
    route(SceneTag::Login, SceneTag::Main);
    // 123456 is 123.456 thousand, shown with two decimals, rounded.
    EXPECT_EQ(text("gold_text"), "123.46K");
    EXPECT_EQ(text("fish_text"), "42");
    EXPECT_EQ(text("giner_text"), "5");
    config()->changeAndSaveFishNum(8);
    EXPECT_EQ(text("fish_text"), "42") << "until the message";
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    EXPECT_EQ(text("fish_text"), "50");
}

TEST_F(HubTest, MintTimerRunsOnTheWallClockAndIsSavedOnLeaving) {
    launch();
    // a full bar reads FULL; spending a mint starts a 12-minute countdown
    route(SceneTag::Login, SceneTag::Main);
    // The set clock stands still during these waits; they only give the bar time to refresh its
    // caption.
    seconds(1.1f);
    EXPECT_EQ(text("reTime"), "FULL");
    config()->changeAndSaveMintNum(-1);
    seconds(1.1f);
    // The seconds are not padded, so twelve minutes read "12:0" and not "12:00".
    EXPECT_EQ(text("reTime"), "12:0");
    GameClock::setNowForTesting(kNoonUtc8 + 65);
    seconds(1.1f);
    // 65 of the 720 seconds are gone, which leaves 655, or 10 minutes and 55 seconds.
    EXPECT_EQ(text("reTime"), "10:55");
    GameClock::setNowForTesting(kNoonUtc8 + 720);
    seconds(1.1f);
    EXPECT_EQ(config()->getCurrentMint(), 5);
    EXPECT_EQ(text("giner_text"), "5");
    EXPECT_EQ(text("reTime"), "FULL");

    // leaving mid-countdown writes the timer; the next bar goes on from it
    config()->changeAndSaveMintNum(-2);
    seconds(1.1f);
    // The end time is read before the route, since the bar goes away with the hub.
    const int end = static_cast<int>(bar()->getTimer().end);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    EXPECT_EQ(config()->getReGinerEndTime(), end);
    EXPECT_EQ(GameData::getInstance()->getStringForKey("fasfdasfsajgf"), std::to_string(end));
    GameClock::setNowForTesting(end + 720 + 10);  // two intervals done while the maps showed no bar
    route(SceneTag::DuplicateChoice, SceneTag::Main);
    // Two mints were spent, leaving 3. The first comes back at end and the second 720 seconds
    // later, so 10 seconds after that the count is 5 again.
    EXPECT_EQ(config()->getCurrentMint(), 5) << "both mints caught up";
}

TEST_F(HubTest, VideoOfferCountsFiveADayThirtyMinutesApart) {
    enterHub();
    Node* dot = find("i_dsp");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(text("bf_0"), "0") << "the achievements' dot comes first; the video dot's count is checked below";

    tapNamed("btn_sp");
    ASSERT_TRUE(store().hasPendingVideo()) << "the platform is asked for a video";
    finishVideo();
    EXPECT_EQ(config()->getCurrentFish(), 50);
    EXPECT_EQ(text("fish_text"), "50");
    EXPECT_EQ(FishFromVideo::getInstance()->getRemainCount(), 4);
    // The search starts at the video dot, because the achievements' dot has a "bf_0" too and a
    // search by name alone finds that one first.
    auto* count = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(dot, "bf_0");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "4");

    // within the cool-down the button opens the waiting dialog
    GameClock::setNowForTesting(kNoonUtc8 + 600);
    tapNamed("btn_sp");
    EXPECT_FALSE(store().hasPendingVideo());
    WaitDialog* wait = nullptr;
    for (Node* child : hub->getChildren())
        if (auto* w = dynamic_cast<WaitDialog*>(child)) wait = w;
    ASSERT_NE(wait, nullptr);
    frames(1);
    // 600 of the 1800 seconds have passed, which leaves 1200, or 20:00. Only the first five
    // characters are compared, so text after the time does not matter.
    EXPECT_EQ(wait->getCountdownText().substr(0, 5), "20:00");
    wait->removeFromParent();

    // a video that never reports back grants nothing
    GameClock::setNowForTesting(kNoonUtc8 + 1801);
    tapNamed("btn_sp");
    EXPECT_TRUE(store().hasPendingVideo());
    // The second video is asked for but finishVideo is not called, so the fish stay at the 50 of
    // the first.
    EXPECT_EQ(config()->getCurrentFish(), 50);
}

TEST_F(HubTest, VideoOfferLimits) {
    struct Case {
        const char* what;
        // A negative value puts the last video in the future: -3600 means 13:00 while it is 12:00
        // now.
        int lastPlay;  // seconds before now
        int remain;
        bool available;
        int remainAfterCheck;
    };
    // now is 12:00 UTC+8
    const Case cases[] = {
        {"none left today", 3 * 3600, 0, false, 0},
        {"cooling down", 600, 3, false, 3},
        {"cool-down over", 1801, 3, true, 3},
        {"yesterday 23:59 UTC+8, none left: a new day", 12 * 3600 + 60, 0, true, 5},
        {"a clock set back before the last video", -3600, 2, false, 2},
        {"a clock set back a whole day", -86400, 0, false, 0},
    };
    for (const Case& c : cases) {
        engine::UserDefault::getInstance()->setIntegerForKey("m_lastPlayTime", static_cast<int>(kNoonUtc8 - c.lastPlay));
        engine::UserDefault::getInstance()->setIntegerForKey("m_remainCount", c.remain);
        // The keys are written first and the singleton is reset after them, so that it does not go
        // on with the state of the case before.
        FishFromVideo::getInstance()->resetForTesting();
        EXPECT_EQ(FishFromVideo::getInstance()->isPlayVideo(), c.available) << c.what;
        // Read after isPlayVideo, since that check is what starts a new day: in the case of
        // yesterday the stored 0 has become 5.
        EXPECT_EQ(FishFromVideo::getInstance()->getRemainCount(), c.remainAfterCheck) << c.what;
        EXPECT_EQ(FishFromVideo::getInstance()->beginPlayVideo(), c.available) << c.what;
    }
}

TEST_F(HubTest, NoVideosLeftTheButtonDoesNothingAndTheDotHides) {
    launch();
    engine::UserDefault::getInstance()->setIntegerForKey("m_lastPlayTime", static_cast<int>(kNoonUtc8 - 60));
    engine::UserDefault::getInstance()->setIntegerForKey("m_remainCount", 0);
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_FALSE(find("i_dsp")->isVisible());
    tapNamed("btn_sp");
    EXPECT_FALSE(store().hasPendingVideo());
    // With none left there is no waiting dialog either, unlike the cool-down with videos
    // remaining.
    for (Node* child : layerOf<GameMainScene>()->getChildren()) EXPECT_EQ(dynamic_cast<WaitDialog*>(child), nullptr);
}

TEST_F(HubTest, TappingTheUnlockedCentreStarRoutesToItsMap) {
    enterHub();
    StarsView* stars = hub->getStarsView();
    ASSERT_NE(stars, nullptr);
    tapAt(Vec2(360, 640));
    frames(2);
    seconds(0.6f);
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getStarID(), 1);
    // Index 0 means that the map opens with no level picked, the same position as the {1, 0} given
    // to route elsewhere.
    EXPECT_EQ(map->getTollgateIndex(), 0);
}

TEST_F(HubTest, ANewPlayerWearsTheWeaponTheyOwn) {
    launch();
    ASSERT_TRUE(config()->getWearWeaponVec().empty());
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_EQ(config()->getWearWeaponVec(), std::vector<int>{1});
    EXPECT_EQ(GameData::getInstance()->getStringForKey("dsafsafmklnjoewcds"), "1");
    // a player already wearing a weapon keeps it (wearing it again would take it off)
    config()->getWearWeaponVec() = {1};
    // Going to the map and back enters the hub a second time, so its step of wearing a weapon gets
    // another chance to run.
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    route(SceneTag::DuplicateChoice, SceneTag::Main);
    EXPECT_EQ(config()->getWearWeaponVec(), std::vector<int>{1}) << "wearing is not toggled off again";
}

TEST_F(HubTest, ChoosingAStarBelowOneDoesNothing) {
    enterHub();
    hub->itemCallBack(0);
    hub->itemCallBack(-2);
    // A route takes effect some frames after it is asked for, so a wrong one would show up only
    // after this wait.
    frames(3);
    EXPECT_EQ(layerOf<GameMainScene>(), hub);
}

}  // namespace
}  // namespace screenstest
