// The cat's and the boss's shields in a test world.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BonusTestSupport.h"
#include "battle/bonus/BossShieldEntity.h"
#include "battle/bonus/ShieldEntity.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace bonustest;
using engine::Vec2;

namespace {

// Runs the cat's and the boss's shield through hits, pauses and their timed end in a test world.
// The cat's shield is raised with addEffect and looked up as the role's child named "shield",
// while the boss's is created, put on the monster layer, listed as an enemy and started by hand.
// Strikers throw hits through direct attack calls, and time passes only through stepFrames at 60
// frames a second. world->state decides whether that time counts. The lookup gives null for a
// missing child or one of another type.
ShieldEntity* shieldOf(FightRole* role) { return dynamic_cast<ShieldEntity*>(role->getChildByName("shield")); }

TEST_F(BonusWorldTest, TheShieldEffectRaisesAShieldThatTakesTheHitsForItsTime) {
    FightRole* role = makeRole(100);
    role->addEffect(RoleEffect::Shield, 3.5f);
    ShieldEntity* shield = shieldOf(role);
    ASSERT_NE(shield, nullptr) << "the continue shield must exist";
    EXPECT_EQ(shield->getLocalZOrder(), 3);
    EXPECT_EQ(shield->getMyType(), ObjType::Shield);
    EXPECT_EQ(shield->getDefRect(), engine::Rect(-150, -125, 300, 250));
    EXPECT_TRUE(shield->getisActiveCol());
    ASSERT_EQ(world->getRoleSideList().size(), 2u);
    EXPECT_EQ(world->getRoleSideList()[1].get(), shield);
    // a second raise keeps the one shield
    role->addEffect(RoleEffect::Shield, 9.f);
    // The list still holds just the role and its first shield. The burst at 3.5 s further down
    // also shows that the 9 s of this second raise are not taken over.
    EXPECT_EQ(world->getRoleSideList().size(), 2u);

    // a monster bullet on the cat: the shield shudders, the cat is unhurt
    Striker* shot = strike(ObjType::Bullet, 30, Vec2(360, 120));
    EXPECT_TRUE(shot->attack(shield));
    // attack reports a landed hit even while the shield covers the cat, so the unchanged 100
    // points are the proof of protection, not the return value.
    EXPECT_TRUE(shot->attack(role));
    EXPECT_EQ(role->getiHP(), 100);
    EXPECT_EQ(shield->getArmature()->getAnimation()->getCurrentMovementID(), "huzhao3");

    stepFrames(209);  // 3.48 s
    EXPECT_TRUE(shield->getisActiveCol());
    // Two frames bring the total to 211, or 3.52 s, so the check does not hang on rounding at
    // frame 210.
    stepFrames(2);
    EXPECT_FALSE(shield->getisActiveCol()) << "3.5 s of play burst it";
    EXPECT_TRUE(shield->isEnding());
    EXPECT_FALSE(world->isRemoved(shield)) << "the sparks play for half a second first";
    stepFrames(31);
    EXPECT_TRUE(world->isRemoved(shield));
    EXPECT_EQ(role->getChildByName("shield"), nullptr);
    // unshielded, the cat is hurt again
    EXPECT_TRUE(shot->attack(role));
    EXPECT_EQ(role->getiHP(), 70);
}

TEST_F(BonusWorldTest, AShieldCountsDownOnlyWhileTheBattlePlays) {
    FightRole* role = makeRole();
    // Pausing before the raise keeps the full second untouched until the state turns to Playing.
    world->state = GameState::Paused;
    role->addEffect(RoleEffect::Shield, 1.f);
    ShieldEntity* shield = shieldOf(role);
    ASSERT_NE(shield, nullptr);
    for (GameState s : {GameState::Paused, GameState::SkillOffer, GameState::WinDelay}) {
        world->state = s;
        // 120 frames are two seconds, twice the shield's whole time, so a countdown in any of
        // these states would show.
        stepFrames(120);
        EXPECT_FLOAT_EQ(shield->getRemainingTime(), 1.f) << static_cast<int>(s);
    }
    world->state = GameState::Playing;
    stepFrames(30);
    EXPECT_NEAR(shield->getRemainingTime(), 0.5f, 1e-4);
    EXPECT_TRUE(shield->getisActiveCol());
}

TEST_F(BonusWorldTest, AShieldWithoutATimeIsLoggedAndEndsAtOnce) {
    // NaN fails every comparison and infinity passes a plain "greater than zero" test, so both
    // need a case beside zero and the negative time.
    for (float bad : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine::LogCapture log;
        ShieldEntity* shield = ShieldEntity::create(ShieldInfo{bad});
        ASSERT_NE(shield, nullptr);
        EXPECT_TRUE(log.contains("is not a time")) << bad;
        world->getLogicLayer()->addChild(shield);
        shield->start();
        stepFrames(1);
        EXPECT_TRUE(shield->isEnding()) << bad;
    }
}

TEST_F(BonusWorldTest, AShieldWhoseCatIsTakenAwayLeavesTheRoleSide) {
    FightRole* role = makeRole();
    role->addEffect(RoleEffect::Shield, 5.f);
    ShieldEntity* shield = shieldOf(role);
    ASSERT_NE(shield, nullptr);
    // The role lets go of its children in the next step, and this reference keeps the shield alive
    // for the checks after it.
    engine::RefPtr<ShieldEntity> keep(shield);
    role->removeAllChildren();  // the continue takes the old cat apart
    EXPECT_FALSE(shield->getisActiveCol());
    EXPECT_TRUE(world->isRemoved(shield));
}

TEST_F(BonusWorldTest, TheBossShieldEndsOnceWithItsCallback) {
    BossShieldEntity* shield = BossShieldEntity::create(ShieldInfo{2.f});
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getMyType(), ObjType::Shield);
    int ended = 0;
    shield->setEndCallback([&] { ++ended; });
    shield->setPosition(Vec2(0, -40));
    world->getMonsterLayer()->addChild(shield, 10);
    world->addEnemy(shield);
    shield->start();
    const float w = shield->getBottomSprite()->getContentSize().width;
    const float h = shield->getBottomSprite()->getContentSize().height;
    ASSERT_GT(w, 0.f);
    EXPECT_EQ(shield->getDefRect(), engine::Rect(-w / 2, -h / 2, w, h));
    EXPECT_FLOAT_EQ(shield->getLeftSprite()->getPositionX(), -w / 3);
    EXPECT_TRUE(shield->getRightSprite()->isVisible());
    // a player bullet is spent on it
    Striker* bullet = strike(ObjType::Bullet, 50, Vec2(0, -40));
    EXPECT_TRUE(bullet->attack(shield));
    world->state = GameState::Paused;
    // 200 paused frames are 3.3 s, longer than the shield's 2 s, yet the callback must not come.
    stepFrames(200);
    EXPECT_EQ(ended, 0);
    world->state = GameState::Playing;
    // 121 frames are one more than the 2 s need. The further 60 below show that the callback does
    // not repeat.
    stepFrames(121);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(world->isRemoved(shield));
    EXPECT_FALSE(shield->getisActiveCol());
    stepFrames(60);
    EXPECT_EQ(ended, 1);
}

}  // namespace
