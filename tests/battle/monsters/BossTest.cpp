// The boss in a small test world: its come-in, its actions and their
// choice, its shield, ice and death, and the rules behind them.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleSetup.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bullets/BulletIce.h"
#include "battle/monsters/AIAction.h"
#include "battle/monsters/AttackAIAction.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/DefenseAIAction.h"
#include "battle/monsters/MonsterTestSupport.h"

namespace {

using battletest::TestWorld;

// 150: a boss of level 8 with all three attack styles; 151: one without
// attacks; 152: a level-1 boss that only throws bombs.
const char* kBossTable =
    "<m>"
    "<object id=\"150\" name=\"boss\" type=\"101\" level=\"8\" hp=\"900\" file=\"boss_1\" speed=\"0,-40\" "
    "accelerate=\"0,0\" attnum=\"14\" attType=\"1\" shotInterval=\"0.5\" mskill=\"0\">"
    "<attack attType=\"1\" attStyle=\"2\" bulletNum=\"3\" shotInterval=\"2.3\"/>"
    "<attack attType=\"3\" attStyle=\"1\" bulletNum=\"2\" shotInterval=\"3.3\"/>"
    "<attack attType=\"2\" attStyle=\"3\" bulletNum=\"1\" shotInterval=\"6\"/>"
    "</object>"
    "<object id=\"151\" name=\"calm\" type=\"101\" level=\"1\" hp=\"500\" file=\"boss_2\" speed=\"0,0\" "
    "accelerate=\"0,0\" attnum=\"10\" attType=\"1\" shotInterval=\"1\" mskill=\"0\"/>"
    "<object id=\"152\" name=\"bomber\" type=\"101\" level=\"1\" hp=\"500\" file=\"boss_3\" speed=\"0,0\" "
    "accelerate=\"0,0\" attnum=\"10\" attType=\"1\" shotInterval=\"0.4\" mskill=\"0\">"
    "<attack attType=\"3\" attStyle=\"1\" bulletNum=\"2\" shotInterval=\"1\"/>"
    "</object>"
    "</m>";

// Puts a boss into a fresh test world and drives it frame by frame. The engine comes up first in
// SetUp() and goes down last in TearDown(). The spawning helpers report a failure through EXPECT
// and then return null, so a test has to ASSERT the pointer before it uses it.
class BossTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The table has to be loaded before the first spawn(), which looks its monster id up in
        // it.
        battletest::setUpBattleData(kBossTable);
        world = battletest::addWorld(runEmptyScene());
        // The listener captures this fixture while the manager is a singleton that outlives it, so
        // TearDown() has to take the listener away again.
        EffectManager::getInstance()->setArmedListener(
            [this](IceEffect effect, const engine::Vec2&, engine::Node*) { armed.push_back(effect); });
    }
    // The world leaves the scene and one frame runs before the pools are cleared, so that nothing
    // in the scene still uses a pooled object. The speed factor lives in a singleton: without the
    // reset, a test that slows the enemies would slow the tests after it too.
    void TearDown() override {
        EffectManager::getInstance()->setArmedListener(nullptr);
        world->removeFromParent();
        stepFrames(1);
        GameGlobal::getInstance()->setEnemySpeedFactor(1.f);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }
    // Does by hand what a battle does to bring in a boss: take it from the pool, enter it among
    // the enemies, place it, parent it and start it last. Once start() has run the boss no longer
    // stands at pos but above it, so a test that needs a fixed place has to set the position
    // again.
    Boss* spawn(int id, engine::Vec2 pos = {360, 1000}) {
        auto* boss = dynamic_cast<Boss*>(MonsterPool::getInstance()->acquireObject(GameConfig::getInstance()->getMonster(id)));
        EXPECT_NE(boss, nullptr) << "the pool makes a Boss for type 101";
        if (!boss) return nullptr;
        world->addEnemy(boss);
        boss->setPosition(pos);
        world->getMonsterLayer()->addChild(boss, 10);
        boss->start();
        return boss;
    }
    // Spawned and slid into view: fighting.
    Boss* fighting(int id) {
        Boss* boss = spawn(id);
        if (!boss) return nullptr;
        // Five frames more than the come-in lasts at 60 frames a second, so that rounding in the
        // summed frame times cannot leave the boss one step short of fighting.
        stepFrames(static_cast<int>(Boss::kComeInTime * 60) + 5);
        EXPECT_EQ(boss->getState(), BossStatus::BossFight);
        return boss;
    }
    // The bullet is parented but given no position, since the tests pass it to defense()
    // themselves and need no collision. The weapon id matters only where a kill is reported.
    BulletBase* bullet(BulletInfo::BulletType type, int attack, int weaponID = 1) {
        BulletInfo info;
        info.bulletType = type;
        info.camp = 1;
        info.attack = attack;
        info.weaponID = weaponID;
        info.file = "game/bullets/bulletNormal.png";
        BulletBase* b = BulletPool::getInstance()->acquireObject(info);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->setAttNum(attack);
        world->getLogicLayer()->addChild(b, 1);
        return b;
    }
    // Tests compare this with a count taken just before an attack, so bullets already in flight do
    // not disturb the result.
    size_t monsterBullets() const { return world->monsterBullets.size(); }

    // Belongs to the scene it was added to, so it is not deleted here and must not be used once
    // TearDown() has removed it.
    TestWorld* world = nullptr;
    std::vector<IceEffect> armed;
};

