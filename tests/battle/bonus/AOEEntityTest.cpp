// Area effects in a running battle: each monster they cover takes the damage
// once per effect, however many frames it stays covered.
#include <gtest/gtest.h>

#include "battle/bonus/AOEEntity.h"
#include "battle/monsters/MonsterTestSupport.h"

using namespace monstertest;
using engine::RefPtr;
using engine::Vec2;

namespace {

AOEEntity* blast(GamingScene* battle, int attack, int id, const std::string& animation = "") {
    AOEInfo info;
    info.attNum = attack;
    info.size = engine::Size(720, 1280);
    info.name = animation;
    info.id = id;
    AOEEntity* aoe = AOEEntity::create(info);
    EXPECT_NE(aoe, nullptr);
    battle->getLogicLayer()->addChild(aoe, 10);
    battle->addPlayerBullet(aoe);
    aoe->start();
    return aoe;
}

TEST_F(MonsterTest, AMonsterUnderAnAreaEffectIsHurtOncePerEffect) {
    RefPtr<Monster> monster = spawn(kParked, Vec2(360, 700));
    ASSERT_TRUE(monster);
    monster->setMaxBlood(100.f);
    monster->setiHP(100);
    RefPtr<AOEEntity> first = blast(battle, 30, 101);
    stepFrames(20);  // covered on every one of these frames
    EXPECT_EQ(monster->getiHP(), 70);
    EXPECT_TRUE(first->hasHit(monster.get()));
    RefPtr<AOEEntity> second = blast(battle, 30, 101);
    stepFrames(5);
    EXPECT_EQ(monster->getiHP(), 40) << "a second effect hurts again";
    stepFrames(30);
    // both ended after their half second and let go of what they hit
    EXPECT_TRUE(first->getHitList().empty());
    EXPECT_TRUE(second->getHitList().empty());
    EXPECT_FALSE(first->getisActiveCol());
}

TEST_F(MonsterTest, AnAreaEffectKillCountsTheMonsterAsShot) {
    RefPtr<Monster> monster = spawn(kParked, Vec2(200, 300));
    ASSERT_TRUE(monster);
    const int shotBefore = battle->getMonsterShot();
    blast(battle, 500, 101);
    stepFrames(2);
    EXPECT_TRUE(monster->isLifeEnded());
    EXPECT_EQ(battle->getMonsterShot(), shotBefore + 1);
}

TEST_F(MonsterTest, AnAnimatedAreaEffectCoversItsFramesAroundItsCentreAndEndsWithThem) {
    AOEEntity* aoe = blast(battle, 10, 3, "game/animpacker/missile_boom");
    ASSERT_NE(aoe, nullptr);
    const engine::Rect covered = aoe->getActRect();
    EXPECT_GT(covered.size.width, 0.f);
    EXPECT_FLOAT_EQ(covered.origin.x, -covered.size.width / 2);
    EXPECT_FLOAT_EQ(covered.origin.y, -covered.size.height / 2);
    RefPtr<AOEEntity> keep(aoe);
    stepFrames(60);  // 6 frames of 0.07 s
    EXPECT_FALSE(aoe->getisActiveCol());
    EXPECT_TRUE(aoe->getHitList().empty());
}

}  // namespace
