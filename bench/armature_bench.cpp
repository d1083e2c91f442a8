// Cost of a frame of armatures and particle systems: 100 three-bone armatures
// playing a looping movement, and 10 emitters of 200 live particles each,
// updated and drawn into a renderer that only counts.
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// Times Director::mainLoop at a fixed 1/60 s step over two crowded scenes, one of armatures and
// one of particle emitters, with a CountingRenderer taking the draw calls. Both benchmarks start
// from a new Director, give it the renderer, run an empty scene and then fill it before the timed
// loop. The renderer is a local variable, so it is detached from the Director before the function
// ends.
const std::string kExport = std::string(VORNPAW_TEST_ASSETS) + "/../tests/data/armature/hero.ExportJson";

void BM_ArmatureFrame(benchmark::State& state) {
    engine::Director::destroyInstance();
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kExport);
    engine::Director* director = engine::Director::getInstance();
    CountingRenderer renderer;
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < int(state.range(0)); ++i) {
        engine::Armature* a = engine::Armature::create("hero");
        // Ten to a row, 70 apart, with rows 120 apart: i = 23 lands at (210, 240).
        a->setPosition(float(i % 10) * 70, float(i / 10) * 120);
        a->getAnimation()->play("idle");
        scene->addChild(a);
    }
    for (auto _ : state) director->mainLoop(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    director->setRenderer(nullptr);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ArmatureFrame)->Arg(100);

void BM_ParticleFrame(benchmark::State& state) {
    engine::Director::destroyInstance();
    engine::Director* director = engine::Director::getInstance();
    CountingRenderer renderer;
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < 10; ++i) {
        engine::ParticleSystem* ps = engine::ParticleSystem::createWithTotalParticles(int(state.range(0)));
        ps->setLife(1000);
        // Over one 1/60 s step this rate comes to about 16,667 particles, far more than the 200
        // each emitter is created for.
        ps->setEmissionRate(1e6f);
        ps->setSpeed(20);
        ps->setAngleVar(180);
        ps->setGravity(engine::Vec2(0, -10));
        scene->addChild(ps);
    }
    director->mainLoop(1.f / 60);  // fill every emitter
    for (auto _ : state) director->mainLoop(1.f / 60);
    // An item is one particle in one frame: 10 emitters of 200 make 2,000 items per pass.
    state.SetItemsProcessed(state.iterations() * 10 * state.range(0));
    director->setRenderer(nullptr);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ParticleFrame)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
