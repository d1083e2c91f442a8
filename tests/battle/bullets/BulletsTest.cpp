// Boundaries, hits, bursts, the laser, the torpedo and the chain, on the
// engine's virtual clock in a real battle layer.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/bonus/AOEEntity.h"
#include "battle/bullets/BulletBomb.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/bullets/BulletIce.h"
#include "battle/bullets/BulletLaser.h"
#include "battle/bullets/BulletNormal.h"
#include "battle/bullets/BulletTorpedo.h"
#include "battle/bullets/BulletTestSupport.h"

using namespace engine;
using namespace bullettest;

namespace {

// Fires the pooled bullet classes in a battle layer and checks how they leave the field, hit,
// burst, charge and chain. fire() takes a bullet from the pool, puts it on the logic layer and on
// the list of its camp, and starts it; a test then steps the clock or makes it hit by hand. attack
// reports whether the hit landed, while attacking runs the bullet's own reaction directly. Results
// are read from the removal list, the effects recorded by the play listener, the shared
// Toast::comboCount and the two bullet lists, where area effects land as well. The boundary and
// normal hit rules are driven by tables of cases.
struct BoundaryCase {
    const char* what;
    BulletInfo::BulletType type;
    int camp;
    Vec2 speed;
    bool dies;
    // Expected only for camps 1 and 10 when they leave the field: a shot of the player's side that
    // hit nothing breaks the combo, a monster's does not.
    bool clearsCombo;
};

class BoundaryTest : public BulletTest, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(BoundaryTest, LeavingTheFieldEndsTheBulletOfItsSide) {
    const BoundaryCase& c = GetParam();
    Toast::comboCount = 5;
    // From (360, 640) a second at 1000 points/s ends near y 1640 or -360, or x 1360 or -640, well
    // past the edge in each direction.
    BulletBase* b = fire(c.type, c.camp, Vec2(360, 640), c.speed);
    stepFrames(60);  // one second: far enough for 1000 points/s
    EXPECT_EQ(removed(b), c.dies) << c.what;
    EXPECT_EQ(Toast::comboCount == 0, c.clearsCombo) << c.what;
}

// The two "stays" rows fly off the edge on their own shooter's side and must still be alive after
// the second. Test names may not contain spaces, so they are built from the index, and the text in
// what identifies a failing row in the messages.
INSTANTIATE_TEST_SUITE_P(
    Sides, BoundaryTest,
    ::testing::Values(
        BoundaryCase{"role normal out the top", BulletInfo::TypeNormal, 1, {0, 1000}, true, true},
        BoundaryCase{"pet normal out the left", BulletInfo::TypeNormal, 10, {-1000, 0}, true, true},
        BoundaryCase{"role normal down stays", BulletInfo::TypeNormal, 1, {0, -1000}, false, false},
        BoundaryCase{"monster normal out the bottom", BulletInfo::TypeNormal, 2, {0, -1000}, true, false},
        BoundaryCase{"monster normal up stays", BulletInfo::TypeNormal, 2, {0, 1000}, false, false},
        BoundaryCase{"boss bomb out the right", BulletInfo::TypeBomb, 3, {1000, 0}, true, false},
        BoundaryCase{"role ice out the top", BulletInfo::TypeIce, 1, {0, 1000}, true, true},
        BoundaryCase{"role electromagnetic out the right", BulletInfo::TypeElectromagnetic, 1, {1000, 0}, true,
                     true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct HitCase {
    ObjType target;
    bool dies;
    // The rows' 0 and 1 are cast to EffectType, so reordering that enum changes what they expect.
    int effect;  // -1: none
};

class RoleNormalHitTest : public BulletTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(RoleNormalHitTest, SparksAndDiesOnCountedKindsOnly) {
    const HitCase& c = GetParam();
    Toast::comboCount = 4;
    BulletBase* b = fire(BulletInfo::TypeNormal, 1, Vec2(360, 600));
    Target* t = addTarget(c.target, Vec2(360, 600));
    EXPECT_TRUE(b->attack(t));
    // The Collision and AOE rows also count as a landed hit with one defense call, although the
    // bullet flies on and shows nothing.
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(removed(b), c.dies);
    if (c.effect < 0)
        EXPECT_TRUE(effects.empty());
    else
        EXPECT_EQ(effects, std::vector<EffectType>{EffectType(c.effect)});
    // a hit is not a miss: the combo stays
    EXPECT_EQ(Toast::comboCount, 4);
}

INSTANTIATE_TEST_SUITE_P(Targets, RoleNormalHitTest,
                         ::testing::Values(HitCase{ObjType::Monster, true, 0}, HitCase{ObjType::Boss, true, 0},
                                           HitCase{ObjType::Shield, true, 0}, HitCase{ObjType::Bubble, true, 0},
                                           HitCase{ObjType::Bullet, true, 1}, HitCase{ObjType::Collision, false, -1},
                                           HitCase{ObjType::AOE, false, -1}));

TEST_F(BulletTest, PetIceShowsNoSparkButRoleIceDoes) {
    for (auto [slown, sparks] : {std::pair{BulletSlownType::RoleIce, true}, {BulletSlownType::PetIce, false}}) {
        // The listener keeps appending, so without this the role's spark would be counted in the
        // pet's round.
        effects.clear();
        auto* ice = fire<BulletIce>(BulletInfo::TypeIce, slown == BulletSlownType::RoleIce ? 1 : 10, Vec2(100, 100));
        ice->setSlownType(slown);
        // Both kinds are spent on the monster; only the spark differs.
        ice->attacking(addTarget(ObjType::Monster, Vec2(100, 100)));
        EXPECT_TRUE(removed(ice));
        EXPECT_EQ(effects.size(), sparks ? 1u : 0u);
    }
}

TEST_F(BulletTest, MonsterNormalBulletIsShotDownByAPlayerBullet) {
    BulletBase* enemy = fire(BulletInfo::TypeNormal, 2, Vec2(300, 300));
    BulletBase* mine = fire(BulletInfo::TypeNormal, 1, Vec2(300, 300));
    EXPECT_TRUE(mine->attack(enemy));
    EXPECT_TRUE(removed(enemy));
    EXPECT_TRUE(removed(mine));
    // Two bullets die but a single effect is recorded; one from each of them would fail this
    // comparison.
    EXPECT_EQ(effects, std::vector<EffectType>{EffectType::BulletCollision});
}

TEST_F(BulletTest, MonsterBombTakesTwoNormalHitsOrOneOther) {
    struct Case {
        BulletInfo::BulletType hitter;
        int hitsToExplode;
    };
    for (Case c : {Case{BulletInfo::TypeNormal, 2}, Case{BulletInfo::TypeIce, 1}}) {
        effects.clear();
        BulletBase* bomb = fire(BulletInfo::TypeBomb, 2, Vec2(200, 700));
        for (int i = 1; i <= c.hitsToExplode; ++i) {
            // With the normal hitter this runs twice, so the bomb is also seen to survive its
            // first hit.
            EXPECT_FALSE(removed(bomb)) << "before hit " << i;
            // A shot is spent by its hit, so each blow needs a fresh one.
            BulletBase* shot = fire(c.hitter, 1, Vec2(200, 700));
            EXPECT_TRUE(shot->attack(bomb));
        }
        EXPECT_TRUE(removed(bomb));
        // Only the explosion is counted, because the shots can add effects of their own to the
        // same list.
        EXPECT_EQ(std::count(effects.begin(), effects.end(), EffectType::MissileEffect), 1);
    }
}

TEST_F(BulletTest, BombBurstsIntoAnAreaEffectOfItsSide) {
    auto* bomb = fire<BulletBomb>(BulletInfo::TypeBomb, 1, Vec2(360, 900), {}, 77);
    bomb->setWeaponID(12);
    Target* monster = addTarget(ObjType::Monster, Vec2(360, 900));
    // The bomb itself is already in this count. It stays in the list while its hit is handled, so
    // the area effect makes exactly one more.
    const size_t before = battle->getPlayerBulletList().size();
    EXPECT_TRUE(bomb->attack(monster));
    EXPECT_TRUE(removed(bomb));
    ASSERT_EQ(battle->getPlayerBulletList().size(), before + 1);
    auto* aoe = dynamic_cast<AOEEntity*>(battle->getPlayerBulletList().back().get());
    ASSERT_NE(aoe, nullptr);
    EXPECT_EQ(aoe->getAttNum(), 77);
    EXPECT_EQ(aoe->getAOEID(), 12);
    EXPECT_EQ(aoe->getPosition(), Vec2(360, 900));
    EXPECT_TRUE(aoe->getisActiveCol());
    EXPECT_GT(aoe->getActRect().size.width, 0);  // covers something even without its animation

    auto* enemyBomb = fire<BulletBomb>(BulletInfo::TypeBomb, 2, Vec2(360, 200));
    enemyBomb->attacking(addTarget(ObjType::Role, Vec2(360, 200)));
    // A camp 2 bomb must put its effect on the monsters' list, or it would strike its own side.
    EXPECT_NE(dynamic_cast<AOEEntity*>(battle->getMonsterBulletList().back().get()), nullptr);
}

TEST_F(BulletTest, BombOutsideABattleDiesWithoutAreaEffect) {
    auto* bomb = fire<BulletBomb>(BulletInfo::TypeBomb, 1, Vec2(360, 900));
    const size_t before = battle->getPlayerBulletList().size();
    // With both globals cleared the bomb finds no battle for its effect, while the test's own
    // pointer still reaches the bullet lists.
    GameGlobal::getInstance()->setGamingScene(nullptr);
        GameGlobal::getInstance()->setBattleWorld(nullptr);
    bomb->attacking(Target::create(ObjType::Monster, Vec2(360, 900)));
    // The bomb's own flag is read here, since removed() looks in the removal list of a battle that
    // the bomb can no longer find.
    EXPECT_TRUE(bomb->isDestroyed());
    EXPECT_EQ(battle->getPlayerBulletList().size(), before);
}

TEST_F(BulletTest, LaserLivesWhileReaimedAndShortensToTheNearestHit) {
    auto* laser = fire<BulletLaser>(BulletInfo::TypeLaser, 1, Vec2(360, 100));
    // Ten rounds make 0.5 s, several times the 0.09 s life, so only the re-aiming can have kept
    // the beam alive.
    for (int i = 0; i < 10; ++i) {
        stepFrames(3);  // 0.05 s, inside the 0.09 s life
        laser->setDirection(Vec2(0, 1));
    }
    EXPECT_FALSE(laser->isDestroyed());
    const float full = laser->getActRect().size.height;

    Target* far = addTarget(ObjType::Monster, Vec2(360, 900));
    Target* near = addTarget(ObjType::Monster, Vec2(360, 500));
    // The far target has to come first: the beam starts at y 100, so it is cut to 900 - 100 = 800
    // and then to 500 - 100 = 400. In the other order the far one would be out of reach at once.
    EXPECT_TRUE(laser->attack(far));
    EXPECT_NEAR(laser->getEndDistance(), 800, 0.01);
    EXPECT_TRUE(laser->attack(near));
    EXPECT_NEAR(laser->getEndDistance(), 400, 0.01);
    EXPECT_TRUE(laser->attack(far) == false);  // the shortened beam no longer reaches it
    EXPECT_NEAR(laser->getActRect().size.height, 400, 0.5);
    // a monster beside the beam is not hit
    EXPECT_FALSE(laser->attack(addTarget(ObjType::Monster, Vec2(600, 300))));

    Toast::comboCount = 3;
    laser->setDirection(Vec2(0, 1));
    // Two rounds of 0.05 s pass the 0.09 s hold, and the re-aim between them keeps the beam's own
    // life from running out. After the hold the beam is back at full length, and hitting nothing
    // clears the combo.
    stepFrames(3);  // the hold (0.09 s) runs out with the beam alive
    laser->setDirection(Vec2(0, 1));
    stepFrames(3);
    EXPECT_EQ(Toast::comboCount, 0);
    EXPECT_NEAR(laser->getActRect().size.height, full, 0.5);

    // Six frames are 0.1 s, and three had already passed since the last re-aim.
    stepFrames(6);  // no re-aim: the beam ends
    EXPECT_TRUE(laser->isDestroyed());
}

TEST_F(BulletTest, TorpedoFliesToItsPointThenChargesAndArms) {
    BulletInfo info;
    info.bulletType = BulletInfo::TypeTorpedo;
    info.camp = 1;
    info.attack = 100;
    info.file = "zdy_Animation";
    // The torpedo is acquired by hand instead of through fire(), because its target point has to
    // be set before start.
    auto* t = dynamic_cast<BulletTorpedo*>(BulletPool::getInstance()->acquireObject(info));
    ASSERT_NE(t, nullptr);
    t->setPosition(Vec2(360, 100));
    t->setTargetPos(Vec2(500, 800));
    battle->getLogicLayer()->addChild(t);
    battle->addPlayerBullet(t);
    t->start();
    Target* monster = addTarget(ObjType::Monster, Vec2(500, 800));
    stepFrames(30);
    EXPECT_EQ(t->getTorpedoState(), BulletTorpedo::Idle);
    EXPECT_FALSE(t->attack(monster)) << "no hits in flight";
    // After 61 frames, just over a second, the flight is finished and the charge has barely begun.
    stepFrames(31);
    EXPECT_EQ(t->getTorpedoState(), BulletTorpedo::Charging);
    EXPECT_NEAR(t->getPosition().x, 500, 0.5);
    EXPECT_NEAR(t->getPosition().y, 800, 0.5);
    // The burst grows in a line from 100 to 300 over 2.4 s of charge; at 0.6 s it would be 100 +
    // 200 * 0.6 / 2.4 = 150.
    EXPECT_EQ(t->burstAttack(), 100 + int(200 * t->getChargeTime() / 2.4f));

    stepFrames(36);  // 0.6 s of charge: two marks lit
    EXPECT_TRUE(t->getMark(2)->isVisible());
    EXPECT_FALSE(t->getMark(3)->isVisible());
    // Together with the 36 frames before, this is 2.6 s of charge, yet the charge time must stop
    // at 2.4 or the burst would pass 300.
    stepFrames(120);
    EXPECT_EQ(t->getTorpedoState(), BulletTorpedo::Armed);
    EXPECT_FLOAT_EQ(t->getChargeTime(), 2.4f);
    EXPECT_EQ(t->burstAttack(), 300);

    // a bullet does not set it off; a monster does
    t->attacking(addTarget(ObjType::Bullet, Vec2(500, 800)));
    EXPECT_FALSE(t->isDestroyed());
    // The same monster was refused during the flight, so it is the armed state that lets the hit
    // through.
    EXPECT_TRUE(t->attack(monster));
    EXPECT_TRUE(t->isDestroyed());
    auto* aoe = dynamic_cast<AOEEntity*>(battle->getPlayerBulletList().back().get());
    ASSERT_NE(aoe, nullptr);
    // The area effect takes the charged 300, not the torpedo's base attack of 100.
    EXPECT_EQ(aoe->getAttNum(), 300);
}

TEST_F(BulletTest, ChainMakesOneBulletPerOtherCloseMonsterAndNoMore) {
    // The bullet hits this monster at (360, 800). The next two stand 200 points away and get a
    // chain bullet each; the struck one gets none.
    Target* hit = addTarget(ObjType::Monster, Vec2(360, 800));
    Target* a = addTarget(ObjType::Monster, Vec2(560, 800));
    Target* b = addTarget(ObjType::Monster, Vec2(360, 1000));
    addTarget(ObjType::Monster, Vec2(360, 1130));  // 330 away: out of reach
    addTarget(ObjType::Boss, Vec2(300, 800));      // not a plain monster
    auto* e = fire<BulletElectromagnetic>(BulletInfo::TypeElectromagnetic, 1, Vec2(360, 800), {0, 800});
    // One division is left: the chain bullets are born with 0, which is what stops the chain at
    // their own hit.
    e->setDivideTimes(1);
    e->setSlownType(BulletSlownType::RoleElectromagnetic);
    const size_t before = battle->getPlayerBulletList().size();
    EXPECT_TRUE(e->attack(hit));
    EXPECT_TRUE(e->isDestroyed());
    ASSERT_EQ(battle->getPlayerBulletList().size(), before + 2);

    std::vector<BulletElectromagnetic*> chained;
    for (size_t i = before; i < battle->getPlayerBulletList().size(); ++i)
        chained.push_back(dynamic_cast<BulletElectromagnetic*>(battle->getPlayerBulletList()[i].get()));
    // The chain bullets are expected in the order in which the monsters were added, so swapping
    // the two targets above would break the comparison.
    const Vec2 targets[] = {a->getPosition(), b->getPosition()};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(chained[i], nullptr);
        EXPECT_EQ(chained[i]->getDivideTimes(), 0);
        EXPECT_EQ(chained[i]->getSlownType(), BulletSlownType::RoleElectromagnetic);
        EXPECT_EQ(chained[i]->getTargetPos(), targets[i]);
        EXPECT_NEAR(chained[i]->getSpeed().length(), 960, 0.01);  // 1.2 x 800
        EXPECT_FALSE(chained[i]->getisActiveCol()) << "attack tests wait for the target";
    }
    // a chain bullet arms near its target and makes nothing more on its hit
    stepFrames(20);
    EXPECT_TRUE(chained[0]->getisActiveCol() || chained[0]->isDestroyed());
    const size_t after = battle->getPlayerBulletList().size();
    chained[0]->attacking(a);
    EXPECT_EQ(battle->getPlayerBulletList().size(), after);
}

TEST_F(BulletTest, AreaEffectWithoutAnimationCoversItsSizeForHalfASecond) {
    AOEInfo info;
    info.size = Size(720, 1280);
    info.attNum = 500;
    info.id = 101;
    AOEEntity* aoe = AOEEntity::create(info);
    battle->getLogicLayer()->addChild(aoe, 10);
    battle->addPlayerBullet(aoe);
    aoe->start();
    // The rect starts at the effect's own position and is not centred on it, so an effect at the
    // origin covers the whole 720 by 1280.
    EXPECT_EQ(aoe->getActRect(), Rect(0, 0, 720, 1280));
    Target* m = addTarget(ObjType::Monster, Vec2(100, 100));
    aoe->addHit(m);
    // Adding the same target twice must leave one entry in the hit list.
    aoe->addHit(m);
    EXPECT_EQ(aoe->getHitList().size(), 1u);
    // 29 frames are 0.48 s and 31 are 0.52 s, so the checks stand on either side of the half
    // second.
    stepFrames(29);
    EXPECT_FALSE(removed(aoe));
    stepFrames(2);
    EXPECT_TRUE(removed(aoe));
    EXPECT_TRUE(aoe->getHitList().empty());
}

}  // namespace
