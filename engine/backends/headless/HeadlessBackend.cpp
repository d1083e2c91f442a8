/*
 * Runs the engine without a window, on a clock and an input queue that the caller controls. The
 * input methods only append to m_events; deliverEvents later hands the batch to the director's
 * dispatcher and, for background changes, to the application. stepFrames ties this together:
 * input, one director frame, present, then the clock. The renderer's target size is the master
 * copy of the frame size, and the director is brought in line with it before input is delivered
 * and whenever the renderer is asked for.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height) : m_renderer(std::max(1, width), std::max(1, height)) {}

HeadlessBackend::~HeadlessBackend() {
    // Asks only for an existing director, so that teardown does not create one. A renderer
    // installed by somebody else is left in place.
    Director* director = Director::getInstanceIfExists();
    if (director && director->getRenderer() == &m_renderer) director->setRenderer(nullptr);
}

bool HeadlessBackend::createView(const std::string&, int width, int height) {
    // Checked here as well as in setFrameSize, which returns nothing and so could not report the
    // failure to the caller.
    if (width <= 0 || height <= 0) {
        log("HeadlessBackend: bad view size %d x %d", width, height);
        return false;
    }
    setFrameSize(width, height);
    return true;
}

void HeadlessBackend::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("HeadlessBackend: bad frame size %d x %d", width, height);
        return;
    }
    m_renderer.setTargetSize(width, height);
    Director::getInstance()->setFrameSize(width, height);
}

void HeadlessBackend::syncDirectorFrame() {
    Director* director = Director::getInstance();
    const Viewport& vp = director->getViewport();
    // a fresh director (tests make one per case) starts at the default frame
    if (vp.targetWidth != m_renderer.getWidth() || vp.targetHeight != m_renderer.getHeight())
        director->setFrameSize(m_renderer.getWidth(), m_renderer.getHeight());
}

Renderer* HeadlessBackend::getRenderer() {
    syncDirectorFrame();
    return &m_renderer;
}

// No real waiting: with the clock at 1.0, waitUntil(1.0, 0.5) sets it to 1.5, while a clock
// already at 2.0 stays there.
void HeadlessBackend::waitUntil(double frameStart, double seconds) { m_clock = std::max(m_clock, frameStart + seconds); }

AudioBackend* HeadlessBackend::getAudio() { return AudioEngine::getInstance()->getSilentBackend(); }

void HeadlessBackend::touchBegan(int id, const Vec2& p) { m_events.push_back({Event::Type::Began, id, p, KeyCode::Unknown}); }
void HeadlessBackend::touchMoved(int id, const Vec2& p) { m_events.push_back({Event::Type::Moved, id, p, KeyCode::Unknown}); }
void HeadlessBackend::touchEnded(int id, const Vec2& p) { m_events.push_back({Event::Type::Ended, id, p, KeyCode::Unknown}); }
void HeadlessBackend::touchCancelled(int id, const Vec2& p) { m_events.push_back({Event::Type::Cancelled, id, p, KeyCode::Unknown}); }
// Both events join the same queue, so one delivery handles the whole tap.
void HeadlessBackend::tap(int id, const Vec2& p) {
    touchBegan(id, p);
    touchEnded(id, p);
}
void HeadlessBackend::keyPressed(KeyCode key) { m_events.push_back({Event::Type::KeyDown, 0, Vec2(), key}); }
void HeadlessBackend::keyReleased(KeyCode key) { m_events.push_back({Event::Type::KeyUp, 0, Vec2(), key}); }
// Only queued: isInBackground changes when the event is delivered.
void HeadlessBackend::enterBackground() { m_events.push_back({Event::Type::Background, 0, Vec2(), KeyCode::Unknown}); }
void HeadlessBackend::enterForeground() { m_events.push_back({Event::Type::Foreground, 0, Vec2(), KeyCode::Unknown}); }

void HeadlessBackend::pollEvents(Application& app) { deliverEvents(&app); }

void HeadlessBackend::deliverEvents(Application* app) {
    syncDirectorFrame();
    // a callback may queue more input; that waits for the next poll
    std::deque<Event> events;
    // Swapping also keeps the loop valid, since appending to a deque while iterating over it would
    // invalidate its iterators.
    events.swap(m_events);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const Event& e : events) {
        switch (e.type) {
            case Event::Type::Began: dispatcher->dispatchTouchBegan(e.id, e.point); break;
            case Event::Type::Moved: dispatcher->dispatchTouchMoved(e.id, e.point); break;
            case Event::Type::Ended: dispatcher->dispatchTouchEnded(e.id, e.point); break;
            case Event::Type::Cancelled: dispatcher->dispatchTouchCancelled(e.id, e.point); break;
            case Event::Type::KeyDown: dispatcher->dispatchKeyPressed(e.key); break;
            case Event::Type::KeyUp: dispatcher->dispatchKeyReleased(e.key); break;
            case Event::Type::Background:
                // A repeated background event is dropped, so the application gets one call per
                // change. Touches are cancelled before it is told.
                if (m_background) break;
                m_background = true;
                dispatcher->reportBackground(true);
                dispatcher->cancelAllTouches();
                if (app) app->applicationDidEnterBackground();
                break;
            case Event::Type::Foreground:
                if (!m_background) break;
                m_background = false;
                dispatcher->reportBackground(false);
                if (app) app->applicationWillEnterForeground();
                break;
        }
    }
}

void HeadlessBackend::stepFrames(int n, double dt, Application* app) {
    Director* director = Director::getInstance();
    for (int i = 0; i < n; ++i) {
        // The frame sees input queued before it. The renderer is installed anew each time, and the
        // clock moves last, so now() during a frame gives the frame's start. Sixty frames of 1/60
        // s add about one second and 60 presented frames.
        deliverEvents(app);
        director->setRenderer(getRenderer());
        director->mainLoop(float(dt));
        present();
        m_clock += dt;
    }
}

bool HeadlessBackend::saveScreenshot(const std::string& path) const { return m_renderer.saveToPNG(path); }

}  // namespace engine
