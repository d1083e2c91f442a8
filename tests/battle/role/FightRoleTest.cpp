// The player's role: aim sectors and poses, the firing cycle, magazines and
// reloads, being hit.
#include <gtest/gtest.h>

#include <vector>

#include "RoleTestSupport.h"
#include "app/VornShaderAmature.h"
#include "battle/bonus/BonusEntity.h"
#include "battle/bullets/BulletLaser.h"
#include "battle/role/WeaponAction.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

using namespace engine;
using roletest::makeWeapon;

namespace {

class RoleFixture : public roletest::RoleTest {};

// Records what the role tells its delegates.
struct Listener : RoleDeadDelegate, WeaponChangeDelegate {
    void roleDead() override { ++deaths; }
    void roleHitted(int hp, int maxHp) override { hits.push_back({hp, maxHp}); }
    void weaponChanged(int bullets, int capacity) override { magazine.push_back({bullets, capacity}); }
    int deaths = 0;
    std::vector<std::pair<int, int>> hits, magazine;
};

// Hits with a fixed att num.
class Hitter : public Entity {
public:
    static Hitter* create(ObjType type, int att) {
        Hitter* h = createAutoreleased<Hitter>();
        h->setMyType(type);
        h->setAttNum(att);
        return h;
    }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

TEST_F(RoleFixture, AimAngleFallsIntoItsSector) {
    FightRole* role = makeRole();
    struct Case {
        float angle;
        int pose;
    };
    // five 24-degree sectors from -60 to 60; a boundary belongs to the upper sector
    const Case cases[] = {{-60, 1}, {-36.5f, 1}, {-36, 2}, {-12.5f, 2}, {-12, 3}, {0, 3},
                          {11.5f, 3}, {12, 4}, {35.5f, 4}, {36, 5}, {60, 5}};
    for (const Case& c : cases) EXPECT_EQ(role->getCurrentRoleID(c.angle), c.pose) << c.angle;

    RoleInfo three;
    three.roleFile.count = 3;
    FightRole* coarse = makeRole(100, three);
    EXPECT_EQ(coarse->getCurrentRoleID(-21), 1);
    EXPECT_EQ(coarse->getCurrentRoleID(0), 2);
    EXPECT_EQ(coarse->getCurrentRoleID(21), 3);

    EXPECT_EQ(role->getCurrentTopedoID(0), 1);
    EXPECT_EQ(role->getCurrentTopedoID(0.5f), 2);
    EXPECT_TRUE(role->changeTorpedoAction(6));
    EXPECT_FALSE(role->changeTorpedoAction(1));
}

TEST_F(RoleFixture, AimingTurnsTheCatWithinTheArcOnly) {
    RoleInfo info;
    info.roleFile.file = "armature/cat_1.json";
    info.roleFile.arname = "cat_1";
    FightRole* role = makeRole(100, info);
    ASSERT_NE(role->getArmature(), nullptr);
    EXPECT_EQ(role->getPoseIndex(), 3);  // the middle pose at rest
    EXPECT_EQ(role->getArmature()->getAnimation()->getCurrentMovementID(), "attack_3");

    // no weapon ready: aiming does nothing
    role->setShotDir(Vec2(460, 220));
    EXPECT_FALSE(role->getShotAble());

    auto w = makeWeapon(7, 1, 0.6f, 30);
    role->addWeapon(w.get());
    role->initWeaponAction(7, false);
    ASSERT_NE(role->getWeaponAction(), nullptr);

    role->setShotDir(Vec2(460, 220));  // 45 degrees right
    EXPECT_TRUE(role->getShotAble());
    EXPECT_NEAR(role->getshotAngle(), 45.f, 1e-3);
    EXPECT_NEAR(role->getWeaponDir().x, 0.7071f, 1e-3);
    EXPECT_EQ(role->getPoseIndex(), 5);
    EXPECT_EQ(role->getArmature()->getAnimation()->getCurrentMovementID(), "attack_5");
    ASSERT_NE(role->getWeaponNode(), nullptr);
    EXPECT_FLOAT_EQ(role->getWeaponNode()->getRotation(), 45.f);
    // the muzzle is up the turned gun, on the right of the role
    EXPECT_GT(role->getShotPos().x, 360.f);
    EXPECT_GT(role->getShotPos().y, 170.f);

    // below the arc (70 degrees) the trigger is released and the aim kept
    role->setShotDir(Vec2(360 + 100, 120 + 36));
    EXPECT_FALSE(role->getShotAble());
    EXPECT_NEAR(role->getshotAngle(), 45.f, 1e-3);
    role->setShotDir(Vec2(360, 500));
    EXPECT_TRUE(role->getShotAble());
    EXPECT_EQ(role->getPoseIndex(), 3);
}

TEST_F(RoleFixture, RefireFiresABurstSpreadOverAThirdOfTheInterval) {
    FightRole* role = makeRole();
    auto w = makeWeapon(3, 1, 0.6f, 30, 3);
    role->addWeapon(w.get());
    role->initWeaponAction(3, false);
    role->setShotDir(Vec2(360, 900));

    std::vector<float> shots;
    const float dt = 0.001f;
    for (int i = 1; i <= 1300; ++i) {
        const size_t before = playerBullets();
        role->roleUpdate(dt);
        if (playerBullets() > before) shots.push_back(i * dt);
    }
    const float expected[] = {0.0667f, 0.1333f, 0.2f, 0.6667f, 0.7333f, 0.8f, 1.2667f};
    ASSERT_EQ(shots.size(), std::size(expected));
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], expected[i], 0.0025f) << i;
    EXPECT_EQ(role->getCurrentWeaponBullets(), 30 - 7);  // every shot of a burst takes a bullet
}

