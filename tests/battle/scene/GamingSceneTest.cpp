// The battle scene driven headless on the engine clock with real entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/BattleSetup.h"
#include "battle/GamingScene.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/Toast.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/MonsterBase.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/monsters/Meteorite.h"
#include "battle/pets/GameCompanion.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "services/LocaleManager.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Plays battles without a window: a test writes a small level as XML text, starts a GamingScene
// from it on an empty scene, then advances the engine a counted number of frames and reads the
// state, lists and nodes back. Tests that need exact contents skip the level and fill the scene's
// lists by hand. Scripted entities replace the real fighters where a result must be predictable,
// while the boss, meteorite and pet are the game's own. g_hits points at the running fixture's hit
// log between SetUp and TearDown and is null otherwise, so the recorders test it before writing.
std::vector<std::string>* g_hits = nullptr;

// Moves down at its speed, dies when its hit points run out and counts as shot.
class TestMonster : public MonsterBase {
public:
    // Returns the base type rather than TestMonster because its address goes into MonsterPool's
    // class table under "Monster".
    static MonsterBase* create(const MonsterInfo& info) { return createAutoreleased<TestMonster>(info); }
    void start() override {
        setisActiveCol(true);
        setDefRect(Rect(-40, -40, 80, 80));
        setActRect(Rect(-40, -40, 80, 80));
        // Scaling the time step by the global factor slows the fall during a freeze: at 0.3 a
        // speed of 100 covers 30 units a second.
        schedule([this](float dt) { updatePos(dt * GameGlobal::getInstance()->getEnemySpeedFactor()); }, 0.f, "move");
    }
    // The shot counter rises before toDestory and on this path alone, so a monster that crashes
    // into the role leaves without counting as shot. With 20 hit points and test bullets of attack
    // 10, the second hit brings it below 1.
    void defense(Entity* attacker) override {
        attackedBy(attacker, 0);
        if (getiHP() < 1) {
            if (GamingScene* s = GameGlobal::getInstance()->getGamingScene()) s->setMonsterShot(s->getMonsterShot() + 1);
            toDestory();
        }
    }
    void attacking(Entity*) override { toDestory(); }  // crashes into the role
};

// Records every hit it takes as "attacker>defender".
class Recorder : public Entity {
public:
    static Recorder* create(ObjType type, const std::string& name) {
        Recorder* r = createAutoreleased<Recorder>();
        r->setMyType(type);
        r->setName(name);
        r->setisActiveCol(true);
        r->setActRect(Rect(-10, -10, 20, 20));
        r->setDefRect(Rect(-10, -10, 20, 20));
        r->setAttNum(1);
        return r;
    }
    void start() override {}
    // Nothing is subtracted and nobody is destroyed, so one update can log an entity's hits
    // against several lists in a row.
    void defense(Entity* attacker) override {
        if (g_hits) g_hits->push_back(attacker->getName() + ">" + getName());
    }
    // Left empty so that the attacker outlives its hit: the same "pb" must still meet the enemy,
    // the monster bullet and the bubble within one update.
    void attacking(Entity*) override {}
};

// A bullet that ends its life when it hits.
class TestBullet : public Recorder {
public:
    // Hides Recorder::create and leaves the name unset, as these bullets are told apart by list
    // and pointer. The attack is a parameter because it decides how many hits a monster takes, 10
    // against 20 hit points meaning two.
    static TestBullet* create(int attack) {
        TestBullet* b = createAutoreleased<TestBullet>();
        b->setMyType(ObjType::Bullet);
        b->setisActiveCol(true);
        b->setActRect(Rect(-10, -10, 20, 20));
        b->setDefRect(Rect(-10, -10, 20, 20));
        b->setAttNum(attack);
        return b;
    }
    void attacking(Entity*) override { toDestory(); }
};

