/*
 * Runs an application on a backend from launch to exit: the launch callback goes first, then each
 * frame polls events, steps the director, presents and waits. The backend in use is one
 * process-wide pointer, not owned, which a backend clears if it is destroyed while current.
 */
#include "engine/platform/Backend.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
Backend* g_backend = nullptr;
}

Backend::~Backend() {
    if (g_backend == this) g_backend = nullptr;
}

Backend* Backend::getCurrent() { return g_backend; }

void Backend::setCurrent(Backend* backend) { g_backend = backend; }

int runApplication(Application& app, Backend& backend, const RunOptions& options) {
    // Set before the application's callbacks run, so they can already reach the backend through
    // getCurrent.
    Backend::setCurrent(&backend);
    Director* director = Director::getInstance();
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        log("application failed to launch");
        return 1;
    }
    director->setRenderer(backend.getRenderer());
    uint64_t frames = 0;
    double last = backend.now();
    while (!backend.shouldQuit() && !director->isEndRequested()) {
        if (options.maxFrames && frames >= options.maxFrames) break;
        const double interval = options.fixedStep > 0 ? options.fixedStep : director->getAnimationInterval();
        const double frameStart = backend.now();
        backend.pollEvents(app);
        // a window frame measures the real time since the last one (bounded,
        // so a stall does not teleport everything); the headless clock is exact
        double dt = options.fixedStep > 0 ? options.fixedStep : std::min(frameStart - last, 0.25);
        // The first frame can start with no time elapsed since last was taken, and a clock can
        // step back; the normal interval then replaces a zero or negative step.
        if (dt <= 0) dt = interval;
        last = frameStart;
        director->setRenderer(backend.getRenderer());
        director->mainLoop(static_cast<float>(dt));
        backend.present();
        backend.waitUntil(frameStart, interval);
        ++frames;
    }
    return 0;
}

}  // namespace engine
