// The director: one running scene, the frame, the design resolution, and the
// engine systems every node reaches (scheduler, actions, input).
//
// A frame (`mainLoop`) runs the scheduler (main-thread queue, actions, node
// updates, timers), switches to a requested scene, draws when a renderer is
// set, and drains the autorelease pool. Time is whatever the backend passes:
// the headless backend steps a fixed interval, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // Null before the first getInstance and after destroyInstance.
    static Director* getInstanceIfExists();
    // Ends the running scene and every engine system; the next getInstance
    // starts from scratch (tests use this between cases).
    static void destroyInstance();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }

    // --- scenes ----------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect in the next frame's mainLoop, after its updates and before
    // drawing (called from a callback: in the same frame).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // True between replaceScene and the switch.
    bool hasPendingScene() const { return static_cast<bool>(m_nextScene); }

    // --- resolution ------------------------------------------------------
    // Design area shown whole and centred on the frame (show-all).
    void setDesignResolutionSize(float width, float height);
    // Frame (window or offscreen target) size in pixels.
    void setFrameSize(int width, int height);
    Size getFrameSize() const { return Size(float(m_viewport.targetWidth), float(m_viewport.targetHeight)); }
    // The design size; with show-all the whole design area is visible.
    Size getWinSize() const { return m_viewport.designSize; }
    Size getVisibleSize() const { return m_viewport.designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    const Viewport& getViewport() const { return m_viewport; }
    // Window pixels (y down) to design coordinates.
    Vec2 convertToDesign(const Vec2& framePixel) const { return m_viewport.toDesign(framePixel); }

    // --- frame -----------------------------------------------------------
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    // While stopped, frames do nothing (the app is in the background).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    // The engine draws in 2D; kept so start-up code can ask for the default.
    void setDefaultProjection() {}

    // One frame of dt seconds: the logic (timers, updates, actions) in steps
    // of at most the longest logic step, then one drawing.
    void mainLoop(float dt);
    // A long frame (a slow machine, a window being dragged) runs its logic
    // in equal steps no longer than this, so that a fast object cannot jump
    // over what it should hit; 1/60 s by default, 0 for one step a frame.
    void setMaxLogicStep(float seconds) { m_maxLogicStep = seconds; }
    float getMaxLogicStep() const { return m_maxLogicStep; }
    // The most steps one frame is cut into.
    static constexpr int kMaxLogicSteps = 16;
    // Draws the running scene (and a transition's scenes).
    void drawScene();
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void setClearColor(const Color4B& c) { m_clearColor = c; }

    uint64_t getTotalFrames() const { return m_totalFrames; }
    // Seconds of frame time since start (the engine clock).
    double getTotalTime() const { return m_totalTime; }
    float getDeltaTime() const { return m_deltaTime; }

    // Thread-safe: runs `fn` on the main thread at the next frame.
    void runOnMainThread(std::function<void()> fn);
    // Runs first in every frame, before the work other threads handed over.
    // A run that must repeat exactly (fixed step, recording, replay,
    // simulation) waits there for its background loads: whatever was asked
    // in a frame, also by a timer late in it, is then delivered at the start
    // of the next one, however long the frames take (drawn or not). An
    // empty function removes it.
    void setFrameStartHook(std::function<void()> hook) { m_frameStartHook = std::move(hook); }
    bool hasFrameStartHook() const { return static_cast<bool>(m_frameStartHook); }

    std::mt19937& getRandomEngine() { return m_random; }
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }

    // Asks the backend's loop to finish.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

private:
    Director();
    ~Director();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    Viewport m_viewport;
    Renderer* m_renderer = nullptr;  // non-owning: the backend's
    Color4B m_clearColor{0, 0, 0, 255};
    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_displayStats = false;
    bool m_endRequested = false;
    uint64_t m_totalFrames = 0;
    double m_totalTime = 0;
    float m_deltaTime = 0;
    float m_maxLogicStep = 1.f / 60.f;
    std::mt19937 m_random{5489u};
    std::function<void()> m_frameStartHook;
};

}  // namespace engine
