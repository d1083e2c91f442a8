// The battle's frame under load: 12 enemies, 400 player bullets and 100
// monster bullets in flight. Nothing hits, as in most frames, so the shapes
// stay the same from one iteration to the next.
//
// BM_GameUpdate: one GamingScene::gameUpdate of a started battle holding
// them in its lists (spawn step, monsters aiming at the role, every attack
// pass, removal step, pool housekeeping, game-over check). No rendering.
//
// BM_BattleFrame: one whole frame of a boss fight at full load, as the
// director runs it without drawing: every entity's own update (11 monsters
// and the boss with its shield from the monster pool, 400 player bullets,
// 100 monster bullets, the role), then the battle's update with its attack
// passes and removal step. Goal: median <= 0.25 ms on one core.
//
// BM_BulletsFrame: the bullets' own share, outside the scene: every bullet
// flies one step, then each attack pair is tested one by one through
// Entity::attack (monster bullets against the role, player bullets against
// the enemies and against the monster bullets).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/Entity.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/DefenseAIAction.h"
#include "battle/monsters/MonsterBase.h"
#include "battle/monsters/MonsterClasses.h"
#include "data/GameConfig.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class StillEnemy : public Entity {
public:
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

// A monster that stays where it is put.
class StillMonster : public MonsterBase {
public:
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

struct Field {
    std::vector<RefPtr<Entity>> enemies, roleSide, playerBullets, monsterBullets;
};

void startDirector() {
    Director::destroyInstance();
    FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    GameGlobal::getInstance()->setGamingScene(nullptr);
    registerBulletClasses();
}

void stopDirector() {
    GameGlobal::getInstance()->setGamingScene(nullptr);
    Director::destroyInstance();
    BulletPool::getInstance()->removeAllObjects();
    BulletPool::getInstance()->clearReleaseList();
    MonsterPool::getInstance()->removeAllObjects();
    MonsterPool::getInstance()->clearReleaseList();
    BonusPool::getInstance()->removeAllObjects();
}

// 400 player bullets low in the field, 100 monster bullets high above them,
// started, on the layer; the lists get them through add.
template <class Add>
void makeBullets(Node* layer, Field& field, Add add) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(40, 680), yLow(150, 600), yHigh(1000, 1120);
    auto make = [&](int camp, float y, std::vector<RefPtr<Entity>>& list) {
        BulletInfo info;
        info.bulletType = BulletInfo::TypeNormal;
        info.camp = camp;
        info.attack = 10;
        info.file = "game/bullets/bulletNormal.png";
        BulletBase* b = BulletPool::getInstance()->acquireObject(info);
        b->setPosition(Vec2(x(rng), y));
        layer->addChild(b);
        b->start();
        b->setSpeed(Vec2(0, 0.001f));  // moves, but stays in the field
        list.emplace_back(b);
        add(camp, b);
    };
    for (int i = 0; i < 400; ++i) make(1, yLow(rng), field.playerBullets);
    for (int i = 0; i < 100; ++i) make(2, yHigh(rng), field.monsterBullets);
}

// A started battle of level 1-1 on a running scene, after its first frame.
GamingScene* startBattle() {
    Director* director = Director::getInstance();
    Scene* scene = GamingScene::createScene();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    auto* battle = static_cast<GamingScene*>(scene->getChildByName("GameFight"));
    battle->startGame(1, 1);
    return battle;
}

// The bullets of makeBullets on the battle's logic layer and in its lists.
void addBullets(GamingScene* battle, Field& field) {
    makeBullets(battle->getLogicLayer(), field, [&](int camp, Entity* b) {
        if (camp == 1)
            battle->addPlayerBullet(b);
        else
            battle->addMonsterBullet(b);
    });
}

// What the battle's lists hold after the run, and whether it still plays.
void countBattle(benchmark::State& state, const GamingScene* battle) {
    state.counters["enemies"] = static_cast<double>(battle->getEnemyList().size());
    state.counters["playerBullets"] = static_cast<double>(battle->getPlayerBulletList().size());
    state.counters["monsterBullets"] = static_cast<double>(battle->getMonsterBulletList().size());
    state.counters["playing"] = battle->getGameState() == GameState::Playing ? 1 : 0;
}

void BM_GameUpdate(benchmark::State& state) {
    startDirector();
    GameConfig* config = GameConfig::getInstance();
    config->resetForTesting();
    config->loadExp();
    // a level without waves: the monsters below are placed by hand
    config->loadTollgateFromText("<tollgate><object_0 mapID=\"1\" type=\"0\"></object_0></tollgate>");
    GamingScene* battle = startBattle();

    Field field;
    for (int i = 0; i < 12; ++i) {
        MonsterInfo info;
        info.type = MonsterInfo::TypeNormal;
        info.hp = 100;
        RefPtr<StillMonster> m = createAutoreleased<StillMonster>(info);
        m->setPosition(Vec2(60.f * i + 30, 1250));
        m->setDefRect(Rect(-40, -40, 80, 80));
        m->setActRect(Rect(-40, -40, 80, 80));
        m->setisActiveCol(true);
        battle->getMonsterLayer()->addChild(m.get());
        battle->addEnemy(m.get());
        field.enemies.emplace_back(m.get());
    }
    battle->setMonsterCount(12);
    addBullets(battle, field);

    for (auto _ : state) battle->gameUpdate(1.f / 60);
    countBattle(state, battle);
    field = Field();
    stopDirector();
}

