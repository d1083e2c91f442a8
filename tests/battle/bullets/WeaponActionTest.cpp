// The weapon actions' rules per shooter: speed, picture, position, list,
// depth and the cases where a shooter gets no bullet.
#include <gtest/gtest.h>

#include "battle/bullets/BulletIce.h"
#include "battle/role/FightRole.h"
#include "battle/role/WeaponAction.h"
#include "battle/bullets/BulletTestSupport.h"

using namespace engine;
using namespace bullettest;

namespace {

class WeaponTest : public BulletTest {
protected:
    BulletBase* lastPlayerBullet() const {
        const auto& l = battle->getPlayerBulletList();
        return l.empty() ? nullptr : dynamic_cast<BulletBase*>(l.back().get());
    }
    BulletBase* lastMonsterBullet() const {
        const auto& l = battle->getMonsterBulletList();
        return l.empty() ? nullptr : dynamic_cast<BulletBase*>(l.back().get());
    }
};

TEST_F(WeaponTest, MonsterNormalShotFollowsTheHeadingOrStraightDown) {
    WeaponNormalAction action;
    Target* monster = addTarget(ObjType::Monster, Vec2(300, 900));
    // The shot is expected to carry twice these values: -50 becomes a speed of -100, and -3 an
    // acceleration of -6.
    monster->setCurrentSpeed(Vec2(0, -50));
    monster->setAccelerate(Vec2(0, -3));
    monster->setLevel(2);
    monster->setAttNum(7);

    action.shotAction(monster, Vec2(0, -2));
    BulletBase* b = lastMonsterBullet();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getCamp(), 2);
    EXPECT_EQ(b->getAttNum(), 7);
    EXPECT_EQ(b->getSpeed(), Vec2(0, -100));
    EXPECT_EQ(b->getAccelerate(), Vec2(0, -6));
    EXPECT_EQ(b->getFile(), "game/bullets/monster_normal_1.png");
    EXPECT_EQ(b->getLocalZOrder(), 9);
    EXPECT_EQ(b->getPosition(), Vec2(300, 900));

    // a zero heading shoots along y with twice the monster's own vertical speed
    monster->setLevel(6);
    action.shotAction(monster, Vec2(0, 0));
    EXPECT_EQ(lastMonsterBullet()->getSpeed(), Vec2(0, -100));
    // The picture follows the shooter's level: level 2 gave the first one, level 6 gives the
    // second.
    EXPECT_EQ(lastMonsterBullet()->getFile(), "game/bullets/monster_normal_2.png");

    // the bullets die with their shooter, even in flight
    BulletBase* inFlight = lastMonsterBullet();
    // Target tells its life observers from toDestory, and both bullets must end with it, the older
    // one included.
    monster->toDestory();
    EXPECT_TRUE(inFlight->isDestroyed());
    EXPECT_TRUE(b->isDestroyed());
}

TEST_F(WeaponTest, RoleShotsVaryTheAttackButNeverBelowZero) {
    FightRole* role = FightRole::create(RoleInfo{});
    ASSERT_NE(role, nullptr);
    battle->getLogicLayer()->addChild(role, 10);
    role->setPosition(Vec2(360, 100));
    role->setShotPos(Vec2(360, 200));
    role->setWeaponDir(Vec2(0, 1));
    role->setCurrentWeaponSid(4);
    WeaponNormalAction action;
    // The attack varies by up to 10 either way. For 0 and 3 the low end would be negative and has
    // to stop at zero, so 3 allows 0 to 13; 50 shows the plain range of 40 to 60.
    for (int att : {0, 3, 50}) {
        role->setAttNum(att);
        // The variation differs from shot to shot, so a single one could stay in range by luck.
        for (int i = 0; i < 40; ++i) {
            action.shotAction(role, Vec2(360, 300));
            BulletBase* b = lastPlayerBullet();
            ASSERT_NE(b, nullptr);
            EXPECT_GE(b->getAttNum(), std::max(0, att - 10));
            EXPECT_LE(b->getAttNum(), att + 10);
            EXPECT_EQ(b->getWeaponID(), 4);
        }
    }
    EXPECT_EQ(lastPlayerBullet()->getSpeed(), Vec2(0, 2200));
    // The role's bullet leaves from its shot position, not from the point (360, 300) passed to the
    // action.
    EXPECT_EQ(lastPlayerBullet()->getPosition(), Vec2(360, 200));
}