// The ids are what wave() refers to, and the type decides which class is made and whether the
// monster counts towards the win. Only the plain one has a speed, 100 downwards, and its attack of
// 1000 makes a single crash fatal to the role. The others stand still unless their class moves
// them.
const char* kMonsters =
    "<m>"
    "<object id=\"1\" name=\"plain\" type=\"1\" level=\"1\" hp=\"20\" speed=\"0,-100\" attnum=\"1000\"/>"
    "<object id=\"3\" name=\"rock\" type=\"3\" level=\"1\" hp=\"20\" speed=\"0,0\" attnum=\"1\"/>"
    "<object id=\"4\" name=\"bubble\" type=\"4\" level=\"1\" hp=\"20\" speed=\"0,0\" attnum=\"1\"/>"
    "<object id=\"5\" name=\"egg\" type=\"5\" level=\"1\" hp=\"20\" speed=\"0,0\" attnum=\"0\"/>"
    "<object id=\"6\" name=\"hostage\" type=\"6\" level=\"1\" hp=\"10\" file=\"monster_hostage\" "
    "speed=\"0,0\" attnum=\"0\"/>"
    "<object id=\"101\" name=\"boss\" type=\"101\" level=\"1\" hp=\"900\" file=\"boss_1\" speed=\"0,0\" "
    "attnum=\"10\"/>"
    "</m>";

// Tasks go inside object_0 next to the map, while waves are its siblings. With both arguments
// empty the level is still well formed but has nothing to release.
std::string level(const std::string& waves, const std::string& tasks = "") {
    return "<tollgate><object_0 mapID=\"1\" type=\"0\">" + tasks + "</object_0>" + waves + "</tollgate>";
}

// The delay is the wait after this wave before the next one, not before its own release: the first
// wave comes out on the first frame whatever its delay. The position is an "x,y" pair although the
// attribute is called startPosX.
std::string wave(int index, int monster, float delay, const char* pos = "360,1000") {
    return "<object index=\"" + std::to_string(index) + "\" monsterID=\"" + std::to_string(monster) +
           "\" nextDelay=\"" + std::to_string(delay) + "\" startPosX=\"" + pos + "\"/>";
}

class GamingSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearPools();
        // the game's classes for every kind; the plain monster is the
        // scripted one below, which the scripted fights shoot down with
        // plain test bullets
        registerMonsterClasses();
        // Has to follow registerMonsterClasses, since the later registration under "Monster" is
        // the one these tests rely on.
        MonsterPool::getInstance()->registerClass("Monster", &TestMonster::create);
        GameConfig* config = GameConfig::getInstance();
        // Reset comes before the loads, so the tests see the experience table and the seven
        // monsters above rather than what an earlier test left in the shared config.
        config->resetForTesting();
        config->loadExp();
        config->loadMonstersFromText(kMonsters);
        scene = runEmptyScene();
        g_hits = &hits;
    }
    void TearDown() override {
        // Cleared first, so that an entity going down with the battle cannot write into a log that
        // is about to disappear with the fixture.
        g_hits = nullptr;
        // The pointer is null here when a test built no battle, like the star test, or took its
        // battles down itself, like the state test. The battle goes before the pools are emptied.
        battletest::removeBattleScene(battle);
        clearPools();
        EngineTest::TearDown();
    }
    // Runs before and after a test because the pools are singletons: pooled objects would
    // otherwise carry over from one test to the next.
    static void clearPools() {
        MonsterPool::getInstance()->removeAllObjects();
        MonsterPool::getInstance()->clearReleaseList();
        BulletPool::getInstance()->clearReleaseList();
        BonusPool::getInstance()->removeAllObjects();
    }
    // Gives a battle in which no level was started, for tests that set states and fill lists
    // themselves. The scene graph holds the node, and the battle member follows the newest one.
    GamingScene* makeBattle() {
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        return battle;
    }
    // The level text must be loaded before startGame, which works from the shared config. A text
    // that fails to load is reported but does not stop the test, so the expectations after it may
    // fail as well.
    GamingScene* start(const std::string& xml) {
        EXPECT_TRUE(GameConfig::getInstance()->loadTollgateFromText(xml));
        makeBattle()->startGame(1, 1);
        return battle;
    }
    // Needs a battle made beforehand, as the pointer is not checked. Bubbles are kept in a list of
    // their own and are not included.
    size_t enemies() const { return battle->getEnemyList().size(); }

    Scene* scene = nullptr;
    GamingScene* battle = nullptr;
    std::vector<std::string> hits;
};

