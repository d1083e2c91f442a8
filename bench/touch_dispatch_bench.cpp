// Touch delivery on a busy screen: 2,000 nodes a few levels deep, one in
// twenty with a touch listener bound to it (buttons and list rows), one touch
// held down. Each iteration is one touch move, which goes to the listener
// that took the touch. Goal: median <= 0.05 ms.
//
// A second case moves one node's z-order before every move, so the drawing
// order must be worked out again: what a touch costs on a frame where the
// tree changed.
#include <benchmark/benchmark.h>

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct BusyScreen {
    Director* director = nullptr;
    Scene* scene = nullptr;
    Node* mover = nullptr;
    int moves = 0;

    explicit BusyScreen(int count) {
        Director::destroyInstance();
        director = Director::getInstance();
        director->setRenderer(nullptr);
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.f / 60.f);
        EventDispatcher* dispatcher = director->getEventDispatcher();
        Node* group = scene;
        for (int i = 0; i < count; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(60, 40));
            n->setPosition(float((i * 37) % 660), float((i * 53) % 1240));
            // groups of 25 under panels, panels under the scene
            if (i % 25 == 0) {
                scene->addChild(n, i % 3);
                group = n;
            } else {
                group->addChild(n, (i % 5) - 2);
            }
            if (i % 20 == 7) {
                auto* l = EventListenerTouchOneByOne::create();
                l->setSwallowTouches(true);
                l->onTouchBegan = [n](Touch* t) {
                    const Vec2 p = n->convertToNodeSpace(t->getLocation());
                    return Rect(Vec2::ZERO, n->getContentSize()).containsPoint(p);
                };
                l->onTouchMoved = [this](Touch*) { ++moves; };
                dispatcher->addEventListenerWithSceneGraphPriority(l, n);
                if (!mover) mover = n;
            }
        }
        // the touch goes down on the first listening node
        const Vec2 on = mover->convertToWorldSpace(Vec2(30, 20));
        dispatcher->dispatchTouchBegan(1, on);
    }
    ~BusyScreen() {
        director->getEventDispatcher()->dispatchTouchCancelled(1, Vec2::ZERO);
        Director::destroyInstance();
        AutoreleasePool::getInstance().drain();
    }
};

void BM_TouchMove2000Nodes(benchmark::State& state) {
    BusyScreen screen(int(state.range(0)));
    EventDispatcher* dispatcher = screen.director->getEventDispatcher();
    float x = 0;
    for (auto _ : state) {
        x = x > 600 ? 0 : x + 1;
        dispatcher->dispatchTouchMoved(1, Vec2(x, 300));
    }
    if (screen.moves == 0) state.SkipWithError("the touch reached no listener");
}

void BM_TouchMoveAfterTreeChange2000Nodes(benchmark::State& state) {
    BusyScreen screen(int(state.range(0)));
    EventDispatcher* dispatcher = screen.director->getEventDispatcher();
    Node* panel = screen.scene->getChildren().front();
    int z = 0;
    float x = 0;
    for (auto _ : state) {
        panel->setLocalZOrder(++z % 4);
        x = x > 600 ? 0 : x + 1;
        dispatcher->dispatchTouchMoved(1, Vec2(x, 300));
    }
    if (screen.moves == 0) state.SkipWithError("the touch reached no listener");
}

BENCHMARK(BM_TouchMove2000Nodes)->Arg(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TouchMoveAfterTreeChange2000Nodes)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