TEST_F(WeaponTest, SpreadFansEightDegreesEachWay) {
    // Each bullet lies 8 degrees from the next, counted from the middle of the fan: of three,
    // index 0 is one step above the middle, index 2 one below.
    EXPECT_FLOAT_EQ(WeaponNumberalAction::spreadAngle(0, 3), 8.f);
    EXPECT_FLOAT_EQ(WeaponNumberalAction::spreadAngle(1, 3), 0.f);
    EXPECT_FLOAT_EQ(WeaponNumberalAction::spreadAngle(2, 3), -8.f);
    EXPECT_FLOAT_EQ(WeaponNumberalAction::spreadAngle(0, 1), 0.f);  // one bullet: no fan, no division by zero

    Target* boss = addTarget(ObjType::Boss, Vec2(360, 1000));
    boss->setCurrentSpeed(Vec2(0, -100));
    WeaponNumberalAction spread(3);
    const size_t before = battle->getMonsterBulletList().size();
    spread.shotAction(boss, Vec2(200, 950));
    // The lambda below indexes the list from the old size, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(battle->getMonsterBulletList().size(), before + 3);
    auto bullet = [&](size_t i) { return dynamic_cast<BulletBase*>(battle->getMonsterBulletList()[before + i].get()); };
    EXPECT_EQ(bullet(0)->getPosition(), Vec2(200, 950));  // the boss fires from v
    // Straight down reads as 180. The first bullet's +8 shows up as 172 and the last one's -8 as
    // 188, so the two angles run in opposite directions.
    EXPECT_NEAR(Entity::speedToAngle(bullet(0)->getSpeed()), 180 - 8, 0.01);
    EXPECT_NEAR(Entity::speedToAngle(bullet(1)->getSpeed()), 180, 0.01);
    EXPECT_NEAR(Entity::speedToAngle(bullet(2)->getSpeed()), 180 + 8, 0.01);
}

TEST_F(WeaponTest, ShootersWithoutABulletOfTheActionGetNone) {
    Target* monster = addTarget(ObjType::Monster, Vec2(300, 900));
    Target* pet = Target::create(ObjType::Pet, Vec2(300, 200));
    battle->getLogicLayer()->addChild(pet);
    WeaponLaserAction laser;
    WeaponIceAction ice;
    WeaponTorpedoAction torpedo;
    WeaponElectromagneticAction electro;
    WeaponBombAction bomb;
    WeaponNumberalAction spread;
    // Both lists are counted, so a bullet that turned up on the wrong side would be noticed too.
    const size_t players = battle->getPlayerBulletList().size(), monsters = battle->getMonsterBulletList().size();
    laser.shotAction(monster, Vec2(0, -1));
    laser.shotAction(pet, Vec2(0, 1));
    ice.shotAction(monster, Vec2(0, -1));
    torpedo.shotAction(monster, Vec2(0, -1));
    torpedo.shotAction(pet, Vec2(0, 1));
    electro.shotAction(monster, Vec2(0, -1));
    bomb.shotAction(pet, Vec2(0, 1));
    spread.shotAction(pet, Vec2(0, 1));
    // A null shooter must simply get no bullet.
    laser.shotAction(nullptr, Vec2());
    EXPECT_EQ(battle->getPlayerBulletList().size(), players);
    EXPECT_EQ(battle->getMonsterBulletList().size(), monsters);
}

TEST_F(WeaponTest, PetShotsCarryTheirOwnWeaponIdAndSlowType) {
    Target* pet = Target::create(ObjType::Pet, Vec2(300, 200));
    battle->getLogicLayer()->addChild(pet);
    WeaponIceAction ice(0.7f);
    ice.shotAction(pet, Vec2(0, 1));
    auto* b = dynamic_cast<BulletIce*>(lastPlayerBullet());
    ASSERT_NE(b, nullptr);
    // A pet has no selected weapon as the role does, so its shots carry -1.
    EXPECT_EQ(b->getWeaponID(), -1);
    EXPECT_EQ(b->getSlownType(), BulletSlownType::PetIce);
    EXPECT_FLOAT_EQ(b->getIcePower(), 0.7f);
    // The pet's ice flies at a fixed 1000 along the heading (0, 1), with an acceleration of 2 in
    // the same direction.
    EXPECT_EQ(b->getSpeed(), Vec2(0, 1000));
    EXPECT_EQ(b->getAccelerate(), Vec2(0, 2));
}

}  // namespace
