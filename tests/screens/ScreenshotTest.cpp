// Each screen drawn at the real frame size; with VORNPAW_SCREENSHOT_DIR set
// the frames are written there (docs/images holds the committed ones).
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "screens/main/GameMainScene.h"
#include "engine/ui/ScrollView.h"
#include "screens/starmap/DuplicateChoiceScene.h"

namespace screenstest {
namespace {

class ScreenshotTest : public ScreensTest {
protected:
    void SetUp() override { setUpWith(true); }
};

TEST_F(ScreenshotTest, Hub) {
    launch(true);
    route(SceneTag::Login, SceneTag::Main);
    seconds(2.f);
    ASSERT_NE(layerOf<GameMainScene>(), nullptr);
    screenshot("hub.png");
}

TEST_F(ScreenshotTest, StarMapAndPanel) {
    launch(true);
    GameConfig* config = GameConfig::getInstance();
    // a player on star 1, level 4 reached, some stars won, a weapon worn
    config->setSaveMaxStage(encodeAmount(4));
    config->setLevelStar({1, 1}, 3);
    config->setLevelStar({1, 2}, 2);
    config->setLevelStar({1, 3}, 1);
    config->wearWeapon(1);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    seconds(1.f);
    ASSERT_NE(layerOf<DuplicateChoiceScene>(), nullptr);
    screenshot("starmap.png");
    layerOf<DuplicateChoiceScene>()->jumpTo(1, 2);
    seconds(0.5f);
    // the tab names both pages and lights the one on show
    EXPECT_EQ(litTabHalf(find("Image_tab")), 0) << "the level's information";
    screenshot("levelpanel.png");
    tapNamed("Image_tab");
    frames(1);
    EXPECT_EQ(litTabHalf(find("Image_tab")), 1) << "the extra tasks";
    screenshot("levelpanel_tasks.png");
}

TEST_F(ScreenshotTest, AMapBetweenTwoStars) {
    launch(true);
    GameConfig* config = GameConfig::getInstance();
    config->setSaveMaxStageStar(encodeAmount(3));
    config->setSaveMaxStage(encodeAmount(4));
    route(SceneTag::Main, SceneTag::DuplicateChoice, {2, 0});
    seconds(1.f);
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    screenshot("starmap_2_bottom.png");
    map->getMap()->jumpToTop();
    seconds(1.f);
    screenshot("starmap_2_top.png");
}

TEST_F(ScreenshotTest, GiftLevelPanel) {
    launch(true);
    GameConfig* config = GameConfig::getInstance();
    config->setSaveMaxStage(encodeAmount(6));
    config->wearWeapon(1);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 5});
    seconds(0.5f);
    screenshot("levelpanel_gift.png");
}

}  // namespace
}  // namespace screenstest
