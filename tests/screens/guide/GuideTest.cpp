// The tutorial: a fresh save is led from the hub through the first battle by
// tapping only where the claw points, a tap beside it is refused, and once
// done the guide never comes back; plus the step rules on small tables.
#include <gtest/gtest.h>

#include "battle/GamingScene.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "screens/ScreensTestSupport.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace screenstest {
namespace {

class GuideTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // this test is about the guide: the saved step counts
        GameConfig::getInstance()->setGuidePreset(0);
    }
    void TearDown() override {
        GameConfig::getInstance()->clearGuidePreset();
        ScreensTest::TearDown();
    }
    static int step() { return GameGuideLayer::currentGuideSid(); }
    GameGuideLayer* guide() const {
        Scene* scene = running();
        return scene ? dynamic_cast<GameGuideLayer*>(ui::LayoutLoader::seekNodeByName(scene, GameGuideLayer::kName))
                     : nullptr;
    }
    // One tap where the guide asks for it: the claw of a dialog (a line
    // still typing is finished first), or the spot the claw points at.
    bool followHand() {
        GameGuideLayer* g = guide();
        if (!g) return false;
        if (g->getDialogLayer() && g->getDialogLayer()->isVisible()) {
            if (g->isBusy()) {
                seconds(3.f);
                if (g->isBusy()) return false;
            }
            Node* claw = g->getDialogLayer()->getChildByName("catClaw");
            if (!claw || !claw->isVisible()) return false;
            tapAt(claw->getParent()->convertToWorldSpace(claw->getPosition()));
            return true;
        }
        Vec2 at;
        if (!g->getPointedSpot(at)) return false;
        tapAt(at);
        return true;
    }
};

// Follows the hand until the saved step reaches `until` (false when the
// guide stops asking first).
#define FOLLOW_UNTIL(until)                                                      \
    for (int i = 0; i < 80 && step() < (until); ++i)                             \
        if (!followHand()) seconds(0.5f);                                        \
    ASSERT_GE(step(), (until))

TEST_F(GuideTest, AFreshSaveFollowsTheHandIntoTheFirstBattleAndRefusesTapsBesideIt) {
    launch();
    route(SceneTag::Login, SceneTag::Main);
    // the first launch's step 1 opens the hub's sequence
    seconds(0.2f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(step(), 14);
    EXPECT_EQ(guide()->getSceneName(), "GameMainScene");

    FOLLOW_UNTIL(15);
    seconds(0.3f);
    // the claw points at the star; a tap beside it does nothing
    tapAt(Vec2(100.f, 300.f));
    tapAt(Vec2(650.f, 1150.f));
    seconds(0.5f);
    EXPECT_EQ(step(), 15);
    EXPECT_EQ(running()->getChildByName("GameMainScene") != nullptr, true);
    EXPECT_EQ(find("SignLayer"), nullptr);  // the sign-in button was refused too
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->getMask()->isVisible());
    EXPECT_TRUE(guide()->getMask()->isInverted());

    // the star's tap both moves the guide on and enters the star
    FOLLOW_UNTIL(16);
    for (int i = 0; i < 300 && !layerOf<DuplicateChoiceScene>(); ++i) frames(1);
    ASSERT_NE(layerOf<DuplicateChoiceScene>(), nullptr);
    seconds(0.6f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "DuplicateChoiceScene");

    FOLLOW_UNTIL(17);
    seconds(0.3f);
    tapAt(Vec2(600.f, 1000.f));  // beside level 1: no panel
    EXPECT_EQ(find("GameTaskLayer"), nullptr);
    FOLLOW_UNTIL(18);
    seconds(0.6f);
    ASSERT_NE(find("GameTaskLayer"), nullptr);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameTaskLayer");

    FOLLOW_UNTIL(20);
    for (int i = 0; i < 600 && !layerOf<GamingScene>(); ++i) frames(1);
    GamingScene* battle = layerOf<GamingScene>();
    ASSERT_NE(battle, nullptr);
    // the first monster stops for the guide
    for (int i = 0; i < 900 && !guide(); ++i) frames(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameFight");
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(21);
    seconds(0.3f);
    ASSERT_NE(guide(), nullptr);
    Node* monster = guide()->getTarget();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->getName(), "monsterguide1");
    tapAt(Vec2(100.f, 600.f));  // beside the monster
    EXPECT_EQ(step(), 21);
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(23);
    seconds(0.2f);
    // the battle plays on without a guide
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    const float y = monster->getPositionY();
    seconds(0.5f);
    EXPECT_LT(monster->getPositionY(), y);

    // the win screen has its word, then the guide is over
    battle->changeState(GameState::WinDelay);
    for (int i = 0; i < 600 && !find("GameOverWinLayer"); ++i) frames(1);
    ASSERT_NE(find("GameOverWinLayer"), nullptr);
    seconds(0.5f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameOverWinLayer");
    FOLLOW_UNTIL(25);
    for (int i = 0; i < 600 && !layerOf<DuplicateChoiceScene>(); ++i) frames(1);
    ASSERT_NE(layerOf<DuplicateChoiceScene>(), nullptr);
    seconds(1.f);
    EXPECT_EQ(step(), kGuideDoneStep);
    EXPECT_EQ(guide(), nullptr);
}

TEST_F(GuideTest, OnceDoneTheGuideNeverComesBackAfterARestart) {
    launch();
    GameGuideLayer::saveGuideSid(25);  // the last tap of the guide was made
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(step(), kGuideDoneStep);
    EXPECT_EQ(guide(), nullptr);

    // the same data folder, a new launch
    director()->end();
    engine::Director::destroyInstance();
    GameData::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    engine::Backend::setCurrent(&backend());
    launch();
    EXPECT_EQ(step(), kGuideDoneStep);
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(guide(), nullptr);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    EXPECT_EQ(guide(), nullptr);
    layerOf<DuplicateChoiceScene>()->jumpTo(1, 1);
    seconds(0.6f);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(step(), kGuideDoneStep);
}

TEST_F(GuideTest, APresetStartsPastTheGuideWhateverTheSaveSays) {
    GameConfig::getInstance()->setGuidePreset(kGuideDoneStep);
    launch();
    EXPECT_EQ(step(), kGuideDoneStep);
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(guide(), nullptr);
    // the preset was saved: a launch without it keeps the step
    EXPECT_EQ(GameConfig::getIntegerForKey(GameData::getInstance(), SaveKeys::GuideIndex), encodeAmount(kGuideDoneStep));
    EXPECT_EQ(GameConfig::parseGuidePreset("done"), kGuideDoneStep);
    EXPECT_EQ(GameConfig::parseGuidePreset("20"), 20);
    for (const char* bad : {"", "0", "-3", "soon", "12x", "99999999999"}) EXPECT_EQ(GameConfig::parseGuidePreset(bad), -1) << bad;
}
}  // namespace
}  // namespace screenstest
