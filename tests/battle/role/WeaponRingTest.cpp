// The weapon ring (marks, reload progress, turning), its hook-up in a battle,
// and the touch layer that aims the role.
#include <gtest/gtest.h>

#include "engine/ui/LayoutLoader.h"
#include "RoleTestSupport.h"
#include "battle/role/CircleWeaponSelector.h"
#include "battle/role/RoleControlLayer.h"
#include "data/GameConfig.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

class RingFixture : public roletest::RoleTest {
protected:
    void SetUp() override {
        RoleTest::SetUp();
        GameConfig* config = GameConfig::getInstance();
        for (int sid : {1, 2}) ASSERT_NE(config->getWeaponDataBySid(sid), nullptr) << sid;
        ring = CircleWeaponSelector::create();
        scene->addChild(ring);
        holder = Node::create();
        scene->addChild(holder);
        const Vec2 slots[] = {{360, 60}, {480, 60}, {240, 60}};
        const int sids[] = {1, 2, -1};
        for (int i = 0; i < 3; ++i) {
            std::map<int, Sprite*> marks;
            for (int k = 1; k <= 4; ++k) {
                Sprite* mark = Sprite::create();
                mark->setPosition(slots[i] + Vec2(float(k * 10), 30));
                holder->addChild(mark);
                marks[k] = mark;
            }
            ring->addWeaponNode(sids[i], slots[i], marks, [this](int sid, int bullets) {
                reloads.push_back({sid, bullets});
            });
        }
    }
    CircleWeaponSelector* ring = nullptr;
    Node* holder = nullptr;
    std::vector<std::pair<int, int>> reloads;
};

TEST_F(RingFixture, MarksShowTheEmptyPartOfTheMagazine) {
    CandidateNode* slot = ring->getNodeBySid(1);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->getMarks().size(), 4u);
    slot->setMaxBullet(30);
    struct Case {
        int bullets, visible;
    };
    const Case cases[] = {{30, 0}, {23, 0}, {22, 1}, {15, 2}, {8, 2}, {7, 3}, {1, 3}, {0, 4}};
    for (const Case& c : cases) {
        ring->updateBullet(1, c.bullets);
        EXPECT_EQ(slot->getVisibleMarkCount(), c.visible) << c.bullets;
    }
    // the higher marks go first
    ring->updateBullet(1, 15);
    EXPECT_FALSE(slot->getMarks().at(2)->isVisible());
    EXPECT_TRUE(slot->getMarks().at(3)->isVisible());
    // each mark sits where the layout put it, and the layout's own is hidden
    EXPECT_EQ(slot->convertToWorldSpace(slot->getMarks().at(1)->getPosition()), Vec2(370, 90));
    for (Node* mark : holder->getChildren()) EXPECT_FALSE(mark->isVisible());
}

TEST_F(RingFixture, ReloadCountsUpAndCallsBackWhenDone) {
    CandidateNode* slot = ring->getNodeBySid(2);
    slot->setMaxBullet(40);
    slot->setRloadTime(1.f);
    ring->reloadBullet(2, 0);
    EXPECT_TRUE(ring->isExchangeWeapon(2));
    EXPECT_FALSE(ring->isExchangeWeapon(1));
    EXPECT_EQ(slot->getVisibleMarkCount(), 4);
    stepFrames(30);  // half way: 20 of 40
    EXPECT_EQ(slot->getVisibleMarkCount(), 2);
    ring->reloadBullet(2, 0);  // already reloading: the count goes on
    EXPECT_NEAR(slot->getRemainTime(), 0.5f, 0.02f);
    stepFrames(31);
    EXPECT_FALSE(ring->isExchangeWeapon(2));
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0], std::make_pair(2, 40));
    EXPECT_EQ(slot->getVisibleMarkCount(), 0);

    // a full magazine ends a reload without calling back
    ring->reloadBullet(2, 10);
    ring->reloadBullet(2, 40);
    EXPECT_FALSE(ring->isExchangeWeapon(2));
    stepFrames(70);
    EXPECT_EQ(reloads.size(), 1u);
}

TEST_F(RingFixture, TurningMovesEverySlotToItsNeighbour) {
    std::vector<int> turned;
    ring->setTurnedCallback([&](int sid) { turned.push_back(sid); });
    auto at = [&](int index) { return ring->getNode(size_t(index)); };
    EXPECT_EQ(ring->getHeadSid(), 1);
    EXPECT_FLOAT_EQ(at(0)->getScale(), 1.f);
    EXPECT_FLOAT_EQ(at(1)->getScale(), 0.8f);
    EXPECT_EQ(at(1)->getColor(), Color3B(153, 153, 153));
    EXPECT_GT(at(0)->getLocalZOrder(), at(1)->getLocalZOrder());

    EXPECT_FALSE(ring->changeToFore());  // the empty slot never comes to the front
    ASSERT_TRUE(ring->changeToNext());
    EXPECT_TRUE(ring->isOnAction());
    EXPECT_FALSE(ring->changeToFore());  // ignored while turning
    stepFrames(12);
    EXPECT_TRUE(turned.empty());
    stepFrames(14);
    EXPECT_FALSE(ring->isOnAction());
    EXPECT_EQ(turned, std::vector<int>{2});
    EXPECT_EQ(ring->getHeadSid(), 2);
    EXPECT_EQ(at(1)->getPosition(), Vec2(360, 60));
    EXPECT_EQ(at(0)->getPosition(), Vec2(240, 60));
    EXPECT_EQ(at(2)->getPosition(), Vec2(480, 60));
    EXPECT_FLOAT_EQ(at(1)->getScale(), 1.f);
    EXPECT_FLOAT_EQ(at(0)->getScale(), 0.8f);
    EXPECT_GT(at(1)->getLocalZOrder(), at(0)->getLocalZOrder());

    EXPECT_FALSE(ring->changeToNext());  // the next slot is empty
    EXPECT_FALSE(ring->jumpToWeapon(7));
    EXPECT_TRUE(ring->jumpToWeapon(1));
    stepFrames(26);
    EXPECT_EQ(ring->getHeadSid(), 1);
    EXPECT_EQ(at(0)->getPosition(), Vec2(360, 60));
}

