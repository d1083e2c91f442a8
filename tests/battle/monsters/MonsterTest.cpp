/*
 * Exercises pooled monsters inside a running battle: falling, taking damage, dying, being reused,
 * the hit box, the wave path and leaving at the edges. Cases that need a monster spawn it through
 * the fixture, which takes it from the pool, counts it in the battle and starts it; the test then
 * steps frames or calls defense and checkBoundry directly. Results are read back from the monster,
 * the battle's enemy and removal lists, the pool's counter and the recorded effects. A parked
 * monster sits in the enemy list from the start, so list counts have to allow for it.
 */
#include <cmath>

#include "battle/entity/CollisionEntity.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "battle/monsters/MonsterTestSupport.h"

using namespace engine;
using namespace monstertest;

namespace {
constexpr float kFrame = 1.f / 60.f;
}

TEST_F(MonsterTest, PlainMonsterMovesDownIsKilledAndGoesBackToThePool) {
    Monster* monster = spawn(kPlain, Vec2(360, 1000));
    ASSERT_NE(monster, nullptr);
    // Death takes the monster out of its parent, and the checks go on reading it afterwards, so
    // the test holds a reference of its own.
    RefPtr<Monster> keep(monster);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Appear);
    EXPECT_TRUE(monster->getisActiveCol());
    EXPECT_GT(monster->getDefRect().size.width, 0.f);
    EXPECT_NE(monster->getWeaponAction(), nullptr);
    stepFrames(60);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Move);
    EXPECT_NEAR(monster->getPositionY(), 900.f, 2.f);
    EXPECT_NEAR(monster->getPositionX(), 360.f, 0.01f);

    // Both counters are noted before the hits, so the checks compare differences and do not depend
    // on what earlier steps left in them.
    const int shotBefore = battle->getMonsterShot();
    const size_t released = MonsterPool::getInstance()->getGeneralCount();
    BulletBase* shot = bullet(BulletInfo::TypeNormal, 60);
    monster->defense(shot);
    EXPECT_EQ(monster->getiHP(), 40);
    EXPECT_FALSE(monster->isLifeEnded());
    monster->defense(shot);
    // The second 60 exceeds the 40 left; hp stops at 0 instead of going to -20.
    EXPECT_EQ(monster->getiHP(), 0);
    EXPECT_TRUE(monster->isLifeEnded());
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Dead);
    EXPECT_FALSE(monster->getisActiveCol());
    EXPECT_EQ(monster->getParent(), nullptr);
    EXPECT_TRUE(inRemovalList(monster));
    EXPECT_EQ(MonsterPool::getInstance()->getGeneralCount(), released + 1);
    EXPECT_EQ(battle->getMonsterShot(), shotBefore + 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), EffectType::MonsterDead), 1);
    // a dead monster takes no more hits and is not returned twice
    monster->defense(shot);
    // The end can be asked for again directly, not only through a hit; the pool counter must still
    // show a single return.
    monster->toDestory();
    EXPECT_EQ(MonsterPool::getInstance()->getGeneralCount(), released + 1);
    stepFrames(1);
    EXPECT_EQ(countEnemies(ObjType::Monster), 1u);  // the parked one
}

// Dirties a monster with a bonus and 30 damage, ends it, then calls init on the same object with
// another definition. Life flag, bonus list, hp, id, fade style and weapon must all come from the
// new definition, with nothing carried over.
TEST_F(MonsterTest, AMonsterHandedOutAgainStartsAFreshLife) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    monster->addBonus(ItemChance{4, 3, 1.f});
    monster->attackedBy(30);
    monster->toDestory();
    ASSERT_TRUE(monster->init(GameConfig::getInstance()->getMonster(kFading)));
    EXPECT_FALSE(monster->isLifeEnded());
    EXPECT_TRUE(monster->getBonusList().empty());
    EXPECT_EQ(monster->getiHP(), 50);
    EXPECT_EQ(monster->getMonsterID(), kFading);
    EXPECT_NE(monster->getActionStyle(), nullptr);
    EXPECT_EQ(monster->getWeaponAction(), nullptr);  // attType 0
    ASSERT_NE(monster->getArmature(), nullptr);
    EXPECT_EQ(monster->getArmature()->getParent(), monster.get());
}

TEST_F(MonsterTest, AMissingArmatureIsLoggedAndAPlaceholderStillFights) {
    LogCapture log;
    Monster* monster = spawn(kNoArmature, Vec2(300, 1000));
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(log.contains("no armature \"monster_nothing\"")) << log.text();
    EXPECT_FLOAT_EQ(monster->getDefRect().size.width, Monster::kPlaceholderSize * 0.6f);
    stepFrames(10);
    EXPECT_LT(monster->getPositionY(), 1000.f);
    monster->defense(bullet(BulletInfo::TypeNormal, 100));
    EXPECT_TRUE(monster->isLifeEnded());
}

TEST_F(MonsterTest, TheHitBoxIsSixtyPerCentOfThePicturePlacedByTheAnchor) {
    Monster* monster = spawn(kPlain, Vec2(300, 1000));
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(monster->getArmature(), nullptr);
    for (const Vec2 anchor : {Vec2(0.5f, 0.5f), Vec2(0.5f, 0.f), Vec2(0.25f, 0.75f)}) {
        monster->getArmature()->setAnchorPoint(anchor);
        // The box is worked out in start, so it has to run again after each anchor change. For a
        // picture 100 wide with anchor x 0.25, the box begins at -15 and is 60 wide.
        monster->start();
        const Size size = monster->getMySize().size;
        const Rect box = monster->getDefRect();
        EXPECT_FLOAT_EQ(box.origin.x, -size.width * anchor.x * 0.6f);
        EXPECT_FLOAT_EQ(box.origin.y, -size.height * anchor.y * 0.6f);
        EXPECT_FLOAT_EQ(box.size.width, size.width * 0.6f);
        EXPECT_FLOAT_EQ(box.size.height, size.height * 0.6f);
        EXPECT_EQ(monster->getActRect(), box);
    }
}

