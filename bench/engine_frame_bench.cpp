// One headless frame (no renderer) of a scene of 2,000 nodes, each running an
// action: the engine core's per-frame cost. Goal: median <= 0.5 ms.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

Action* actionFor(int i) {
    switch (i % 3) {
        case 0: {
            auto* there = MoveBy::create(0.5f + 0.01f * float(i % 7), Vec2(40, 0));
            return RepeatForever::create(Sequence::create(there, there->reverse()));
        }
        case 1:
            return RepeatForever::create(RotateBy::create(1.f, 360));
        default:
            return RepeatForever::create(Sequence::create(FadeTo::create(0.4f, 60), FadeTo::create(0.4f, 255)));
    }
}

void BM_HeadlessFrame2000Actions(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setRenderer(nullptr);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition(float(i % 720), float(i % 1280));
        // a few layers deep, as real screens are
        Node* parent = scene;
        // Every fourth node goes on the scene and the next three go under it: nodes 1, 2 and 3
        // hang on node 0. With 2,000 nodes that makes 500 such groups.
        if (i % 4 != 0 && !scene->getChildren().empty()) parent = scene->getChildren().back();
        parent->addChild(n);
        n->runAction(actionFor(i));
    }
    // One untimed frame keeps first-frame work out of the measurement.
    director->mainLoop(1.f / 60.f);
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
    AutoreleasePool::getInstance().drain();
}

BENCHMARK(BM_HeadlessFrame2000Actions)->Arg(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
