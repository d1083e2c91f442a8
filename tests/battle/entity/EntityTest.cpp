/*
 * Exercises what entities share: hit points and the health bar, the attack test, life observers,
 * the end of life, movement and angle helpers, and finally an entity that flies at a point and
 * dies on its hit. Most tests walk a table of cases and build new entities for each row. Entities
 * come from create() autoreleased, so a test either holds them in a RefPtr or adds them to a node
 * before frames are stepped. The fixture resets the pools and the battle world around each test,
 * but a test that changes the enemy speed factor has to restore it itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleFixture.h"
#include "battle/entity/CollisionEntity.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"

using namespace battletest;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The derived class adds nothing; it gives these tests a suite name of their own on top of the
// pool fixture.
class EntityTest : public PoolTest {};

// Records the order of the life calls it receives.
class Watcher : public ObjectLifeDelegate {
public:
    void onBorn() override {}
    // A count rather than a flag, so that an observer told twice shows up as 2.
    void onDead() override { ++deaths; }
    int deaths = 0;
};

// Moves by its speed on the engine clock, as enemies do.
class Mover : public Dummy {
public:
    static Mover* create() { return engine::createAutoreleased<Mover>(); }
    // Without scheduleUpdate() the engine would not call update() and the entity would stand
    // still.
    void start() override { scheduleUpdate(); }
    // The factor scales the time step, not the speed, so it slows acceleration too: distance
    // gained from acceleration shrinks with the square of the factor.
    void update(float dt) override { updatePos(dt * GameGlobal::getInstance()->getEnemySpeedFactor()); }
};

}  // namespace

TEST_F(EntityTest, DamageAndHealingAgainstMaxBlood) {
    struct Case {
        int maxHp, hp, damage, expected;
    };
    // Healing is negative damage: 90 + 50 is cut to 100. In the last two rows the plain int result
    // would overflow: 5 + 2147483647 must end at the maximum of 10, and -5 - 2147483647 must stop
    // at the smallest int, written as a subtraction because 2147483648 does not fit an int
    // literal.
    const Case cases[] = {
        {100, 100, 30, 70},
        {100, 20, 50, -30},       // no lower clamp
        {100, 90, -50, 100},      // healing stops at max blood
        {100, 100, 0, 100},
        {10, 5, -2147483647, 10}, // a huge heal does not overflow
        {10, -5, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        RefPtr<Dummy> e = Dummy::create();
        e->initBlood(c.maxHp, false, Vec2());
        // Set after initBlood(), which takes only the maximum, so that a row can start below full
        // or even below zero.
        e->setiHP(c.hp);
        e->attackedBy(c.damage);
        EXPECT_EQ(e->getiHP(), c.expected) << c.maxHp << " " << c.hp << " " << c.damage;
    }

    RefPtr<Dummy> target = Dummy::create(), from = Dummy::create();
    target->initBlood(100, false, Vec2());
    from->setAttNum(7);
    // The call returns 0 although the target loses the attacker's 7 points.
    EXPECT_EQ(target->attackedBy(from.get(), 0), 0);
    EXPECT_EQ(target->getiHP(), 93);  // a damage below 1 is the attacker's att num
    target->attackedBy(from.get(), 20);
    // 93 - 20: a damage of 1 or more is used as given, and the attacker's 7 is not added to it.
    EXPECT_EQ(target->getiHP(), 73);
}

TEST_F(EntityTest, HealthBarAppearsOnFirstDamage) {
    RefPtr<Dummy> e = Dummy::create();
    e->initBlood(50, true, Vec2(0, 40));
    engine::ui::LoadingBar* bar = e->getHealthBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(e->getHealthBarBackground(), nullptr);
    // The higher order is drawn later, so the bar covers its background.
    EXPECT_EQ(bar->getLocalZOrder(), 100);
    EXPECT_EQ(e->getHealthBarBackground()->getLocalZOrder(), 99);
    EXPECT_EQ(bar->getPosition(), Vec2(0, 40));
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
    EXPECT_FALSE(e->getisBloodShowing());

    e->attackedBy(10);
    EXPECT_TRUE(e->getisBloodShowing());
    // 40 of 50 points are left, which is 80 percent.
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.f);

    // a second initBlood keeps the one bar and fills it again
    e->initBlood(20, true, Vec2(0, 40));
    EXPECT_EQ(e->getHealthBar(), bar);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);

    RefPtr<Dummy> hidden = Dummy::create();
    hidden->initBlood(50, false, Vec2());
    EXPECT_EQ(hidden->getHealthBar(), nullptr);
    EXPECT_EQ(hidden->getChildrenCount(), 0u);

    // no hit points at all: an empty bar, not a division by zero
    engine::LogCapture log;
    // With a maximum of 0 the share would be 0 / 0, which is not a number in floating point and
    // would compare unequal to 0. The log capture is opened first so that it sees messages from
    // both calls.
    RefPtr<Dummy> none = Dummy::create();
    none->initBlood(0, true, Vec2());
    none->freshBlood(0);
    EXPECT_FLOAT_EQ(none->getHealthBar()->getPercent(), 0.f);
    EXPECT_FALSE(log.contains("not a number"));
}

TEST_F(EntityTest, AttackNeedsActiveSidesAndNonEmptyRectangles) {
    struct Case {
        const char* what;
        bool hasTarget, attackerActive, targetActive;
        Rect act, def;
        bool hit;
    };
    const Rect box(-10, -10, 20, 20);
    // Each missing row spoils exactly one condition of the first row, so a failure points at the
    // condition that is not respected.
    const Case cases[] = {
        {"overlap", true, true, true, box, box, true},
        {"no target", false, true, true, box, box, false},
        {"attacker inactive", true, false, true, box, box, false},
        {"target inactive", true, true, false, box, box, false},
        {"empty act rect", true, true, true, Rect(-10, -10, 0, 20), box, false},
        {"empty def rect", true, true, true, box, Rect(-10, -10, 20, 0), false},
    };
    for (const Case& c : cases) {
        RefPtr<Dummy> a = Dummy::create(), t = Dummy::create();
        a->setisActiveCol(c.attackerActive);
        t->setisActiveCol(c.targetActive);
        // An attack uses the attacker's act rectangle and the target's def rectangle, so only
        // these two are set.
        a->setActRect(c.act);
        t->setDefRect(c.def);
        std::vector<std::string> order;
        EXPECT_EQ(a->attack(c.hasTarget ? t.get() : nullptr), c.hit) << c.what;
        // A hit calls defense() on the target and attacking() on the attacker, once each; a miss
        // calls neither.
        EXPECT_EQ(t->calls, c.hit ? std::vector<std::string>{"defense"} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(a->calls, c.hit ? std::vector<std::string>{"attacking"} : std::vector<std::string>{}) << c.what;
    }
}

TEST_F(EntityTest, AttackUsesWorldPositionsAndBothAngles) {
    engine::Scene* scene = runEmptyScene();
    auto* layer = engine::Node::create();
    // The bullet stays at the origin of a shifted layer, so its local position is (0, 0) while the
    // monster's is (100, 0). Comparing local positions would miss the first hit.
    layer->setPosition(100, 0);
    scene->addChild(layer);
    Dummy* bullet = Dummy::create();
    Dummy* monster = Dummy::create();
    layer->addChild(bullet);
    scene->addChild(monster);
    bullet->setisActiveCol(true);
    monster->setisActiveCol(true);
    // Rectangles are given relative to their entity: the bullet covers 2 points to each side and
    // 20 up and down, the monster's bar 30 to each side and 5 up and down.
    bullet->setActRect(Rect(-2, -20, 4, 40));
    monster->setDefRect(Rect(-30, -5, 60, 10));

    // the bullet sits at world (100, 0); the monster's bar lies across it
    monster->setPosition(100, 0);
    EXPECT_TRUE(bullet->attack(monster));
    // moved 25 to the side: the long bar still covers the bullet...
    monster->setPosition(125, 0);
    EXPECT_TRUE(bullet->attack(monster));
    // ...until the bar is turned upright, and then the turned bullet reaches it
    monster->setDefAngle(90);
    EXPECT_FALSE(bullet->attack(monster));
    bullet->setActAngle(90);
    EXPECT_TRUE(bullet->attack(monster));
    // the node's own rotation is not the rectangles' rotation
    bullet->setActAngle(0);
    bullet->setRotation(90);
    EXPECT_FALSE(bullet->attack(monster));
}

TEST_F(EntityTest, LifeObserversHearOfTheDeathOnceAndOnlyWhileAlive) {
    RefPtr<MonsterBase> shooter = MonsterPool::getInstance()->acquireObject(MonsterInfo{});
    MonsterInfo info;
    info.type = MonsterInfo::TypeNormal;
    shooter = MonsterPool::getInstance()->acquireObject(info);
    ASSERT_TRUE(shooter);

    Watcher watcher;
    auto gone = std::make_unique<Watcher>();
    shooter->addLifeObserver(&watcher);
    shooter->addLifeObserver(&watcher);  // once only
    shooter->addLifeObserver(gone.get());
    // Null is ignored and the repeated watcher is not added again, which leaves the watcher and
    // the soon freed observer: 2.
    shooter->addLifeObserver(nullptr);
    EXPECT_EQ(shooter->getLifeObserverCount(), 2u);
    gone.reset();  // an observer freed before the death is skipped

    // a bullet that died and was handed out again must not die with its old shooter
    BulletInfo key;
    key.bulletType = BulletInfo::TypeNormal;
    key.camp = 2;
    RefPtr<BulletBase> oldShot = BulletPool::getInstance()->acquireObject(key);
    RefPtr<BulletBase> liveShot = BulletPool::getInstance()->acquireObject(key);
    shooter->addLifeObserver(oldShot.get());
    shooter->addLifeObserver(liveShot.get());
    // oldShot is registered with the shooter, dies, and starts a new life through init(). It is
    // made active again so that a wrong kill by the shooter's death would show as inactive. The
    // RefPtr keeps the object itself alive throughout.
    oldShot->toDestory();
    oldShot->init(key);  // as the pool would do on its next life
    oldShot->setisActiveCol(true);

    shooter->toDestory();
    EXPECT_EQ(watcher.deaths, 1);
    EXPECT_EQ(shooter->getLifeObserverCount(), 0u);
    EXPECT_TRUE(oldShot->getisActiveCol());   // left alone
    EXPECT_FALSE(liveShot->getisActiveCol()); // died with its shooter

    RefPtr<Dummy> plain = Dummy::create();
    Watcher removed;
    plain->addLifeObserver(&removed);
    plain->remvoeLifeObserver(&removed);
    EXPECT_EQ(plain->getLifeObserverCount(), 0u);
}

TEST_F(EntityTest, EndOfLifeWithAndWithoutABattle) {
    engine::Scene* scene = runEmptyScene();
    struct Case {
        const char* what;
        bool battleWithLists;
        bool queued;
    };
    const Case cases[] = {{"battle", true, true}, {"no battle", false, false}};
    for (const Case& c : cases) {
        TestWorld* battle = TestWorld::create();
        scene->addChild(battle);
        // The removal list is found through GameGlobal, not through the parent. In the second row
        // the entity is still a child of a TestWorld, yet that world's list must stay empty.
        GameGlobal::getInstance()->setBattleWorld(c.battleWithLists ? battle : nullptr);
        Dummy* e = Dummy::create();
        battle->addChild(e);
        e->setisActiveCol(true);
        // The running action and the scheduled callback give toDestory() something to stop; both
        // are checked below.
        e->runAction(engine::MoveBy::create(1.f, Vec2(100, 0)));
        e->schedule([](float) {}, 0.f, "tick");
        e->toDestory();
        // The raw pointer can still be read after the entity has left its parent because no frame
        // has ended since create(), so the autorelease reference remains.
        EXPECT_EQ(e->getParent(), nullptr) << c.what;
        EXPECT_FALSE(e->isVisible()) << c.what;
        EXPECT_FALSE(e->getisActiveCol()) << c.what;
        EXPECT_EQ(e->getNumberOfRunningActions(), 0u) << c.what;
        EXPECT_FALSE(e->isScheduled("tick")) << c.what;
        EXPECT_EQ(battle->removal.size(), c.queued ? 1u : 0u) << c.what;
        stepFrames(1);  // nothing dangles when the frame ends
        battle->removal.clear();
        battle->removeFromParent();
    }

    // destoryNow never uses the removal list
    TestWorld* battle = TestWorld::create();
    scene->addChild(battle);
    GameGlobal::getInstance()->setBattleWorld(battle);
    Dummy* e = Dummy::create();
    battle->addChild(e);
    e->destoryNow();
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_TRUE(battle->removal.empty());
    stepFrames(1);
}

TEST_F(EntityTest, MovementRunsOnTheEngineClockAndTheEnemySpeedFactor) {
    engine::Scene* scene = runEmptyScene();
    struct Case {
        float factor;
        Vec2 speed, accelerate;
    };
    // Full speed, slowed time, and acceleration alone. The slowed row travels 60 * 0.3 = 18 points
    // to the right and 36 down in its 60 frames.
    const Case cases[] = {{1.f, {60, -120}, {0, 0}}, {0.3f, {60, -120}, {0, 0}}, {1.f, {0, 0}, {0, -60}}};
    for (const Case& c : cases) {
        GameGlobal::getInstance()->setEnemySpeedFactor(c.factor);
        Mover* m = Mover::create();
        scene->addChild(m);
        m->setPosition(360, 1000);
        m->setSpeed(c.speed);
        m->setAccelerate(c.accelerate);
        m->start();
        const int n = 60;
        const float dt = 1.f / 60.f;
        stepFrames(n, dt);
        // explicit Euler: the accumulated speed grows before each step
        const float t = dt * c.factor;
        // Speed grows before each step, so step k moves by k times the first gain, and 1 + 2 + ...
        // + n is n(n + 1) / 2. In the last row this gives -60 * 1830 / 3600 = -30.5 points, where
        // the continuous formula would give -30, far outside the tolerance.
        const Vec2 expected = Vec2(360, 1000) + c.speed * (t * n) + c.accelerate * (t * t * n * (n + 1) / 2.f);
        EXPECT_NEAR(m->getPositionX(), expected.x, 1e-2) << c.factor;
        EXPECT_NEAR(m->getPositionY(), expected.y, 1e-2) << c.factor;
        EXPECT_EQ(m->getCurrentSpeed(), m->getCurrentAccSpeed() + c.speed);
        m->removeFromParent();
    }
    // The factor lives in a singleton that outlasts the test, and TearDown resets only the battle
    // world. The loop uses EXPECT checks, which do not return early, so this is reached after a
    // mismatch too.
    GameGlobal::getInstance()->setEnemySpeedFactor(1.f);
}

TEST_F(EntityTest, Angles) {
    struct Heading {
        Vec2 v;
        float degrees;
    };
    // Headings are measured clockwise from straight up, with left as -90 rather than 270. A zero
    // speed has no direction and yields 90.
    const Heading headings[] = {{{0, 1}, 0}, {{1, 1}, 45}, {{1, 0}, 90}, {{0, -1}, 180}, {{-1, 0}, -90}, {{0, 0}, 90}};
    for (const Heading& h : headings) EXPECT_NEAR(Entity::speedToAngle(h.v), h.degrees, 1e-4) << h.v.x << "," << h.v.y;

    struct Turn {
        Vec2 c, p;
        float degrees;
        Vec2 expected;
    };
    // Here a positive angle turns counterclockwise, unlike the headings above. In the second row
    // the offset (0, 10) becomes (-10, 0), so the point lands on (0, 10).
    const Turn turns[] = {{{0, 0}, {1, 0}, 90, {0, 1}}, {{10, 10}, {10, 20}, 90, {0, 10}},
                          {{0, 0}, {1, 0}, -90, {0, -1}}, {{5, 5}, {7, 5}, 180, {3, 5}}};
    for (const Turn& t : turns) {
        const Vec2 r = Entity::rotateAngle(t.c, t.p, t.degrees);
        EXPECT_NEAR(r.x, t.expected.x, 1e-5);
        EXPECT_NEAR(r.y, t.expected.y, 1e-5);
    }
}

TEST_F(EntityTest, CollisionEntityHomesInAndDiesOnItsHit) {
    engine::Scene* scene = runEmptyScene();
    CollisionEntity* c = CollisionEntity::create(CollisionInfo{25, Vec2(360, 100)});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getMyType(), ObjType::Collision);
    EXPECT_EQ(c->getAttNum(), 25);
    scene->addChild(c);
    c->setPosition(360, 900);
    c->start();
    EXPECT_TRUE(c->getisActiveCol());
    EXPECT_EQ(c->getActRect(), Rect(-50, -50, 100, 100));
    stepFrames(30);  // half a second at 800 points per second
    // It starts at 900 and falls 800 * 0.5 = 400 points towards the target at y = 100.
    EXPECT_NEAR(c->getPositionY(), 500, 1e-2);
    EXPECT_NEAR(c->getPositionX(), 360, 1e-3);

    Dummy* role = Dummy::create();
    scene->addChild(role);
    // The role's rectangle spans y from 440 to 480, and the homing entity at 500 reaches down to
    // 450, so they overlap.
    role->setPosition(360, 460);
    role->setisActiveCol(true);
    role->setDefRect(Rect(-20, -20, 40, 40));
    c->defense(role);  // being hit changes nothing
    EXPECT_TRUE(c->getisActiveCol());
    // A hit ends the attacker as well: it leaves the scene and stops colliding, while the role
    // only records the hit.
    EXPECT_TRUE(c->attack(role));
    EXPECT_EQ(role->calls, std::vector<std::string>{"defense"});
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_FALSE(c->getisActiveCol());
    stepFrames(1);
}
