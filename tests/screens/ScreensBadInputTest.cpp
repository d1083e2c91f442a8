// Odd saves and tables: the screens log and carry on with safe defaults.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "engine/base/Log.h"
#include "screens/levelpanel/GameTaskLayer.h"
#include "screens/main/MintRegen.h"
#include "screens/main/ResourceShow.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "screens/starmap/StarItem.h"

using namespace engine;

namespace screenstest {
namespace {

class ScreensBadInputTest : public ScreensTest {};

// Both the map and the star item are still created for an unknown star; the gap shows up in the
// log and as an empty button list.
TEST_F(ScreensBadInputTest, AStarTheTableLacksGivesAnEmptyMapAndALog) {
    launch();
    // Capturing starts before the route, because the map logs the missing star while it is being
    // built.
    LogCapture log;
    route(SceneTag::Main, SceneTag::DuplicateChoice, {99, 0});
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.contains("DuplicateChoiceScene: no star 99 in the star table"));
    EXPECT_TRUE(map->getLevelButtons().empty());
    EXPECT_NE(find("back_bt"), nullptr) << "the way back is still there";
    tapNamed("back_bt");
    frames(2);
    // Lets the slide back finish, so the check below sees a settled scene.
    seconds(0.6f);
    EXPECT_EQ(layerOf<DuplicateChoiceScene>(), nullptr);

    LogCapture itemLog;
    StarItem* item = StarItem::create(42);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(itemLog.contains("StarItem: no star 42 in the star table"));
}

// The refused jump must leave the map usable, which is why the same map is then sent to a level
// that exists.
TEST_F(ScreensBadInputTest, ALevelWithoutAFileOpensNoPanel) {
    launch();
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    LogCapture log;
    map->jumpTo(1, 77);
    seconds(0.3f);
    EXPECT_TRUE(log.contains("GameTaskLayer: no level 1-77; no panel"));
    EXPECT_EQ(find("GameTaskLayer"), nullptr) << "another level's tasks would show";
    map->jumpTo(1, 2);
    seconds(0.3f);
    EXPECT_NE(find("GameTaskLayer"), nullptr) << "a level with its file still opens";
}

// Whatever the save holds, the hub must end with 0 to 720 s on the timer and a count no lower than
// the stored one.
TEST_F(ScreensBadInputTest, TamperedTimerAndCountsStayWithinTheirBounds) {
    struct Case {
        const char* what;
        int begin, end;  // as stored
        int mint;
    };
    // The timer is stored as int. Noon is 1766462400, and the far end of 2147000000 still fits
    // below the int limit of 2147483647.
    const int now = static_cast<int>(kNoonUtc8);
    const Case cases[] = {
        {"begin after end", now + 5000, now - 3000, 1},
        {"both negative", -5, -1000, 2},
        {"end far in the future", now, 2147000000, 3},
        {"a negative mint count", now - 100, now + 620, -4},
    };
    for (const Case& c : cases) {
        // The launch loads the save, so the odd values are written after it and before the hub is
        // entered.
        launch();
        GameConfig* config = GameConfig::getInstance();
        config->saveReGinerTime(c.begin, c.end);
        config->setSaveMintNum(encodeAmount(c.mint));
        route(SceneTag::Login, SceneTag::Main);
        auto* bar = find<ResourceShow>("ResourceShow_GameMainScene");
        ASSERT_NE(bar, nullptr) << c.what;
        // The upper bound is the larger of the stored count and the cap: with -4 stored, anything
        // from -4 to 5 passes.
        EXPECT_LE(config->getCurrentMint(), std::max(c.mint, MintRegen::kCap)) << c.what;
        EXPECT_GE(config->getCurrentMint(), c.mint) << c.what << ": nothing is taken";
        EXPECT_LE(bar->getTimer().remaining(), MintRegen::kInterval) << c.what;
        EXPECT_GE(bar->getTimer().remaining(), 0) << c.what;
        // Each row needs a fresh save and application, so the fixture is rebuilt by hand. The
        // SetUp after the last row is matched by the TearDown that gtest runs when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(ScreensBadInputTest, ATamperedVideoCountNeverOffersMoreThanADay) {
    launch();
    // An hour before the fixture's noon falls on the same UTC+8 day, so the stored count belongs
    // to today.
    engine::UserDefault::getInstance()->setIntegerForKey("m_lastPlayTime", static_cast<int>(kNoonUtc8 - 3600));
    engine::UserDefault::getInstance()->setIntegerForKey("m_remainCount", -7);
    // The fixture's own reset ran before these two values were written, so it is repeated here.
    FishFromVideo::getInstance()->resetForTesting();
    EXPECT_FALSE(FishFromVideo::getInstance()->isPlayVideo());
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_FALSE(find("i_dsp")->isVisible());
}

}  // namespace
}  // namespace screenstest
