// The battle's backgrounds: the kind and layout chosen for a map id, the
// drift and wrap of clouds and star fields, and the shipped layouts carrying
// every node their kind animates.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "battle/backgrounds/GameFightBackground.h"
#include "battle/backgrounds/GameFightSceneFactory.h"
#include "engine/base/Log.h"
#include "support/TestSupport.h"

namespace {

using engine::Node;
using engine::Vec2;

class BackgroundTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
    }
    GameFightBackground* enter(int mapID) {
        GameFightBackground* bg = GameFightSceneFactory::getInstance()->createGameFightBg(GFBGInfo{mapID});
        EXPECT_NE(bg, nullptr) << mapID;
        if (bg) scene->addChild(bg, 2, "gamebg");
        return bg;
    }
    engine::Scene* scene = nullptr;
};

TEST_F(BackgroundTest, EachMapIdGetsItsKindAndLayout) {
    struct Case {
        int mapID;
        const char* layout;  // the root's name
        const std::type_info& kind;
        const char* animated;  // a node the kind drives
    };
    const Case cases[] = {
        {0, "GameSceneBG_1", typeid(GamePineappleStar), "gamebg_1_cloud_1_2"},
        {1, "GameSceneBG_1", typeid(GamePineappleStar), "gamebg_1_windmill_1_4"},
        {2, "GameSceneBG_2", typeid(GameSeaStar), "gamebg_2_boat"},
        {3, "GameSceneBG_3", typeid(GameMilkStar), "gamebg_3_dandelion_2"},
        {4, "GameSceneBG_4", typeid(GameHalloweenStar), "gamebg_4_ghost_1"},
        {5, "GameSceneBG_5", typeid(GameEndlessStar), "gamebg_5_stars_4"},
        {6, "GameSceneBG_6", typeid(GameVolcanoStar), "gamebg_6_worm"},
        // no layout of its own: the first layout with the first kind's life
        {7, "GameSceneBG_1", typeid(GamePineappleStar), "gamebg_1_cloud_2_3"},
        {-3, "GameSceneBG_1", typeid(GamePineappleStar), "gamebg_1_cloud_2_3"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        GameFightBackground* bg = enter(c.mapID);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(typeid(*bg), c.kind) << c.mapID;
        ASSERT_NE(bg->getLayout(), nullptr);
        EXPECT_EQ(bg->getLayout()->getName(), c.layout) << c.mapID;
        Node* node = bg->child(c.animated);
        ASSERT_NE(node, nullptr) << c.animated;
        stepFrames(30);
        const bool drifts = bg->getMoveNodes().count(node) > 0;
        EXPECT_TRUE(drifts || node->getNumberOfRunningActions() > 0) << c.animated << " is still";
        bg->removeFromParent();
    }
}

TEST_F(BackgroundTest, EveryKindFindsAllItsNodesInItsLayout) {
    // the moving nodes each kind enters, and those it runs actions on
    const std::vector<std::pair<int, size_t>> drifting = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 3}};
    for (const auto& [mapID, count] : drifting) {
        engine::LogCapture log;
        GameFightBackground* bg = enter(mapID);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getMoveNodes().size(), count) << mapID;
        EXPECT_FALSE(log.contains("cannot")) << log.text();
        bg->removeFromParent();
    }
}

TEST_F(BackgroundTest, ACloudCrossesAndComesBackAtItsHeight) {
    GameFightBackground* bg = enter(1);
    Node* cloud = bg->child("gamebg_1_cloud_1_2");
    ASSERT_NE(cloud, nullptr);
    cloud->setPosition(Vec2(820, 1060));
    // 920 points at 50 a second: 18.4 s
    for (int i = 0; i < 1103; ++i) bg->bgUpdate(1.f / 60.f);
    EXPECT_GT(cloud->getPositionX(), -100.f);
    EXPECT_NEAR(cloud->getPositionX(), -100.f + 50.f / 60.f, 0.5f);
    bg->bgUpdate(1.f / 60.f);
    bg->bgUpdate(1.f / 60.f);
    EXPECT_FLOAT_EQ(cloud->getPositionX(), 820.f);
    EXPECT_FLOAT_EQ(cloud->getPositionY(), 1060.f);
}

TEST_F(BackgroundTest, AStarFieldRestartsAtItsUpperCorner) {
    GameFightBackground* bg = enter(5);
    Node* field = bg->child("gamebg_5_stars_5");
    ASSERT_NE(field, nullptr);
    // y passes -200 while x is still inside its bounds
    field->setPosition(Vec2(600, -199));
    bg->bgUpdate(0.1f);
    EXPECT_EQ(field->getPosition(), Vec2(1220, 1780));
    // and a field past the right bound comes in at the lower corner
    field->setPosition(Vec2(1300, 500));
    bg->bgUpdate(0.f);
    EXPECT_EQ(field->getPosition(), Vec2(-200, -200));
}

TEST_F(BackgroundTest, LeavingForgetsTheMovingNodes) {
    GameFightBackground* bg = enter(4);
    bg->retain();
    EXPECT_FALSE(bg->getMoveNodes().empty());
    bg->removeFromParent();
    EXPECT_TRUE(bg->getMoveNodes().empty());
    EXPECT_EQ(bg->getLayout(), nullptr);
    bg->release();
    // a fresh one for the next battle starts from its own table
    GameFightBackground* next = enter(4);
    EXPECT_EQ(next->getMoveNodes().size(), 5u);
}

}  // namespace