// --- rules -----------------------------------------------------------------

TEST(BossRules, IntervalsShortenWithTheLevelDownToTheirBounds) {
    // Both intervals lose 0.1 s a level and stop at a lower bound. Level 19 gives 3.0 - 1.9 = 1.1
    // and 10.0 - 1.9 = 8.1. At level 25 the attack would come to 0.5 and is held at 1.0, while the
    // defence, at 7.5, reaches its bound of 5.0 only at level 50.
    struct Case {
        int level;
        float attack, defence;
    } cases[] = {{0, 3.0f, 10.0f}, {5, 2.5f, 9.5f}, {19, 1.1f, 8.1f}, {25, 1.0f, 7.5f}, {50, 1.0f, 5.0f}, {90, 1.0f, 5.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Boss::attackIntervalFor(c.level), c.attack, 1e-5) << "level " << c.level;
        EXPECT_NEAR(Boss::defenseIntervalFor(c.level), c.defence, 1e-5) << "level " << c.level;
    }
}

TEST(BossRules, TheRepeatShotFanWidensEveryFourLevels) {
    // The number of shots is 2 plus a quarter of the level, rounded down, and they split the width
    // of 720 into equal gaps. Level 3 still has two shots at 240 and 480; level 8 has four, 720 /
    // 5 = 144 apart.
    struct Case {
        int level;
        std::vector<float> xs;
    } cases[] = {{0, {240, 480}}, {3, {240, 480}}, {4, {180, 360, 540}}, {8, {144, 288, 432, 576}},
                 {12, {120, 240, 360, 480, 600}}};
    for (const Case& c : cases) EXPECT_EQ(RepeatShotAIAction::shotXsFor(c.level), c.xs) << "level " << c.level;
}

TEST(BossRules, AFreeMoveLeansTowardsTheCat) {
    // Distances under 100 count as level with the cat and leave an even chance. From there on a
    // tenth of the distance is added: 250 gives 50 + 25 = 75 and -250 gives 25. The result is not
    // clamped, so 600 gives 110 and -600 gives -10.
    struct Case {
        float dx;
        int percent;
    } cases[] = {{0, 50}, {99, 50}, {-99, 50}, {100, 60}, {250, 75}, {600, 110}, {-250, 25}, {-600, -10}};
    for (const Case& c : cases) EXPECT_EQ(FreeMoveAIAction::rightChance(c.dx), c.percent) << "dx " << c.dx;
}

TEST(BossRules, AReversedMoveSwapsUpWithDownAndLeftWithRight) {
    // The flags are bits in two pairs, 1 with 2 and 4 with 8. Each pair is swapped by itself, so a
    // diagonal 1 | 8 turns into 2 | 4, and no movement stays no movement.
    struct Case {
        int flags, reversed;
    } cases[] = {{0, 0}, {1, 2}, {2, 1}, {4, 8}, {8, 4}, {1 | 8, 2 | 4}, {2 | 4, 1 | 8}};
    for (const Case& c : cases) EXPECT_EQ(Boss::reverseMoveDir(c.flags), c.reversed) << c.flags;
}

