#include "engine/scene/Director.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

namespace engine {
namespace {
// atomic: other threads ask whether a director exists before they hand work
// to the main thread (the pointer is only set and cleared on the main thread)
std::atomic<Director*> g_director{nullptr};
}  // namespace

Director* Director::getInstance() {
    Director* d = g_director.load();
    if (!d) {
        d = new Director();
        g_director.store(d);
    }
    return d;
}

Director* Director::getInstanceIfExists() { return g_director.load(); }

void Director::destroyInstance() {
    Director* d = g_director.load();
    if (!d) return;
    if (d->m_runningScene) {
        d->m_runningScene->onExitTransitionDidStart();
        d->m_runningScene->onExit();
        d->m_runningScene->cleanup();
    }
    d->m_runningScene = nullptr;
    d->m_nextScene = nullptr;
    // objects still waiting in the pool may be nodes that need the systems
    AutoreleasePool::getInstance().drain();
    d->m_scheduler->unscheduleAll();
    d->m_actionManager->removeAllActions();
    d->m_actionManager->update(0);
    AutoreleasePool::getInstance().drain();
    delete d;
    g_director.store(nullptr);
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {
    m_viewport = Viewport::showAll(Size(720, 1280), 720, 1280);
    ActionManager* am = m_actionManager.get();
    m_scheduler->scheduleUpdate(am, Scheduler::kPrioritySystem, false, [am](float dt) { am->update(dt); });
}

Director::~Director() {
    m_eventDispatcher->removeAllEventListeners();
    m_scheduler->unscheduleUpdate(m_actionManager.get());
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (m_runningScene) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    m_nextScene = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    m_nextScene = scene;
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    RefPtr<Scene> previous = m_runningScene;
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
    auto* previousTransition = dynamic_cast<TransitionScene*>(previous.get());

    m_eventDispatcher->cancelAllTouches();
    // a transition takes over the old scene: it ends it when it finishes
    if (previous && !nextTransition) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    m_runningScene = next;
    if (next) {
        // the scene a transition brought in is already running
        bool alreadyRunning = previousTransition && previousTransition->getInScene() == next.get();
        if (!alreadyRunning) next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::setDesignResolutionSize(float width, float height) {
    m_viewport = Viewport::showAll(Size(width, height), m_viewport.targetWidth, m_viewport.targetHeight);
}

void Director::setFrameSize(int width, int height) {
    m_viewport = Viewport::showAll(m_viewport.designSize, width, height);
}

void Director::runOnMainThread(std::function<void()> fn) { m_scheduler->runOnMainThread(std::move(fn)); }

void Director::mainLoop(float dt) {
    if (m_frameStartHook) m_frameStartHook();
    if (!m_animating) {
        // in the background only work handed over from other threads runs:
        // a full update, even of 0 s, would fire every-frame timers
        m_scheduler->runMainThreadFunctions();
        return;
    }
    int steps = 1;
    // a frame of exactly one step is not cut for a rounding error
    if (m_maxLogicStep > 0 && dt > m_maxLogicStep * 1.0001f)
        steps = std::min(kMaxLogicSteps, static_cast<int>(std::ceil(dt / m_maxLogicStep - 1e-4f)));
    const float step = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        m_deltaTime = step;
        m_scheduler->update(step);
        if (m_nextScene) setNextScene();
    }
    drawScene();
    ++m_totalFrames;
    m_totalTime += dt;
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    if (!m_renderer) return;
    m_renderer->setViewport(m_viewport);
    m_renderer->resetStats();
    m_renderer->beginFrame(m_clearColor);
    if (m_runningScene) m_runningScene->visit(m_renderer, AffineTransform::IDENTITY);
    m_renderer->endFrame();
}

}  // namespace engine