// A battle's ring armed from the worn weapons, and the touch that aims.
class BattleRingFixture : public roletest::RoleTest {};

TEST_F(BattleRingFixture, BattleRingArmsTheWornWeaponsAndCountsReloads) {
    GameConfig* config = GameConfig::getInstance();
    std::vector<int>& worn = config->getWearWeaponVec();
    const std::vector<int> saved = worn;
    worn = {1, 2, 4040};  // an unknown sid is logged and left out
    FightRole* role = makeRole();
    // the ring goes into the weapon panel of the battle's own layout
    engine::Node* ui = engine::ui::LayoutLoader::createNode("csb/GameFightLayer.csb");
    ASSERT_NE(ui, nullptr);
    battle->addChild(ui, 7);
    CircleWeaponSelector* ring = CircleWeaponSelector::attachToBattle(ui, role);
    worn = saved;
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(CircleWeaponSelector::findIn(battle), ring);
    EXPECT_EQ(role->getWeaponCount(), 2u);
    EXPECT_EQ(role->getCurrentWeaponSid(), 1);
    ASSERT_NE(role->getWeaponAction(), nullptr);
    EXPECT_EQ(ring->getNode(2)->getNodeSid(), -1);

    // empty the magazine by hand: the next shot starts the ring's reload
    const int full = role->getCurrentWeaponBullets();
    ASSERT_GT(full, 0);
    for (int i = 0; i < full; ++i) {
        role->setShotTime2(0);
        role->shot();
    }
    role->shot();
    EXPECT_TRUE(ring->isExchangeWeapon(1));
    EXPECT_EQ(role->getWeaponAction(), nullptr);
    const float reload = config->getWeaponDataBySid(1)->getReloadTime();
    stepFrames(int(reload * 60) + 2);
    EXPECT_FALSE(ring->isExchangeWeapon(1));
    EXPECT_EQ(role->getCurrentWeaponBullets(), full);
    EXPECT_NE(role->getWeaponAction(), nullptr);

    // the turned ring arms the weapon in front, without refilling it
    ASSERT_TRUE(ring->changeToNext());
    stepFrames(26);
    EXPECT_EQ(role->getCurrentWeaponSid(), 2);
    EXPECT_NE(role->getWeaponAction(), nullptr);

    // a role that goes first leaves a ring that calls no one
    role->removeFromParent();
    stepFrames(1);
    ring->getNodeBySid(2)->reloadBullet(0);
    stepFrames(200);
}

TEST_F(BattleRingFixture, TouchAimsAndHoldsTheTrigger) {
    FightRole* role = makeRole();
    auto w = roletest::makeWeapon(9, 1, 0.5f, 30);
    role->addWeapon(w.get());
    role->initWeaponAction(9, false);
    RoleControlLayer* control = RoleControlLayer::create(role);
    ASSERT_NE(control, nullptr);
    battle->addChild(control, 6, "roleControl");
    Sprite* marker = control->getAimMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->isVisible());
    stepFrames(1);

    EventDispatcher* touches = director()->getEventDispatcher();
    touches->dispatchTouchBegan(1, Vec2(400, 700));
    EXPECT_TRUE(marker->isVisible());
    EXPECT_TRUE(role->getShotAble());
    EXPECT_TRUE(role->getHasShot());
    EXPECT_EQ(marker->getPosition(), Vec2(400, 700));
    touches->dispatchTouchMoved(1, Vec2(700, 130));  // far right, outside the arc
    EXPECT_FALSE(role->getShotAble());
    EXPECT_EQ(marker->getPosition(), Vec2(700, 130));
    touches->dispatchTouchMoved(1, Vec2(300, 800));
    EXPECT_TRUE(role->getShotAble());
    stepFrames(12);  // the marker pulses between 0.95 and 1.05
    EXPECT_GE(marker->getScale(), 0.95f - 1e-4f);
    EXPECT_LE(marker->getScale(), 1.05f + 1e-4f);
    touches->dispatchTouchEnded(1, Vec2(300, 800));
    EXPECT_FALSE(marker->isVisible());
    EXPECT_FALSE(role->getShotAble());

    // the layer leaving while a finger is down releases the trigger
    touches->dispatchTouchBegan(2, Vec2(360, 900));
    EXPECT_TRUE(role->getShotAble());
    battle->removeChildByName("roleControl");
    EXPECT_FALSE(role->getShotAble());
}

}  // namespace