// The weights of the eligible actions are summed into rising bounds, the draw is wrapped into the
// total, and the first bound above it wins. Each choice changes the weights, so the calls below
// depend on their order.
TEST(BossRules, TheWeightedChoiceGrowsEveryEligibleWeight) {
    WaitAIAction a, b, cooling;
    // After init() the weights stand at 1, which the bounds below start from.
    for (AIAction* x : {static_cast<AIAction*>(&a), static_cast<AIAction*>(&b), static_cast<AIAction*>(&cooling)}) x->init();
    cooling.setCooldownLeft(1.f);
    const std::vector<AIAction*> all = {&a, &b, &cooling};
    // bounds 1 and 2: a draw of 0 takes a, 1 takes b, 3 wraps round to b
    EXPECT_EQ(Boss::chooseWeighted(all, 0), &a);
    // The chosen action grows just like the one passed over, so the two stay equally likely from
    // call to call.
    EXPECT_EQ(a.getCurWeight(), 2);
    EXPECT_EQ(b.getCurWeight(), 2);
    EXPECT_EQ(cooling.getCurWeight(), 1) << "a cooling action is not considered";
    // now bounds 2 and 4
    EXPECT_EQ(Boss::chooseWeighted(all, 1), &a);
    EXPECT_EQ(Boss::chooseWeighted(all, 3), &b) << "bounds 3 and 6: a bound must exceed the draw";
    EXPECT_EQ(Boss::chooseWeighted(all, 3), &a) << "bounds 4 and 8";
    EXPECT_EQ(Boss::chooseWeighted(all, 9), &b) << "bounds 5 and 10";
    // The roles are swapped: now a and b cool down and only the third action is eligible. Its
    // weight is still 1, as it was left out so far.
    cooling.setCooldownLeft(0);
    a.setCooldownLeft(5);
    b.setCooldownLeft(5);
    // With a single weight of 1 the total is 1, and 123 wraps to 0, which lies below the only
    // bound.
    EXPECT_EQ(Boss::chooseWeighted(all, 123), &cooling);
    cooling.setCooldownLeft(5);
    EXPECT_EQ(Boss::chooseWeighted(all, 0), nullptr) << "nothing cooled down";
    // With an empty list there is no total to wrap the draw into, so the answer has to be null
    // before any division.
    EXPECT_EQ(Boss::chooseWeighted({}, 0), nullptr);
}

// --- in a world ------------------------------------------------------------

TEST_F(BossTest, ItSlidesIntoViewThenLaunchesItsActions) {
    Boss* boss = spawn(150);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getMyType(), ObjType::Boss);
    EXPECT_EQ(boss->getState(), BossStatus::BossComeIn);
    EXPECT_GT(boss->getPositionY(), 1000.f) << "it starts above where it was placed";
    EXPECT_EQ(boss->getBossLevel(), 8);
    EXPECT_TRUE(boss->getisActiveCol());
    // A little over three seconds, after which the slide has to be finished.
    stepFrames(185);
    EXPECT_EQ(boss->getState(), BossStatus::BossFight);
    const float h = boss->getMySize().size.height;
    // The resting height comes from the boss's own size and not from the position given to
    // spawn(). A boss 200 high would rest at 1280 - 100 - 100 = 1080.
    EXPECT_NEAR(boss->getPositionY(), 1280.f - h * 0.5f - 100.f, 1.f);

    std::vector<std::pair<int, std::string>> actions;
    for (AIAction* a : boss->getActions()) actions.emplace_back(a->getID(), a->getName());
    // Waiting and moving come first, then one action for each attack row in table order. The rows
    // have attStyle 2, 1 and 3, which give the ids 5, 4 and 6.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "action--wait"}, {2, "action--freemove"}, {5, "action--repeatshot"}, {4, "action--normal2"}, {6, "action--shield"}};
    EXPECT_EQ(actions, expected);
    // The two shooting actions count as attacks and the shield as defence. Waiting is in none of
    // the three lists, which is why four actions are counted here out of five.
    EXPECT_EQ(boss->getAttackActions().size(), 2u);
    EXPECT_EQ(boss->getDefenseActions().size(), 1u);
    EXPECT_EQ(boss->getFreeActions().size(), 1u);
    // Level 8 takes 0.8 s off each starting interval: 3.0 - 0.8 = 2.2 and 10.0 - 0.8 = 9.2.
    EXPECT_NEAR(boss->getAttIntervalBase(), 2.2f, 1e-5);
    EXPECT_NEAR(boss->getDefIntervalBase(), 9.2f, 1e-5);
    auto* shield = dynamic_cast<ShieldAIAction*>(boss->getDefenseActions()[0]);
    ASSERT_NE(shield, nullptr);
    // Both times equal the shotInterval of 6 in the boss's third attack row.
    EXPECT_FLOAT_EQ(shield->getShieldTime(), 6.f);
    EXPECT_FLOAT_EQ(shield->getCooldown(), 6.f);
}

