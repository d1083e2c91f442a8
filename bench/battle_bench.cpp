// The bullets' share of one battle frame: 400 player bullets and 100 monster
// bullets fly one step, then the attack passes the battle runs for them
// (monster bullets against the role, player bullets against 12 enemies and
// against the monster bullets). Nothing hits, as in most frames, so the
// shapes stay the same from one iteration to the next.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/Entity.h"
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

void BM_BulletsFrame(benchmark::State& state) {
    Director::destroyInstance();
    FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    GameGlobal::getInstance()->setGamingScene(nullptr);
    registerBulletClasses();

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(40, 680), yTop(700, 1200), yLow(150, 600);
    std::vector<RefPtr<Entity>> enemies, roleSide, playerBullets, monsterBullets;
    for (int i = 0; i < 12; ++i) {
        RefPtr<Entity> e = createAutoreleased<StillEnemy>();
        e->setMyType(ObjType::Monster);
        e->setPosition(Vec2(60.f * i + 30, 1250));
        e->setDefRect(Rect(-40, -40, 80, 80));
        e->setisActiveCol(true);
        scene->addChild(e.get());
        enemies.push_back(e);
    }
    RefPtr<Entity> role = createAutoreleased<StillEnemy>();
    role->setMyType(ObjType::Role);
    role->setPosition(Vec2(360, 20));
    role->setDefRect(Rect(-50, -80, 100, 160));
    role->setisActiveCol(true);
    scene->addChild(role.get());
    roleSide.push_back(role);

    auto make = [&](int camp, float y, std::vector<RefPtr<Entity>>& list) {
        BulletInfo info;
        info.bulletType = BulletInfo::TypeNormal;
        info.camp = camp;
        info.attack = 10;
        info.file = "game/bullets/bulletNormal.png";
        BulletBase* b = BulletPool::getInstance()->acquireObject(info);
        b->setPosition(Vec2(x(rng), y));
        scene->addChild(b);
        b->start();
        b->setSpeed(Vec2(0, 0.001f));  // moves, but stays in the field
        list.emplace_back(b);
    };
    for (int i = 0; i < 400; ++i) make(1, yLow(rng), playerBullets);
    for (int i = 0; i < 100; ++i) make(2, yTop(rng), monsterBullets);
    // monster bullets must stay clear of the player bullets for no hits
    for (auto& m : monsterBullets) m->setPosition(Vec2(m->getPosition().x, 1000 + m->getPosition().y / 10));

    int hits = 0;
    for (auto _ : state) {
        const float dt = 1.f / 60;
        for (auto& b : playerBullets) static_cast<BulletBase*>(b.get())->bulletUpdate(dt);
        for (auto& b : monsterBullets) static_cast<BulletBase*>(b.get())->bulletUpdate(dt);
        for (auto& m : monsterBullets)
            for (auto& r : roleSide) hits += m->attack(r.get());
        for (auto& p : playerBullets)
            for (auto& e : enemies) hits += p->attack(e.get());
        for (auto& p : playerBullets)
            for (auto& m : monsterBullets) hits += p->attack(m.get());
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = hits;
    playerBullets.clear();
    monsterBullets.clear();
    enemies.clear();
    roleSide.clear();
    Director::destroyInstance();
    BulletPool::getInstance()->removeAllObjects();
    BulletPool::getInstance()->clearReleaseList();
}

}  // namespace

BENCHMARK(BM_BulletsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