TEST_F(GamingSceneTest, BuildsLayersAndWidgetsAndStartsPlaying) {
    // Set up before the battle is built, so that complaints about missing widgets made during
    // construction are caught.
    LogCapture logs;
    start(level(wave(1, 1, 1.f)));
    EXPECT_EQ(battle->getName(), "GameFight");
    for (auto [name, z] : std::vector<std::pair<const char*, int>>{{"gameAlertLayer", 4}, {"monsterLayer", 5},
                                                                   {"roleControl", 6}, {"ItemManager", 8},
                                                                   {"gamelogicLayer", 10}, {"gameEffectLayer", 11},
                                                                   {"gamebg", 2}}) {
        Node* child = battle->getChildByName(name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->getLocalZOrder(), z) << name;
    }
    EXPECT_FALSE(logs.contains("missing")) << logs.text();
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    EXPECT_EQ(GameGlobal::getInstance()->getGameState(), GameState::Playing);
    EXPECT_EQ(GameGlobal::getInstance()->getGamingScene(), battle);
    ASSERT_NE(battle->getRole(), nullptr);
    EXPECT_EQ(battle->getRoleSideList().size(), 1u);
    // No frame has run yet, so this number comes from the level's waves and not from monsters on
    // the field.
    EXPECT_EQ(battle->getMonsterCount(), 1);
    EXPECT_EQ(battle->getTotalGameObjNum(), 1);
}

TEST_F(GamingSceneTest, ANextDelayOfZeroReleasesOnTheFollowingFrame) {
    start(level(wave(1, 1, 0.f) + wave(2, 1, 0.f) + wave(3, 1, 5.f)));
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i) {
        stepFrames(1);
        counts.push_back(enemies());
    }
    // A zero delay still releases one wave per frame: wave 1 on the first, wave 2 on the second,
    // wave 3 on the third. The fourth frame finds the queue empty, which leaves wave 3's delay of
    // 5 untouched in the timer.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 3}));
    // an empty queue stops the spawn clock
    EXPECT_DOUBLE_EQ(battle->getSpawnTimer(), 5.0);
}

TEST_F(GamingSceneTest, FreezeRunsTheSpawnClockAtThreeTenths) {
    start(level(wave(1, 1, 0.3f) + wave(2, 1, 0.3f)));
    stepFrames(1);
    ASSERT_EQ(enemies(), 1u);
    // Set once the first wave is out, so the whole wait of 0.3 s runs slowed. A frame then adds
    // 0.3 / 60 = 0.005 s and the wait takes 60 frames instead of 18. The checks at 50 and 64
    // frames stay clear of that edge, so rounding cannot tip them.
    GameGlobal::getInstance()->setEnemySpeedFactor(0.3f);
    stepFrames(50);  // 0.25 s of spawn clock
    EXPECT_EQ(enemies(), 1u);
    stepFrames(14);  // 0.32 s
    EXPECT_EQ(enemies(), 2u);
}

TEST_F(GamingSceneTest, SpawningWaitsWhileMoreThanTwelveEnemiesLive) {
    start(level(wave(1, 1, 0.f)));
    // These never join a layer and are not monsters by type: the limit goes by the length of the
    // enemy list, and 13 is over 12. The list's own references keep them alive.
    for (int i = 0; i < 13; ++i) battle->addEnemy(Recorder::create(ObjType::Collision, "c"));
    stepFrames(3);
    EXPECT_EQ(battle->getWaveQueueSize(), 1u);
    // one leaves: twelve is not more than twelve
    Entity* first = battle->getEnemyList().front();
    battle->addToRemovalList(first);
    // Two frames, so that the removal and the release may fall in different ones.
    stepFrames(2);
    EXPECT_EQ(battle->getWaveQueueSize(), 0u);
}

TEST_F(GamingSceneTest, StateChangesRefuseTheOtherEnding) {
    struct Case {
        std::vector<GameState> path;
        GameState request;
        GameState expected;
    };
    using S = GameState;
    // The states in path are entered one after another, then request is made and expected is what
    // must remain. Once either delay has begun, the opposite outcome is refused both as a delay
    // and as a final state, so a role dying during the win delay cannot turn the win into a loss.
    const Case cases[] = {
        {{S::Playing, S::WinDelay}, S::LoseDelay, S::WinDelay},
        {{S::Playing, S::WinDelay}, S::Lose, S::WinDelay},
        {{S::Playing, S::LoseDelay}, S::WinDelay, S::LoseDelay},
        {{S::Playing, S::LoseDelay}, S::Win, S::LoseDelay},
        {{S::Playing, S::Paused}, S::Playing, S::Playing},
        {{S::Playing}, S::SkillOffer, S::Playing},  // nothing offered
        {{S::Playing}, S::LoseDelay, S::LoseDelay},
    };
    for (const Case& c : cases) {
        // A fresh battle for each row, because an ending reached in one row would refuse the
        // changes of the next.
        GamingScene* b = makeBattle();
        for (GameState s : c.path) b->changeState(s);
        b->changeState(c.request);
        EXPECT_EQ(b->getGameState(), c.expected) << static_cast<int>(c.request);
        EXPECT_EQ(GameGlobal::getInstance()->getGameState(), c.expected);
        b->removeFromParent();
        // The node has just left the scene, so TearDown must not be handed the old pointer.
        battle = nullptr;
    }
}