TEST_F(BossTest, ABossWithoutAttacksOnlyWaitsAndMoves) {
    Boss* boss = fighting(151);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->getAttackActions().empty());
    EXPECT_TRUE(boss->getDefenseActions().empty());
    // Far beyond the longest intervals of 3 and 10 seconds, so an attack or a defence would be due
    // at once if the boss had one.
    boss->setAttTimer(100);
    boss->setDefTimer(100);
    // Ten seconds of free movement, checked after each frame, since a look at the end alone would
    // miss a short trip outside. One unit of slack is allowed at the edges.
    for (int i = 0; i < 600; ++i) {
        stepFrames(1);
        ASSERT_GE(boss->getPositionX(), Boss::kAreaMinX - 1.f);
        ASSERT_LE(boss->getPositionX(), Boss::kAreaMaxX + 1.f);
    }
    EXPECT_EQ(monsterBullets(), 0u);
    EXPECT_FALSE(boss->hasShield());
}

TEST_F(BossTest, ABossPushedOutOfItsAreaIsPutBackAndTurns) {
    Boss* boss = fighting(151);
    ASSERT_NE(boss, nullptr);
    // The boss needs a running direction first, because the turn asked for below is the reverse of
    // it.
    boss->aiMove(Boss::kMoveRight);
    boss->setPosition(engine::Vec2(600, 1000));
    // This call is more than a question: it also moves the boss back to the nearest edge. It
    // returns 1 when x was outside, 3 when both x and y were, and 0 when nothing had to be done.
    EXPECT_EQ(boss->isOutActRange(), 1);
    EXPECT_FLOAT_EQ(boss->getPositionX(), 520.f);
    EXPECT_EQ(boss->getReverseMoveDir(), Boss::kMoveLeft);
    boss->setPosition(engine::Vec2(100, 1500));
    EXPECT_EQ(boss->isOutActRange(), 3);
    EXPECT_EQ(boss->getPosition(), engine::Vec2(200, 1280));
    // Standing exactly on the edge counts as inside, so a second call finds nothing to correct.
    EXPECT_EQ(boss->isOutActRange(), 0);
    // a free move that runs past the edge comes back
    auto* move = dynamic_cast<FreeMoveAIAction*>(boss->getFreeActions()[0]);
    ASSERT_NE(move, nullptr);
    // Five units short of the right edge at 520, so a move to the right crosses it almost at once.
    boss->setPosition(engine::Vec2(515, 1000));
    world->rolePosition = {720, 100};  // far right: the move goes right
    move->changeRun(5.f);
    stepFrames(30);
    EXPECT_LE(boss->getPositionX(), 520.f);
    EXPECT_EQ(boss->getMoveFlags(), Boss::kMoveLeft);
}

TEST_F(BossTest, TheRepeatShotFiresAFanPerVolley) {
    Boss* boss = fighting(150);
    ASSERT_NE(boss, nullptr);
    auto* fan = dynamic_cast<RepeatShotAIAction*>(boss->getAIActionByID(5));
    ASSERT_NE(fan, nullptr);
    const size_t before = monsterBullets();
    // The first volley leaves within this call, before a frame is stepped. The later ones wait for
    // the shot interval.
    boss->aiActionRun(fan);
    EXPECT_EQ(boss->getCurAttackAction(), fan);
    EXPECT_EQ(monsterBullets() - before, 4u) << "level 8: four bullets across";
    EXPECT_EQ(fan->getShotCount(), 1);
    // 35 frames are 0.58 s, which lets exactly one interval of 0.5 s pass: volleys fall at 0, 0.5
    // and 1.0 s.
    stepFrames(35);  // the boss's shot interval is 0.5 s
    EXPECT_EQ(monsterBullets() - before, 8u);
    stepFrames(35);
    EXPECT_EQ(monsterBullets() - before, 12u);
    EXPECT_EQ(fan->getShotCount(), 3);
    // A fourth volley would be due at 1.5 s, and 105 frames reach 1.75 s. The attack row's
    // bulletNum of 3 ends it first.
    stepFrames(35);
    EXPECT_EQ(monsterBullets() - before, 12u) << "three volleys and the attack is over";
    EXPECT_NE(fan->getStatus(), RunStatus::RunRunning);
    for (const auto& b : world->monsterBullets) {
        auto* shot = dynamic_cast<BulletBase*>(b.get());
        ASSERT_NE(shot, nullptr);
        EXPECT_LT(shot->getSpeed().y, 0.f) << "every bullet flies down";
    }
}