TEST_F(RoleFixture, LaserFiresOftenButTakesOneBulletPerAttackInterval) {
    FightRole* role = makeRole();
    auto w = makeWeapon(2, 2, 0.2f, 100);
    role->addWeapon(w.get());
    role->initWeaponAction(2, false);
    EXPECT_FLOAT_EQ(role->getShotInterval(), 0.05f);
    role->setShotDir(Vec2(360, 900));
    ASSERT_NE(role->getChildByName("bulletLaser"), nullptr);

    int cycles = 0;
    for (int i = 0; i < 100; ++i) {  // one second
        const float before = role->getShotTime();
        role->roleUpdate(0.01f);
        if (role->getShotTime() > before) ++cycles;
        ASSERT_NE(role->getChildByName<BulletLaser>("bulletLaser"), nullptr);
    }
    EXPECT_GE(cycles, 16);  // a shot about every 0.05 s
    const int used = 100 - role->getCurrentWeaponBullets();
    EXPECT_GE(used, 5);
    EXPECT_LE(used, 6);
    EXPECT_EQ(playerBullets(), 1u);  // one beam, re-aimed
}

// Turning the ring arms a weapon without a refill. One with bullets left
// fires at once, and the beam of the laser turned away from ends: neither
// gun may stay silent until the battle is over.
TEST_F(RoleFixture, AWeaponTurnedToFiresWithTheBulletsItHas) {
    FightRole* role = makeRole();
    auto gun = makeWeapon(1, 1, 0.3f, 10);
    auto laser = makeWeapon(2, 2, 0.2f, 100);
    role->addWeapon(gun.get());
    role->addWeapon(laser.get());
    role->initWeaponAction(1, true);
    role->setShotAble(true);
    role->shot();
    EXPECT_EQ(role->getCurrentWeaponBullets(), 9);

    role->initWeaponAction(2, false);  // the laser, full
    role->setShotDir(Vec2(360, 900));
    role->shot();
    ASSERT_NE(role->getChildByName("bulletLaser"), nullptr);

    role->initWeaponAction(1, false);  // back to the gun, nine bullets left
    EXPECT_FALSE(role->isReloading(1));
    ASSERT_NE(role->getWeaponAction(), nullptr);
    EXPECT_EQ(role->getChildByName("bulletLaser"), nullptr);
    const size_t before = playerBullets();
    role->setShotTime2(0);
    role->shot();
    EXPECT_GT(playerBullets(), before);
    EXPECT_EQ(role->getCurrentWeaponBullets(), 8);
}