TEST_F(GamingSceneTest, StarCountKeepsItsPrecision) {
    struct Case {
        const char* what;
        int hp, maxHp, task;
        bool has;
        // current counts upwards: seconds used for the time task, hostages lost for the hostage
        // task. With a limit of 100, a current of 85 therefore means 15 s left.
        int limit, current, shot, store, stars;
    };
    // Three stars, less one for each mark missed. Without a task, 95 % health misses and 96 %
    // passes, while 9 of 10 shot misses and 19 of 20 passes; with nothing to shoot that mark is
    // met. The time task moves the health edge to between 90 % and 91 %, and the hostage task
    // leaves health out, as 80 % still earns three. The ratios need real division: 96 / 100 in
    // integers would be 0.
    const Case cases[] = {
        {"95 % and 9 of 10 fall below both", 95, 100, 0, false, 0, 0, 9, 10, 1},
        {"full and all shot", 100, 100, 0, false, 0, 0, 10, 10, 3},
        {"full, 9 of 10", 100, 100, 0, false, 0, 0, 9, 10, 2},
        {"96 % and 19 of 20", 96, 100, 0, false, 0, 0, 19, 20, 3},
        {"no counted monsters", 100, 100, 0, false, 0, 0, 0, 0, 3},
        {"time: 90 % falls below 0.9", 90, 100, 10, true, 100, 10, 0, 0, 2},
        {"time: 90 % and 10 s of 100 left", 90, 100, 10, true, 100, 90, 0, 0, 1},
        {"time: 91 % and 15 s of 100 left", 91, 100, 10, true, 100, 85, 0, 0, 3},
        {"time: no condition", 10, 100, 10, false, 0, 0, 0, 0, 3},
        {"hostage: nothing lost", 80, 100, 12, true, 2, 0, 0, 0, 3},
        {"hostage: one lost", 100, 100, 12, true, 2, 1, 0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamingScene::calculateStar(c.hp, c.maxHp, c.task, c.has, c.limit, c.current, c.shot, c.store),
                  c.stars)
            << c.what;
}

TEST_F(GamingSceneTest, AttackPassesRunInTheirOrder) {
    GamingScene* b = makeBattle();
    b->changeState(GameState::Playing);
    // An empty wave queue with a count of zero counts as won, so one outstanding monster keeps the
    // battle in Playing during the update.
    b->setMonsterCount(1);
    b->addMonsterBullet(Recorder::create(ObjType::Bullet, "mb"));
    b->addRoleSide(Recorder::create(ObjType::Role, "r"));
    b->addEnemy(Recorder::create(ObjType::Monster, "e"));
    b->addBubble(Recorder::create(ObjType::Bubble, "bu"));
    b->addPlayerBullet(Recorder::create(ObjType::Bullet, "pb"));
    b->addBonus(Recorder::create(ObjType::Bonus, "bo"));
    // On one layer and at the same point, the 20 by 20 boxes all overlap. Every pair that is
    // tested therefore hits, and the log shows nothing but the order of the passes.
    for (Entity* e : {b->getMonsterBulletList()[0].get(), b->getRoleSideList()[0].get(), b->getEnemyList()[0].get(),
                      b->getBubbleList()[0].get(), b->getPlayerBulletList()[0].get(), b->getBonusList()[0].get()})
        b->getLogicLayer()->addChild(e);
    // Called directly instead of stepping frames, so that exactly one round of passes is logged.
    b->gameUpdate(1.f / 60);
    EXPECT_EQ(hits, (std::vector<std::string>{"mb>r", "e>bu", "e>r", "pb>e", "pb>mb", "pb>bu", "bo>r"}));
}

TEST_F(GamingSceneTest, RemovalStepRoutesByTypeAndCountsOnlyRealMonsters) {
    start(level(wave(1, 1, 0.f) + wave(2, 3, 0.f) + wave(3, 1, 9.f)));
    stepFrames(3);
    ASSERT_EQ(enemies(), 3u);
    // Three enemies stand on the field but the count is 2, as the rock of type 3 was never part of
    // it.
    ASSERT_EQ(battle->getMonsterCount(), 2);
    GameCompanion* pet = GameCompanion::create();
    battle->getLogicLayer()->addChild(pet);
    battle->addPet(pet);
    // The list keeps the order of release, so index 0 is wave 1's plain monster and index 1 is
    // wave 2's rock.
    Entity* plain = battle->getEnemyList()[0];
    Entity* rock = battle->getEnemyList()[1];
    ASSERT_NE(dynamic_cast<Meteorite*>(rock), nullptr);
    pet->setTarget(plain);
    TestBullet* bullet = TestBullet::create(1);
    battle->getLogicLayer()->addChild(bullet, 0);
    battle->addPlayerBullet(bullet);
    // Out of reach of every box, so the bullet can leave by its own toDestory and not through a
    // hit.
    bullet->setPosition(Vec2(-500, -500));  // far from everything
    plain->toDestory();
    rock->toDestory();
    bullet->toDestory();
    stepFrames(1);
    EXPECT_EQ(enemies(), 1u);
    EXPECT_TRUE(battle->getPlayerBulletList().empty());
    EXPECT_TRUE(battle->getRemovalList().empty());
    EXPECT_EQ(battle->getMonsterCount(), 1);  // the meteorite did not count
    // The third monster is still alive, yet the pet is not handed it in the same frame: removing
    // the target just clears it.
    EXPECT_EQ(pet->getTarget(), nullptr);
}

TEST_F(GamingSceneTest, ThePetIsGivenTheLowestMonsterButNeverAHostage) {
    // a hostage lower down than the plain monster: the pet takes the monster
    start(level(wave(1, 6, 0.f, "300,400") + wave(2, 1, 0.f, "360,600") + wave(3, 1, 9.f)));
    // Two frames release only the first two waves, so the search below finds a single plain
    // monster. The third comes out on the next frame at y 1000, too high to be the lowest.
    stepFrames(2);
    GameCompanion* pet = GameCompanion::create();
    pet->setPosition(Vec2(310, 300));
    battle->getLogicLayer()->addChild(pet);
    battle->addPet(pet);
    Entity* hostage = nullptr;
    Entity* plain = nullptr;
    for (const auto& e : battle->getEnemyList()) {
        auto* m = dynamic_cast<MonsterBase*>(e.get());
        if (!m) continue;
        if (m->getMonsterType() == MonsterInfo::TypeHostage) hostage = m;
        if (m->getMonsterType() == MonsterInfo::TypeNormal) plain = m;
    }
    ASSERT_NE(hostage, nullptr);
    ASSERT_NE(plain, nullptr);
    // Makes sure the hostage really is the lower of the two; otherwise the pet's choice would
    // prove nothing.
    ASSERT_LT(hostage->getWorldPosition().y, plain->getWorldPosition().y);
    stepFrames(1);
    EXPECT_EQ(pet->getTarget(), plain);
}

TEST_F(GamingSceneTest, FindEntityAreaIsStrictAndSkipsTheCentre) {
    GamingScene* b = makeBattle();
    Entity* centre = Recorder::create(ObjType::Monster, "c");
    Entity* near = Recorder::create(ObjType::Monster, "n");
    Entity* edge = Recorder::create(ObjType::Monster, "edge");
    Entity* other = Recorder::create(ObjType::Collision, "o");
    near->setPosition(Vec2(50, 0));
    edge->setPosition(Vec2(100, 0));
    // Each goes on the monster layer for its position and into the enemy list, which is what the
    // search goes through. Of the four, "edge" lies at exactly 100 and is out, "o" shares the
    // centre's place but has the wrong type, and the centre leaves itself out, so "n" at 50
    // remains.
    for (Entity* e : {centre, near, edge, other}) {
        b->getMonsterLayer()->addChild(e);
        b->addEnemy(e);
    }
    EXPECT_EQ(b->findEntityArea(centre, 100.f, ObjType::Monster), std::vector<Entity*>{near});
    EXPECT_TRUE(b->findEntityArea(nullptr, 100.f, ObjType::Monster).empty());
}

TEST_F(GamingSceneTest, EmptyLevelGoesToWinDelayOnTheFirstFrame) {
    start(level(""));
    stepFrames(1);
    EXPECT_EQ(battle->getGameState(), GameState::WinDelay);
    EXPECT_EQ(battle->getChildByName("roleControl"), nullptr);
}

TEST_F(GamingSceneTest, ScriptedBattleIsWonWithBulletsHittingMonsters) {
    start(level(wave(1, 1, 0.5f) + wave(2, 1, 0.5f)));
    int frames = 0;
    // The cap of 600 frames, about ten seconds, ends the loop when the battle never leaves
    // Playing, and the assertion after it then reports the failure.
    while (battle->getGameState() == GameState::Playing && frames++ < 600) {
        // the player's gun: a bullet on every monster each frame
        for (const auto& e : std::vector<RefPtr<Entity>>(battle->getEnemyList())) {
            TestBullet* b = TestBullet::create(10);
            b->setPosition(e->getPosition());
            battle->getLogicLayer()->addChild(b);
            battle->addPlayerBullet(b);
        }
        stepFrames(1);
    }
    ASSERT_EQ(battle->getGameState(), GameState::WinDelay);
    EXPECT_EQ(battle->getMonsterShot(), 2);
    stepFrames(140);  // 2.3 s
    ASSERT_EQ(battle->getGameState(), GameState::Win);
    auto* over = dynamic_cast<GameOverBaseLayer*>(battle->getChildByName("gameover_layer"));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getOverType(), TollgateSettlement::SettlementWin);
    // The role was never hit and 2 of 2 monsters were shot, so neither mark is missed.
    EXPECT_EQ(over->getSettlement().star, 3);
    EXPECT_EQ(GameGlobal::getInstance()->getGamingScene(), nullptr);
}