TEST_F(BossTest, ABombAttackThrowsAtTheCat) {
    Boss* boss = fighting(152);
    ASSERT_NE(boss, nullptr);
    // The boss's area begins at x 200, so a cat at 100 is on its left however far the boss has
    // drifted.
    world->rolePosition = {100, 100};
    const size_t before = monsterBullets();
    boss->aiActionRun(boss->getAIActionByID(4));
    // The row has a bulletNum of 2, but starting the action throws only one bomb at once.
    ASSERT_EQ(monsterBullets() - before, 1u);
    auto* bomb = dynamic_cast<BulletBase*>(world->monsterBullets.back().get());
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getBulletType(), BulletInfo::TypeBomb);
    EXPECT_LT(bomb->getSpeed().x, 0.f) << "towards the cat on the left";
}

TEST_F(BossTest, AShieldTakesEveryHitUntilItIsOver) {
    Boss* boss = fighting(150);
    ASSERT_NE(boss, nullptr);
    auto* shield = dynamic_cast<ShieldAIAction*>(boss->getAIActionByID(6));
    ASSERT_NE(shield, nullptr);
    boss->aiActionRun(shield);
    ASSERT_TRUE(boss->hasShield());
    // The plate is a child of the boss, so it follows its movement and its position is relative to
    // the boss.
    Entity* plate = dynamic_cast<Entity*>(boss->getChildByName(ShieldAIAction::kShieldName));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), engine::Vec2(0, -40));
    EXPECT_NE(std::find_if(world->enemies.begin(), world->enemies.end(), [plate](const auto& e) { return e.get() == plate; }),
              world->enemies.end())
        << "the shield is among the enemies";
    const int hp = boss->getiHP();
    // The hits go straight to the boss, past the plate, so it is the boss itself that has to
    // refuse them while the shield is up.
    boss->defense(bullet(BulletInfo::TypeNormal, 50));
    boss->defense(bullet(BulletInfo::TypeIce, 50));
    AOEInfo area;
    area.attNum = 80;
    area.size = engine::Size(720, 1280);
    AOEEntity* blast = AOEEntity::create(area);
    world->getLogicLayer()->addChild(blast);
    boss->defense(blast);
    EXPECT_EQ(boss->getiHP(), hp) << "no bullet or area effect gets through";
    EXPECT_EQ(boss->getState(), BossStatus::BossFight) << "no freeze through the shield";

    // The shield lasts 6 s, and ten frames are added for its end to be handled.
    stepFrames(6 * 60 + 10);
    EXPECT_FALSE(boss->hasShield());
    EXPECT_EQ(shield->getStatus(), RunStatus::RunReady);
    // The cooldown of 6 s begins when the shield ends, not when it is raised. Ten frames take off
    // less than 0.2 s, so more than 5 s must be left.
    EXPECT_GT(shield->getCooldownLeft(), 5.f);
    EXPECT_LT(boss->getDefTimer(), 1.f) << "the defence timer starts again";
    boss->defense(bullet(BulletInfo::TypeNormal, 50));
    EXPECT_EQ(boss->getiHP(), hp - 50);
}

