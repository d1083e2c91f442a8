// A monster built and killed in a small test world, without a battle scene:
// everything it tells its battle arrives through the world.
#include <gtest/gtest.h>

#include "battle/BattleSetup.h"
#include "battle/monsters/MonsterTestSupport.h"

namespace {

using battletest::TestWorld;

// Holds a raw pointer to a world that hangs in the scene made by SetUp, so it is usable only until
// TearDown takes that world out. The monster table has to be loaded before any spawn, because
// definitions are looked up by id.
class MonsterInWorld : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        battletest::setUpBattleData(monstertest::kMonsterTable);
        world = battletest::addWorld(runEmptyScene());
    }
    // The order matters: the world leaves the scene, one frame runs without it, and only then are
    // the pools emptied and the engine taken down.
    void TearDown() override {
        world->removeFromParent();
        stepFrames(1);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }
    Monster* spawn(int id, engine::Vec2 pos) {
        // The pool hands out a common base type; the cast gives null for an id whose class is not
        // a Monster, and the tests stop on that.
        auto* monster =
            dynamic_cast<Monster*>(MonsterPool::getInstance()->acquireObject(GameConfig::getInstance()->getMonster(id)));
        if (!monster) return nullptr;
        world->addEnemy(monster);
        monster->setPosition(pos);
        world->getMonsterLayer()->addChild(monster, 10);
        monster->start();
        return monster;
    }
    TestWorld* world = nullptr;
};

TEST_F(MonsterInWorld, ADeathIsReportedToTheWorldOnce) {
    Monster* monster = spawn(monstertest::kPlain, engine::Vec2(360, 900));
    ASSERT_NE(monster, nullptr);
    BulletInfo info;
    info.bulletType = BulletInfo::TypeNormal;
    info.camp = 1;
    info.attack = 60;
    info.file = "game/bullets/bulletNormal.png";
    BulletBase* bullet = BulletPool::getInstance()->acquireObject(info);
    ASSERT_NE(bullet, nullptr);
    bullet->setAttNum(60);
    world->getLogicLayer()->addChild(bullet);
    monster->defense(bullet);
    // 100 hp less 60 leaves 40, so the first hit must report no kill; the second 60 is more than
    // what is left and ends it.
    EXPECT_EQ(world->monstersKilled, 0);
    monster->defense(bullet);
    monster->defense(bullet);  // a dead monster dies once
    stepFrames(1);

    EXPECT_EQ(world->monstersKilled, 1);
    EXPECT_EQ(world->monstersShot, 1);
    EXPECT_EQ(world->tasksReported(TaskMonsterNum), 1);
    ASSERT_EQ(world->tasksReported(TaskHitMonster), 1);
    for (const auto& report : world->tasks) {
        if (report.taskID == TaskHitMonster) {
            EXPECT_EQ(report.args, std::vector<int>{monstertest::kPlain});
        }
    }
    EXPECT_TRUE(world->isRemoved(monster));
    // the damage number went to the world's effect layer
    EXPECT_FALSE(world->getEffectLayer()->getChildren().empty());
}

TEST_F(MonsterInWorld, AMonsterSlippingPastTheBottomWithoutACatJustLeaves) {
    world->rolePosition = engine::Vec2(360, 80);
    Monster* monster = spawn(monstertest::kPlain, engine::Vec2(360, 5));
    ASSERT_NE(monster, nullptr);
    // Ten frames at 100 per second move it about 16.7 down, from y 5 to about -11.7, which is
    // below the bottom edge.
    stepFrames(10);
    // no cat in this world: the monster just leaves
    EXPECT_TRUE(world->isRemoved(monster));
    EXPECT_EQ(world->monstersKilled, 0);
}

}  // namespace