TEST_F(RoleFixture, EmptyMagazineReloadsAndAShotDuringItIsDropped) {
    FightRole* role = makeRole();
    Listener listener;
    role->addWeaponDelegate(&listener);
    auto w = makeWeapon(5, 1, 0.3f, 2, 0, 0.5f);
    role->addWeapon(w.get());
    role->initWeaponAction(5, true);  // full: no reload, ready at once
    EXPECT_FALSE(role->isReloading(5));
    ASSERT_NE(role->getWeaponAction(), nullptr);
    ASSERT_FALSE(listener.magazine.empty());
    EXPECT_EQ(listener.magazine.back(), std::make_pair(2, 2));

    role->setShotAble(true);
    role->shot();
    role->setShotTime2(0);
    role->shot();
    EXPECT_EQ(role->getCurrentWeaponBullets(), 0);
    EXPECT_EQ(playerBullets(), 2u);
    role->shot();  // empty: re-arms with a refill
    EXPECT_TRUE(role->isReloading(5));
    EXPECT_EQ(role->getWeaponAction(), nullptr);
    role->shot();
    EXPECT_EQ(playerBullets(), 2u);

    role->reloadCB(5, 2);
    EXPECT_FALSE(role->isReloading(5));
    EXPECT_EQ(role->getCurrentWeaponBullets(), 2);
    EXPECT_NE(role->getWeaponAction(), nullptr);
    EXPECT_EQ(listener.magazine.back(), std::make_pair(2, 2));
    role->removeWeaponDelegate(&listener);
}

TEST_F(RoleFixture, ArmingPicksTheActionOfTheBulletType) {
    FightRole* role = makeRole();
    struct Case {
        int bulletType;
        BulletInfo::BulletType made;
    };
    const Case cases[] = {{1, BulletInfo::TypeNormal}, {2, BulletInfo::TypeLaser}, {3, BulletInfo::TypeNormal},
                          {4, BulletInfo::TypeBomb},   {5, BulletInfo::TypeIce},   {6, BulletInfo::TypeTorpedo},
                          {7, BulletInfo::TypeElectromagnetic}};
    std::vector<std::unique_ptr<WeaponData>> weapons;
    for (const Case& c : cases) {
        weapons.push_back(makeWeapon(10 + c.bulletType, c.bulletType, 0.5f, 10));
        role->addWeapon(weapons.back().get());
    }
    role->addWeapon(weapons.front().get());  // carried once
    EXPECT_EQ(role->getWeaponCount(), std::size(cases));
    for (const Case& c : cases) {
        role->initWeaponAction(10 + c.bulletType, false);
        ASSERT_NE(role->getWeaponAction(), nullptr) << c.bulletType;
        EXPECT_EQ(role->getWeaponAction()->getBulletType(), c.made) << c.bulletType;
        EXPECT_EQ(role->getCurrentWeaponSid(), 10 + c.bulletType);
        // torpedoes are launched by the cat, without a gun picture
        EXPECT_EQ(role->getWeaponNode() == nullptr, c.bulletType == 6) << c.bulletType;
    }
    EXPECT_NE(dynamic_cast<WeaponNumberalAction*>(
                  (role->initWeaponAction(13, false), role->getWeaponAction())),
              nullptr);

    LogCapture logs;
    role->initWeaponAction(99, true);
    EXPECT_TRUE(logs.contains("sid=99 weapon is not armed!"));
    EXPECT_EQ(role->getCurrentWeaponSid(), 13);
    EXPECT_NE(role->getWeaponAction(), nullptr);
}

TEST_F(RoleFixture, SwitchingAwayKeepsEachMagazine) {
    FightRole* role = makeRole();
    auto a = makeWeapon(1, 1, 0.2f, 5);
    auto b = makeWeapon(2, 1, 0.2f, 8);
    role->addWeapon(a.get());
    role->addWeapon(b.get());
    role->initWeaponAction(1, false);
    role->shot();
    EXPECT_EQ(role->getMagazine(1), 4);
    role->initWeaponAction(2, false);
    EXPECT_NE(role->getWeaponAction(), nullptr);
    EXPECT_EQ(role->getCurrentWeaponBullets(), 8);
    // back to a weapon that is not full and not reloading: it fires with what it has
    role->initWeaponAction(1, false);
    EXPECT_NE(role->getWeaponAction(), nullptr);
    EXPECT_EQ(role->getCurrentWeaponBullets(), 4);
    role->initWeaponAction(1, true);
    EXPECT_TRUE(role->isReloading(1));
}