TEST_F(BossTest, IceFreezesTheBossDropsItsAttacksAndRebuildsThemWhenItBreaks) {
    Boss* boss = fighting(150);
    ASSERT_NE(boss, nullptr);
    boss->defense(bullet(BulletInfo::TypeIce, 10));
    EXPECT_EQ(boss->getState(), BossStatus::BossFrozen);
    // A frozen boss has no attack action to choose, so it cannot shoot out of the ice.
    EXPECT_TRUE(boss->getAttackActions().empty());
    EXPECT_EQ(std::count(armed.begin(), armed.end(), IceEffect::IceFull), 1);
    const float first = boss->getSlowndownTime();
    // Some of the freeze runs off first, so that a renewed time can be told from one that was left
    // alone.
    stepFrames(10);
    boss->defense(bullet(BulletInfo::TypeIce, 10));
    EXPECT_EQ(std::count(armed.begin(), armed.end(), IceEffect::IceFull), 1) << "the block is not played again";
    EXPECT_NEAR(boss->getSlowndownTime(), first, 1e-4) << "the time is renewed";
    // The renewed time runs out, and two more seconds leave room for the ice to break before the
    // fight goes on.
    stepFrames(static_cast<int>(first * 60) + 120);
    EXPECT_EQ(boss->getState(), BossStatus::BossFight);
    // The lists are built a second time here. If the old entries were kept, the counts would come
    // out doubled.
    EXPECT_EQ(boss->getAttackActions().size(), 2u) << "the attacks come back, once each";
    EXPECT_EQ(boss->getDefenseActions().size(), 1u);
    EXPECT_EQ(boss->getFreeActions().size(), 1u);
}

TEST_F(BossTest, ADeadBossReportsItsKillerShakesAndLeaves) {
    Boss* boss = fighting(150);
    ASSERT_NE(boss, nullptr);
    const int before = world->screenShakes;
    // 10000 damage against 900 hit points kills at one blow, and weapon 3 differs from the
    // helper's default of 1, so the report must carry the id of this bullet.
    boss->defense(bullet(BulletInfo::TypeNormal, 10000, 3));
    EXPECT_EQ(boss->getState(), BossStatus::BossDying);
    EXPECT_FALSE(boss->getisActiveCol());
    // Without actions the dying boss can neither move nor shoot while it shakes.
    EXPECT_TRUE(boss->getActions().empty());
    EXPECT_EQ(world->screenShakes, before + 1);
    EXPECT_EQ(world->monstersShot, 1);
    ASSERT_EQ(world->tasksReported(TaskWeaponKill), 1);
    const auto it = std::find_if(world->tasks.begin(), world->tasks.end(),
                                 [](const TestWorld::TaskReport& r) { return r.taskID == TaskWeaponKill; });
    EXPECT_EQ(it->args, std::vector<int>{3});
    // A second kill would count the boss and report its task twice, so hits in the dying state are
    // dropped.
    boss->defense(bullet(BulletInfo::TypeNormal, 10));
    EXPECT_EQ(world->monstersShot, 1) << "a dying boss takes no more hits";
    EXPECT_FALSE(world->isRemoved(boss));
    stepFrames(75);
    EXPECT_TRUE(world->isRemoved(boss)) << "gone after the shake and a tenth of a second";
}

TEST_F(BossTest, ALaserTicksAQuarterOfItsAttackAfterAQuarterSecond) {
    Boss* boss = fighting(151);
    ASSERT_NE(boss, nullptr);
    BulletBase* laser = bullet(BulletInfo::TypeLaser, 40);
    const int hp = boss->getiHP();
    boss->defense(laser);  // arms the timer
    // Fourteen frames are 0.233 s, just short of the first tick. The laser is passed in again
    // after each frame, as a beam resting on the boss would be.
    for (int i = 0; i < 14; ++i) {
        stepFrames(1);
        boss->defense(laser);
    }
    EXPECT_EQ(boss->getiHP(), hp) << "not before 0.25 s";
    // Sixteen frames make 0.267 s, and the tick takes 40 / 4 = 10.
    for (int i = 0; i < 2; ++i) {
        stepFrames(1);
        boss->defense(laser);
    }
    EXPECT_EQ(boss->getiHP(), hp - 10);
    // 50 frames are 0.83 s, less than the second that separates later ticks.
    for (int i = 0; i < 50; ++i) {
        stepFrames(1);
        boss->defense(laser);
    }
    EXPECT_EQ(boss->getiHP(), hp - 10) << "then once a second";
}

TEST_F(BossTest, TheFightRunsOnTheEnemyClock) {
    Boss* boss = fighting(150);
    ASSERT_NE(boss, nullptr);
    GameGlobal::getInstance()->setEnemySpeedFactor(0.3f);
    const float timer = boss->getDefTimer();
    // One second of frames adds only 0.3 s to the timer. Each frame adds 0.005, so the tolerance
    // covers four frames.
    stepFrames(60);
    EXPECT_NEAR(boss->getDefTimer() - timer, 0.3f, 0.02f);
}

}  // namespace