// Folder and extension are cut off; a name with neither stays as it is, and an empty one stays
// empty.
TEST_F(MonsterTest, ArmatureNameIsTheStemOfTheFile) {
    EXPECT_EQ(Monster::armatureNameOf("armature/monster_blob.json"), "monster_blob");
    EXPECT_EQ(Monster::armatureNameOf("monster_wave"), "monster_wave");
    EXPECT_EQ(Monster::armatureNameOf(""), "");
}

TEST_F(MonsterTest, WaveMonsterFollowsTheSineAndDiesOnlyAtTheSides) {
    Monster* monster = spawn(kWave, Vec2(0, 900));
    ASSERT_NE(monster, nullptr);
    RefPtr<Monster> keep(monster);
    EXPECT_EQ(monster->getWeaponAction(), nullptr);  // a wave never shoots
    float lowest = 900, highest = 900;
    // 240 frames are 4 s, which at 70 per second is x = 280: one full sine period of 2 * 140. The
    // path therefore passes its top at x 70 and its bottom at x 210, giving 930 and 870.
    for (int frame = 1; frame <= 240; ++frame) {
        stepFrames(1, kFrame);
        const Vec2 p = monster->getPosition();
        const float x = 70.f * kFrame * frame;
        ASSERT_NEAR(p.x, x, 0.05f) << frame;
        ASSERT_NEAR(p.y, 900.f + 30.f * std::sin(3.14159265f * p.x / 140.f), 0.01f) << frame;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_NEAR(highest, 930.f, 0.5f);
    EXPECT_NEAR(lowest, 870.f, 0.5f);

    // below the screen is no edge for a wave, the sides are
    Monster* low = spawn(kWave, Vec2(100, -50));
    stepFrames(1);
    EXPECT_FALSE(low->isLifeEnded());
    const size_t collisions = countEnemies(ObjType::Collision);
    // Two frames add about 2.3, so x goes from 719 to about 721.3, past the right side. A wave
    // leaving there sends no collision at the cat.
    monster->setPositionX(719.f);
    stepFrames(2);
    EXPECT_TRUE(monster->isLifeEnded());
    EXPECT_EQ(countEnemies(ObjType::Collision), collisions);

    Monster* left = spawn(kWave, Vec2(-105, 900));
    left->setSpeed(Vec2(-70, 0));
    stepFrames(6);
    EXPECT_TRUE(left->isLifeEnded());
}

TEST_F(MonsterTest, EscapeThroughTheBottomSendsExactlyOneCollisionAtTheCat) {
    struct Case {
        const char* name;
        Vec2 outside;
        size_t collisions;
    };
    // Each point lies one unit outside a field that is 720 wide and 1480 high. The corner is out
    // at the left as well, but counts as the bottom and still costs the cat a collision.
    const Case cases[] = {
        {"bottom", {360, -1}, 1}, {"bottom corner", {-1, -1}, 1}, {"left", {-1, 600}, 0},
        {"right", {721, 600}, 0}, {"top", {360, 1481}, 0},
    };
    for (const Case& c : cases) {
        const size_t before = countEnemies(ObjType::Collision);
        Monster* monster = spawn(kParked, Vec2(360, 600));
        stepFrames(1);
        // A check while still inside must change nothing; only the later move outside may end the
        // monster.
        monster->checkBoundry();
        EXPECT_FALSE(monster->isLifeEnded()) << c.name;
        monster->setPosition(c.outside);
        monster->checkBoundry();
        monster->checkBoundry();  // once out, nothing more happens
        EXPECT_TRUE(monster->isLifeEnded()) << c.name;
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Dead) << c.name;
        EXPECT_EQ(countEnemies(ObjType::Collision) - before, c.collisions) << c.name;
        if (c.collisions == 0) continue;
        // The collision was added to the enemy list last, so it is found at the back.
        auto* hit = dynamic_cast<CollisionEntity*>(battle->getEnemyList().back().get());
        ASSERT_NE(hit, nullptr) << c.name;
        EXPECT_EQ(hit->getAttNum(), 1) << c.name;
        EXPECT_EQ(hit->getParent(), battle->getLogicLayer()) << c.name;
        EXPECT_TRUE(hit->getisActiveCol()) << c.name;
        // The hit is a child of the logic layer, so the cat's world position is converted into
        // that layer's space before the two are compared.
        const Vec2 cat = battle->getLogicLayer()->convertToNodeSpace(battle->getRole()->getWorldPosition());
        EXPECT_LT(hit->getTargetPos().distance(cat), 0.01f) << c.name;
        stepFrames(1);
    }
}

TEST_F(MonsterTest, MovingOutThroughTheBottomEndsTheMonsterOnItsOwn) {
    Monster* monster = spawn(kPlain, Vec2(360, 10));
    RefPtr<Monster> keep(monster);
    // From y 10, ten frames at 100 per second reach about -6.7. No checkBoundry call is made here:
    // the monster's own update has to notice the edge.
    stepFrames(10);
    EXPECT_TRUE(monster->isLifeEnded());
}