void BM_BattleFrame(benchmark::State& state) {
    startDirector();
    registerMonsterClasses();
    GameConfig* config = GameConfig::getInstance();
    config->resetForTesting();
    config->loadExp();
    // still monsters that never shoot, and a boss whose only action is a
    // shield that outlasts the run
    config->loadMonstersFromText(
        "<m><object id=\"1\" name=\"m\" type=\"1\" level=\"1\" hp=\"100\" file=\"monster_blob\" speed=\"0,0\" "
        "accelerate=\"0,0\" attnum=\"5\" attType=\"1\" shotInterval=\"1\" mskill=\"0\"/>"
        "<object id=\"2\" name=\"b\" type=\"101\" level=\"1\" hp=\"900\" file=\"boss_1\" speed=\"0,0\" "
        "accelerate=\"0,0\" attnum=\"14\" attType=\"1\" shotInterval=\"1\" mskill=\"0\">"
        "<attack attType=\"2\" attStyle=\"3\" bulletNum=\"1\" shotInterval=\"100000\"/></object></m>");
    config->loadTollgateFromText("<tollgate><object_0 mapID=\"1\" type=\"0\"></object_0></tollgate>");
    Director* director = Director::getInstance();
    GamingScene* battle = startBattle();

    Field field;
    for (int i = 0; i < 11; ++i) {
        MonsterBase* m = MonsterPool::getInstance()->acquireObject(config->getMonster(1));
        m->setPosition(Vec2(60.f * i + 30, 1250));
        battle->getMonsterLayer()->addChild(m, 10);
        battle->addEnemy(m);
        m->start();
        field.enemies.emplace_back(m);
    }
    auto* boss = static_cast<Boss*>(MonsterPool::getInstance()->acquireObject(config->getMonster(2)));
    boss->setPosition(Vec2(360, 1000));
    battle->getMonsterLayer()->addChild(boss, 20);
    battle->addEnemy(boss);
    boss->start();
    field.enemies.emplace_back(boss);
    battle->setMonsterCount(12);
    // into view and fighting, with the shield up
    for (int i = 0; i < 200 && boss->getState() != BossStatus::BossFight; ++i) director->mainLoop(1.f / 60);
    boss->setDefTimer(1e6f);
    for (int i = 0; i < 60 && !boss->hasShield(); ++i) director->mainLoop(1.f / 60);
    addBullets(battle, field);

    for (auto _ : state) director->mainLoop(1.f / 60);
    countBattle(state, battle);
    state.counters["shield"] = boss->hasShield() ? 1 : 0;
    state.counters["fighting"] = boss->getState() == BossStatus::BossFight ? 1 : 0;
    field = Field();
    stopDirector();
}

void BM_BulletsFrame(benchmark::State& state) {
    startDirector();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);

    Field field;
    for (int i = 0; i < 12; ++i) {
        RefPtr<Entity> e = createAutoreleased<StillEnemy>();
        e->setMyType(ObjType::Monster);
        e->setPosition(Vec2(60.f * i + 30, 1250));
        e->setDefRect(Rect(-40, -40, 80, 80));
        e->setisActiveCol(true);
        scene->addChild(e.get());
        field.enemies.push_back(e);
    }
    RefPtr<Entity> role = createAutoreleased<StillEnemy>();
    role->setMyType(ObjType::Role);
    role->setPosition(Vec2(360, 20));
    role->setDefRect(Rect(-50, -80, 100, 160));
    role->setisActiveCol(true);
    scene->addChild(role.get());
    field.roleSide.push_back(role);
    makeBullets(scene, field, [](int, Entity*) {});

    int hits = 0;
    for (auto _ : state) {
        const float dt = 1.f / 60;
        for (auto& b : field.playerBullets) static_cast<BulletBase*>(b.get())->bulletUpdate(dt);
        for (auto& b : field.monsterBullets) static_cast<BulletBase*>(b.get())->bulletUpdate(dt);
        for (auto& m : field.monsterBullets)
            for (auto& r : field.roleSide) hits += m->attack(r.get());
        for (auto& p : field.playerBullets)
            for (auto& e : field.enemies) hits += p->attack(e.get());
        for (auto& p : field.playerBullets)
            for (auto& m : field.monsterBullets) hits += p->attack(m.get());
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = hits;
    field = Field();
    stopDirector();
}

}  // namespace

BENCHMARK(BM_GameUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BulletsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