TEST_F(GamingSceneTest, ScriptedBattleIsLostWhenAMonsterReachesTheRole) {
    // Straight above the role, falling 100 a second from y 400. The 400 frames are 6.7 s, enough
    // for the fall and the delay before the lose layer opens.
    start(level(wave(1, 1, 0.f, "360,400")));
    stepFrames(400);
    ASSERT_EQ(battle->getGameState(), GameState::Lose);
    auto* over = dynamic_cast<GameOverBaseLayer*>(battle->getChildByName("gameover_layer"));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getOverType(), TollgateSettlement::SettlementLose);
    EXPECT_EQ(over->getSettlement().failReason, 0);
}

// "Hurry up" is a picture with words: the plain one is Chinese, en_US's English.
TEST_F(GamingSceneTest, TheCountdownsWordsAreInTheGamesLanguage) {
    for (const char* language : {"", "en_US"}) {
        SCOPED_TRACE(language);
        LocaleManager::getInstance()->setLocaleLanguage(language);
        start(level(wave(1, 1, 100.f, "360,1200"), "<task taskid=\"10\" taskarg1=\"3\"/>"));
        stepFrames(2, 1.f);
        // Put back before the first assertion, because a failing ASSERT leaves the test at once
        // and the language would stay set for the tests that follow.
        LocaleManager::getInstance()->setLocaleLanguage("");
        auto* words = dynamic_cast<Sprite*>(battle->getAlertLayer()->getChildByName("game_restalert_final"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getFileName(),
                  std::string(*language ? "en_US/" : "") + "game/animation/gamefight/game_restalert_final.png");
    }
}

TEST_F(GamingSceneTest, TimeLimitLosesWithReasonTen) {
    // The long delay and high start keep other endings away: the living monster prevents a win,
    // and in the four seconds played it falls 400 at most, to y 800, so it does not reach the
    // role.
    start(level(wave(1, 1, 100.f, "360,1200"), "<task taskid=\"10\" taskarg1=\"3\"/>"));
    ASSERT_EQ(battle->getGameOverInfos().count(GameOverDelegate::OverTime), 1u);
    stepFrames(2, 1.f);
    // two seconds left: the countdown pictures show
    EXPECT_NE(battle->getAlertLayer()->getChildByName("game_restalert_circle"), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    stepFrames(2, 1.f);
    EXPECT_EQ(battle->getGameState(), GameState::LoseDelay);
    EXPECT_EQ(battle->getLoseReason(), 10);
    EXPECT_EQ(battle->getAlertLayer()->getChildByName("game_restalert_circle"), nullptr);
}

}  // namespace

namespace {

// Tests the root as well as what lies below it, and gives null for a null root.
Node* findNamed(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findChildRecursive(name);
}

TEST_F(GamingSceneTest, LowHealthWarnsUntilHealed) {
    start(level(wave(1, 1, 1.f)));
    battle->roleHitted(20, 100);
    stepFrames(2);
    EXPECT_NE(findNamed(battle, EffectManager::kHeroHpScreenName), nullptr) << "a fifth of the hit points warns";
    battle->roleHitted(15, 100);
    stepFrames(2);
    int screens = 0;
    // Walks the whole tree instead of using findNamed, which stops at the first match and would
    // not notice a second warning. It is a std::function because the lambda has to call itself.
    std::function<void(Node*)> count = [&](Node* n) {
        screens += n->getName() == EffectManager::kHeroHpScreenName;
        for (Node* c : n->getChildren()) count(c);
    };
    count(battle);
    EXPECT_EQ(screens, 1) << "the warning does not double";
    battle->roleHitted(60, 100);
    stepFrames(2);
    EXPECT_EQ(findNamed(battle, EffectManager::kHeroHpScreenName), nullptr) << "healed: the warning stops";
}

// The red frame sits on the effect layer, under the pause and game-over
// layers but seen through them: it goes with the pause and the end.
TEST_F(GamingSceneTest, TheLowHealthFrameNeitherShowsThroughThePauseNorTheEnd) {
    start(level(wave(1, 1, 100.f, "360,1200")));
    battle->roleHitted(10, 100);
    stepFrames(2);
    Node* warning = findNamed(battle, EffectManager::kHeroHpScreenName);
    ASSERT_NE(warning, nullptr);
    battle->changeState(GameState::Paused);
    EXPECT_FALSE(warning->isVisible()) << "paused";
    battle->changeState(GameState::Playing);
    EXPECT_TRUE(warning->isVisible()) << "played on: still low";

    battle->roleDead();
    stepFrames(150);
    ASSERT_EQ(battle->getGameState(), GameState::Lose);
    ASSERT_NE(battle->getChildByName("gameover_layer"), nullptr);
    // Searched for by name, since the pointer taken earlier may no longer be valid once the
    // warning has been removed.
    EXPECT_EQ(findNamed(battle, EffectManager::kHeroHpScreenName), nullptr) << "the lose layer is open";
}

TEST_F(GamingSceneTest, TheEndOfABattleClearsTheCombo) {
    start(level(""));  // nothing to fight: won after the delay
    // Set after the start, so that the zero found below can only come from the battle's course and
    // not from its setup. The 150 frames outlast the win delay.
    Toast::comboCount = 7;
    stepFrames(150);
    ASSERT_EQ(battle->getGameState(), GameState::Win);
    EXPECT_EQ(Toast::comboCount, 0);
}

TEST_F(GamingSceneTest, AMeteoriteIsWarnedOfWhenItEnters) {
    std::vector<EffectType> played;
    EffectManager::getInstance()->setPlayListener([&](EffectType type, const Vec2&, Node*) { played.push_back(type); });
    start(level(wave(1, 3, 1.f)));
    stepFrames(2);
    // The listener writes into a local vector through a reference, and the manager is shared, so
    // it has to be taken off before this test returns.
    EffectManager::getInstance()->setPlayListener(nullptr);
    EXPECT_NE(std::find(played.begin(), played.end(), EffectType::Warning), played.end());
}

TEST_F(GamingSceneTest, OnlyPlainWaveAndBossMonstersCountTowardsTheWin) {
    start(level(wave(1, 1, 0.f, "100,1200") + wave(2, 3, 0.f, "250,1200") + wave(3, 4, 0.f, "400,1000") +
                wave(4, 5, 0.f, "550,900") + wave(5, 6, 9.f, "650,800")));
    EXPECT_EQ(battle->getMonsterCount(), 1);
    // Five waves with one release per frame need five frames; the sixth is spare.
    stepFrames(6);
    EXPECT_EQ(enemies(), 4u);
    EXPECT_EQ(battle->getBubbleList().size(), 1u);
    // the special kinds leave without lowering the count
    for (const auto& e : std::vector<RefPtr<Entity>>(battle->getEnemyList()))
        if (dynamic_cast<TestMonster*>(e.get()) == nullptr) e->toDestory();
    // The loop above goes through the enemy list and cannot reach the bubble. The plain monster is
    // left alive, so the count stays at 1 and the battle goes on.
    battle->getBubbleList().front()->toDestory();
    stepFrames(1);
    EXPECT_EQ(battle->getMonsterCount(), 1);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
}

TEST_F(GamingSceneTest, AMonsterTypeThatMakesNoClassIsLoggedAndDoesNotHoldUpTheWin) {
    MonsterPool::getInstance()->registerClass("Monster", nullptr);
    LogCapture logs;
    start(level(wave(1, 1, 0.f) + wave(2, 1, 0.f)));
    // Counted from the level before anything is made. A monster that cannot be made has to be
    // taken off again, or the count would stay at 2 and the win would never come.
    EXPECT_EQ(battle->getMonsterCount(), 2);
    stepFrames(3);
    EXPECT_TRUE(logs.contains("no monster class \"Monster\"")) << logs.text();
    EXPECT_TRUE(logs.contains("could not be made; skipped")) << logs.text();
    EXPECT_EQ(enemies(), 0u);
    EXPECT_EQ(battle->getGameState(), GameState::WinDelay);
}

// The boss stands at the top once it has come in; its bar floats over its
// head at y 1200 and must neither hide under the top band's widgets nor be
// too small to follow, wherever along its sideways area the boss moves.
TEST_F(GamingSceneTest, ABossBarStaysClearOfTheTopBandAndIsWideEnoughToFollow) {
    // the bar's pictures as the loading scene leaves them
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/GamingLayer/battle_frames.plist");
    start(level(wave(1, 101, 0.f)));
    // Turns the entrance time into frames at 60 a second, with ten more so that the boss has
    // surely passed into its fighting state.
    stepFrames(static_cast<int>(Boss::kComeInTime * 60) + 10);
    ASSERT_EQ(enemies(), 1u);
    auto* boss = dynamic_cast<Boss*>(battle->getEnemyList().front().get());
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->getState(), BossStatus::BossFight);
    ASSERT_NE(boss->getHealthBar(), nullptr);
    ASSERT_NE(boss->getHealthBarBackground(), nullptr);

    // Carries the node's own rectangle through all its parents, scale included, so that boxes from
    // the boss and from the layout can be compared in one space.
    auto worldBox = [](const Node* node) {
        return node->getNodeToWorldTransform().applyRect(Rect(Vec2(), node->getContentSize()));
    };
    Node* band = ui::LayoutLoader::seekNodeByName(battle, "Panel_1");
    Node* pause = ui::LayoutLoader::seekNodeByName(battle, "Button_pause");
    ASSERT_NE(band, nullptr);
    ASSERT_NE(pause, nullptr);
    std::vector<std::pair<std::string, Rect>> hud = {{"Panel_1", worldBox(band)}, {"Button_pause", worldBox(pause)}};
    for (const auto& child : band->getChildren())
        hud.emplace_back(child->getName().empty() ? "the band's picture" : child->getName(), worldBox(child));
    // Two entries were put in by hand, so at least five must come from the band's children.
    // Without this the overlap loop could pass merely because there was little to compare with.
    ASSERT_GE(hud.size(), 7u) << "the band's bars, their backgrounds and the progress icon";

    const Rect screen(0, 0, 720, 1280);
    // Both ends of the boss's sideways range and the middle of the 720 wide screen: the ends are
    // where a wide bar could leave the screen or slide under a corner widget.
    for (float x : {Boss::kAreaMinX, 360.f, Boss::kAreaMaxX}) {
        boss->setPositionX(x);
        for (const Node* bar : {static_cast<const Node*>(boss->getHealthBar()),
                                static_cast<const Node*>(boss->getHealthBarBackground())}) {
            const Rect box = worldBox(bar);
            EXPECT_GE(box.getMinX(), screen.getMinX()) << "x " << x;
            EXPECT_LE(box.getMaxX(), screen.getMaxX()) << "x " << x;
            EXPECT_LE(box.getMaxY(), screen.getMaxY()) << "x " << x;
            for (const auto& [name, widget] : hud)
                EXPECT_FALSE(box.intersectsRect(widget))
                    << "the boss bar at x " << x << " (" << box.getMinX() << ", " << box.getMinY() << ", "
                    << box.size.width << " x " << box.size.height << ") lies under " << name;
        }
        const Rect bar = worldBox(boss->getHealthBar());
        EXPECT_GE(bar.size.width, 160.f) << "a boss's bar reads across a long fight";
        EXPECT_GE(bar.size.height, 12.f);
        // The screen is 1280 high, so the head stands at 1280 - 100 = 1180 and the bar's middle at
        // 1180 + 20 = 1200.
        EXPECT_NEAR(bar.getMidY(), 1200.f, 2.f) << "20 above the boss's head, which stands 100 under the top";
    }
}

}  // namespace
