/*
 * Checks how the pools build objects, hand them out and take them back. An acquire on an empty
 * stock builds ten objects for the key, hands one out set up with the caller's own values and
 * keeps the rest. A destroyed bullet does not go back to the stock but waits in a release list
 * until a check frees the list in bulk. The tests follow this through the stock sizes and the
 * counters that the fake classes raise as they are built and freed. The fixture sets these
 * counters to zero and empties the pools, so the exact numbers hold from the first acquire of a
 * test.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/monsters/Meteorite.h"
#include "battle/monsters/MonsterBubble.h"
#include "battle/monsters/MonsterEgg.h"
#include "battle/monsters/MonsterHostage.h"
#include "engine/base/Log.h"

using namespace battletest;
using engine::RefPtr;

namespace {

// Only type and camp choose the stock; attack is a value that the handed-out bullet takes over.
BulletInfo bullet(BulletInfo::BulletType type, int camp, int attack = 1) {
    BulletInfo info;
    info.bulletType = type;
    info.camp = camp;
    info.attack = attack;
    return info;
}

// The fixed hp of 30 is what the maximum blood of an acquired monster is checked against.
MonsterInfo monster(MonsterInfo::MonsterType type, int id = 1) {
    MonsterInfo info;
    info.type = type;
    info.id = id;
    info.hp = 30;
    info.attnum = 4;
    return info;
}

}  // namespace

TEST_F(PoolTest, FirstAcquireMakesTenAndTheEleventhTenMore) {
    BulletPool* pool = BulletPool::getInstance();
    const BulletInfo key = bullet(BulletInfo::TypeNormal, 1);
    // The references keep every bullet alive until the final loop looks at them.
    std::vector<RefPtr<BulletBase>> taken;
    taken.emplace_back(pool->acquireObject(key));
    EXPECT_EQ(Counters::bullets, 10);
    EXPECT_EQ(pool->getStockCount(key), 9u);
    // Taking the last nine empties the stock but builds nothing: new objects are made by the next
    // request, not when the stock reaches zero.
    for (int i = 0; i < 9; ++i) taken.emplace_back(pool->acquireObject(key));
    EXPECT_EQ(Counters::bullets, 10);
    EXPECT_EQ(pool->getStockCount(key), 0u);
    taken.emplace_back(pool->acquireObject(key));
    EXPECT_EQ(Counters::bullets, 20);
    EXPECT_EQ(pool->getStockCount(key), 9u);
    for (auto& b : taken) ASSERT_TRUE(b);
}

TEST_F(PoolTest, KeysShareStockByTypeAndCampAndInitAppliesOwnValues) {
    BulletPool* pool = BulletPool::getInstance();
    // The attack values differ but type and camp agree, so both bullets come from one chunk of
    // ten, each with its own attack.
    RefPtr<BulletBase> weak = pool->acquireObject(bullet(BulletInfo::TypeNormal, 1, 3));
    RefPtr<BulletBase> strong = pool->acquireObject(bullet(BulletInfo::TypeNormal, 1, 50));
    EXPECT_EQ(Counters::bullets, 10);
    EXPECT_EQ(weak->getAttNum(), 3);
    EXPECT_EQ(strong->getAttNum(), 50);
    EXPECT_EQ(weak->getMyType(), ObjType::Bullet);
    // another camp is another key
    RefPtr<BulletBase> enemy = pool->acquireObject(bullet(BulletInfo::TypeNormal, 2));
    EXPECT_EQ(Counters::bullets, 20);
    EXPECT_EQ(pool->getKeyCount(), 2u);

    MonsterPool* monsters = MonsterPool::getInstance();
    RefPtr<MonsterBase> a = monsters->acquireObject(monster(MonsterInfo::TypeNormal, 7));
    RefPtr<MonsterBase> b = monsters->acquireObject(monster(MonsterInfo::TypeNormal, 8));
    EXPECT_EQ(Counters::monsters, 10);
    EXPECT_EQ(a->getMonsterID(), 7);
    EXPECT_EQ(b->getMonsterID(), 8);
    EXPECT_EQ(b->getMyType(), ObjType::Monster);
    EXPECT_EQ(b->getMaxBlood(), 30.f);
    // The id is the same as that of the first monster and the class is the same counted fake, yet
    // ten more are built: the type alone makes it another key.
    RefPtr<MonsterBase> wave = monsters->acquireObject(monster(MonsterInfo::TypeWave, 7));
    EXPECT_EQ(Counters::monsters, 20);
}

TEST_F(PoolTest, ClassTablesAndKeysWithoutAClass) {
    struct BulletCase {
        BulletInfo::BulletType type;
        int camp;
        const char* cls;
    };
    // An empty name means that the pair of type and camp has no bullet class. Camps 1 and 10 do
    // not always go together: they share the normal bullet, but have different electromagnetic
    // ones, and the laser exists only for camp 1.
    const BulletCase bullets[] = {
        {BulletInfo::TypeNormal, 1, "RoleBulletNormal"},
        {BulletInfo::TypeNormal, 10, "RoleBulletNormal"},
        {BulletInfo::TypeNormal, 3, "MonsterBulletNormal"},
        {BulletInfo::TypeLaser, 1, "PlayerBulletLaser"},
        {BulletInfo::TypeLaser, 10, ""},
        {BulletInfo::TypeLaser, 2, "MonsterBulletLaser"},
        {BulletInfo::TypeBomb, 10, "PlayerBulletBomb"},
        {BulletInfo::TypeBomb, 2, "MonsterBulletBomb"},
        {static_cast<BulletInfo::BulletType>(4), 1, ""},
        {BulletInfo::TypeIce, 1, "PlayerBulletIce"},
        {BulletInfo::TypeIce, 2, ""},
        {BulletInfo::TypeTorpedo, 10, "RoleBulletTorpedo"},
        {BulletInfo::TypeElectromagnetic, 1, "RoleBulletElectromagnetic"},
        {BulletInfo::TypeElectromagnetic, 10, "PetBulletElectromagnetic"},
        {BulletInfo::TypeElectromagnetic, 4, ""},
    };
    for (const BulletCase& c : bullets) {
        const BulletInfo info = bullet(c.type, c.camp);
        EXPECT_EQ(BulletPool::className(info), c.cls) << c.type << "/" << c.camp;
        // a key without a class hands out nothing and leaves its stock empty
        BulletBase* got = BulletPool::getInstance()->acquireObject(info);
        // The first character of the name is zero only for an empty string, so this expects an
        // object exactly when a class is named.
        EXPECT_EQ(got != nullptr, *c.cls != 0) << c.type << "/" << c.camp;
    }

    struct MonsterCase {
        int type;
        const char* cls;
    };
    const MonsterCase monsters[] = {{0, ""},           {1, "Monster"},        {2, "Monster"},
                                    {3, "Meteorite"},  {4, "MonsterBubble"},  {5, "MonsterEgg"},
                                    {6, "MonsterHostage"}, {7, ""},           {101, "Boss"}};
    for (const MonsterCase& c : monsters) {
        const MonsterInfo info = monster(static_cast<MonsterInfo::MonsterType>(c.type));
        EXPECT_EQ(MonsterPool::className(info), c.cls) << c.type;
        // the boss's class is registered by the boss's own family when it exists
        const bool made = *c.cls != 0 && (c.type != 101 || MonsterPool::getInstance()->hasClass("Boss"));
        MonsterBase* got = MonsterPool::getInstance()->acquireObject(info);
        EXPECT_EQ(got != nullptr, made) << c.type;
    }
    // the special kinds are their own classes, not stand-ins
    EXPECT_NE(dynamic_cast<Meteorite*>(MonsterPool::getInstance()->acquireObject(monster(MonsterInfo::TypeMeteorite))),
              nullptr);
    EXPECT_NE(dynamic_cast<MonsterBubble*>(MonsterPool::getInstance()->acquireObject(monster(MonsterInfo::TypeBubble))),
              nullptr);
    EXPECT_NE(dynamic_cast<MonsterEgg*>(MonsterPool::getInstance()->acquireObject(monster(MonsterInfo::TypeEgg))),
              nullptr);
    EXPECT_NE(
        dynamic_cast<MonsterHostage*>(MonsterPool::getInstance()->acquireObject(monster(MonsterInfo::TypeHostage))),
        nullptr);
}

TEST_F(PoolTest, AClassNobodyRegisteredIsLoggedAndGivesNothing) {
    // A null creator replaces the fixture's entry. The key still maps to a class name, so the
    // acquire fails at the lookup of the creator and logs it. SetUp registers the fake again for
    // the next test.
    BulletPool::getInstance()->registerClass("PlayerBulletIce", nullptr);
    engine::LogCapture log;
    EXPECT_EQ(BulletPool::getInstance()->acquireObject(bullet(BulletInfo::TypeIce, 1)), nullptr);
    EXPECT_TRUE(log.contains("no bullet class \"PlayerBulletIce\""));
}

TEST_F(PoolTest, BonusPoolHasOneStockForEveryKey) {
    BonusPool* pool = BonusPool::getInstance();
    // The fields are the bonus type, the amount and the target position, as the getters below
    // show.
    BonusInfo gold{4, 10, {300, 100}}, fish{3, 2, {0, 0}};
    RefPtr<BonusEntity> a = pool->acquireObject(gold);
    EXPECT_EQ(pool->getGeneralCount(), 9u);
    RefPtr<BonusEntity> b = pool->acquireObject(fish);
    // A different type still draws from the same ten: 10 - 2 = 8, with no second chunk.
    EXPECT_EQ(pool->getGeneralCount(), 8u);
    EXPECT_EQ(a->getBonusType(), 4);
    EXPECT_EQ(a->getBonusNum(), 10);
    EXPECT_EQ(a->getTargetPos(), engine::Vec2(300, 100));
    EXPECT_EQ(b->getBonusType(), 3);
    EXPECT_EQ(b->getMyType(), ObjType::Bonus);
}

TEST_F(PoolTest, ReleaseListIsFreedInBulkOnlyWhenLargeAndExamined) {
    BulletPool* pool = BulletPool::getInstance();
    const BulletInfo key = bullet(BulletInfo::TypeNormal, 1);
    // Each bullet is acquired and destroyed at once. Draining the autorelease pool drops the
    // hand-out references, leaving the release list as the only owner; otherwise clearing the list
    // would not run the destructors that are counted.
    auto destroy = [&](int n) {
        for (int i = 0; i < n; ++i) pool->acquireObject(key)->toDestory();
        engine::AutoreleasePool::getInstance().drain();
    };
    struct Step {
        int destroyed;
        size_t listAfterCheck;
        int freedAfterCheck;
    };
    // Two conditions must hold before anything is freed: enough returns since the last examined
    // check, and more than 49 objects waiting. Returns add up over checks that examine nothing, so
    // 4 and then 6 make 10.
    const Step steps[] = {
        {45, 45, 0},  // examined, but 45 is not more than 49
        {4, 49, 0},   // only 4 returns since the last check: not examined
        {6, 55, 0},   // 10 returns, 55 waiting: freed
    };
    // the last step is checked separately: it frees
    for (int i = 0; i < 2; ++i) {
        destroy(steps[i].destroyed);
        pool->checkReleaseList();
        EXPECT_EQ(pool->getGeneralCount(), steps[i].listAfterCheck) << "step " << i;
        EXPECT_EQ(Counters::bulletsFreed, steps[i].freedAfterCheck) << "step " << i;
    }
    // For this row the 55 is the length before the check, 45 + 4 + 6. The check then empties the
    // list and sets the return count back to zero.
    destroy(steps[2].destroyed);
    EXPECT_EQ(pool->getGeneralCount(), steps[2].listAfterCheck);
    pool->checkReleaseList();
    EXPECT_EQ(pool->getGeneralCount(), 0u);
    // Sixty bullets were built in six chunks; the five still in stock are not freed.
    EXPECT_EQ(Counters::bulletsFreed, 55);
    EXPECT_EQ(pool->getReturnCount(), 0);
}

TEST_F(PoolTest, ObjectsChangeOwnersWithoutLeakingOrDying) {
    engine::Scene* scene = runEmptyScene();
    auto* battle = TestWorld::create();
    scene->addChild(battle);
    GameGlobal::getInstance()->setBattleWorld(battle);
    stepFrames(1);

    // A raw pointer is kept on purpose: a RefPtr would add one to every reference count below. The
    // bullet must therefore get a parent before the frame ends, or the drained hand-out reference
    // would be its last.
    BulletBase* b = BulletPool::getInstance()->acquireObject(bullet(BulletInfo::TypeNormal, 1));
    battle->addChild(b);
    stepFrames(1);  // the hand-out reference is drained
    EXPECT_EQ(b->getReferenceCount(), 1u);  // the parent alone

    // With a battle world set, the bullet leaves its parent and is held by two lists instead.
    b->toDestory();
    stepFrames(1);
    EXPECT_EQ(b->getParent(), nullptr);
    ASSERT_EQ(battle->removal.size(), 1u);
    EXPECT_EQ(battle->removal[0].get(), b);
    EXPECT_EQ(b->getReferenceCount(), 2u);  // removal list and release list
    // Now the release list is the only owner, so nothing is freed yet. Clearing that list destroys
    // the bullet, after which b must not be used and only the counter is read.
    battle->removal.clear();
    EXPECT_EQ(Counters::bulletsFreed, 0);
    BulletPool::getInstance()->clearReleaseList();
    EXPECT_EQ(Counters::bulletsFreed, 1);
}