TEST_F(RoleFixture, HitsBonusesAndShield) {
    FightRole* role = makeRole(100);
    role->start();
    Listener listener;
    role->addRoleDelegate(&listener);

    role->defense(Hitter::create(ObjType::Monster, 30));
    EXPECT_EQ(role->getiHP(), 70);
    EXPECT_GT(role->getNumberOfRunningActions(), 0u);  // the shake
    ASSERT_EQ(listener.hits.size(), 1u);
    EXPECT_EQ(listener.hits.back(), std::make_pair(70, 100));

    // a heal never passes the maximum
    BonusEntity* heal = BonusEntity::create(BonusInfo{2, 50, {}});
    ASSERT_NE(heal, nullptr);
    role->defense(heal);
    EXPECT_EQ(role->getiHP(), 100);

    // other bonuses are summed per item
    for (int n : {3, 4}) {
        BonusEntity* gold = BonusEntity::create(BonusInfo{4, n, {}});
        ASSERT_NE(gold, nullptr);
        role->defense(gold);
    }
    ASSERT_EQ(role->getCollectedItems().size(), 1u);
    EXPECT_EQ(role->getCollectedItems()[0].num, 7);

    // behind a shield nothing reaches the role, nor its delegates
    Node* shield = Node::create();
    role->addChild(shield, 3, "shield");
    const size_t told = listener.hits.size();
    role->defense(Hitter::create(ObjType::Monster, 30));
    EXPECT_EQ(role->getiHP(), 100);
    EXPECT_EQ(listener.hits.size(), told);
    shield->removeFromParent();

    role->defense(Hitter::create(ObjType::Monster, 150));
    EXPECT_EQ(listener.hits.back(), std::make_pair(0, 100));
    EXPECT_EQ(listener.deaths, 1);
    role->removeRoleDelegate(&listener);
}

TEST_F(RoleFixture, OverlappingHitsShakeTheCatButLeaveItInItsPlace) {
    FightRole* role = makeRole(100000);
    role->start();
    const Vec2 home = role->getPosition();
    for (int i = 0; i < 50; ++i) {
        role->defense(Hitter::create(ObjType::Monster, 1));
        stepFrames(2);  // each hit lands in the middle of the last one's shake
    }
    EXPECT_EQ(role->getiHP(), 100000 - 50);
    stepFrames(30);
    EXPECT_EQ(role->getPosition(), home);
}

TEST_F(RoleFixture, HitFlashTintsTheCatForItsTime) {
    RoleInfo info;
    info.roleFile.file = "armature/cat_1.json";
    info.roleFile.arname = "cat_1";
    FightRole* role = makeRole(100, info);
    ASSERT_NE(role->getArmature(), nullptr);
    role->addEffect(RoleEffect::HitFlash, 0.2f);
    ASSERT_NE(role->getArmature()->getEffect(), nullptr);
    stepFrames(6);  // 0.1 s
    EXPECT_NE(role->getArmature()->getEffect(), nullptr);
    role->addEffect(RoleEffect::HitFlash, 0.2f);  // cut short and renewed
    stepFrames(9);
    EXPECT_NE(role->getArmature()->getEffect(), nullptr);
    stepFrames(4);
    EXPECT_EQ(role->getArmature()->getEffect(), nullptr);
}

TEST_F(RoleFixture, MissingArmatureGivesAPlaceholderRole) {
    LogCapture logs;
    RoleInfo info;
    info.roleFile.file = "armature/no_such_cat.json";
    info.roleFile.arname = "no_such_cat";
    info.roleFile.count = 0;
    FightRole* role = makeRole(100, info);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->getArmature(), nullptr);
    EXPECT_TRUE(logs.contains("a placeholder is shown"));
    EXPECT_TRUE(logs.contains("5 are used"));
    auto w = makeWeapon(6, 6, 0.5f, 4);
    role->addWeapon(w.get());
    role->initWeaponAction(6, false);
    // a torpedo without the cat's launch movement still leaves
    role->setShotDir(Vec2(360, 900));
    EXPECT_EQ(playerBullets(), 1u);
}

}  // namespace
