// What a platform gives the engine: a view to draw into, input, a clock and
// sound. The SDL backend opens a real window; the headless backend draws
// offscreen on a virtual clock that only moves when asked. Game code talks to
// neither directly.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Application;
class AudioBackend;
class Renderer;

class Backend {
public:
    virtual ~Backend();

    // The backend the running application uses, or null.
    static Backend* getCurrent();
    static void setCurrent(Backend* backend);

    // A view exists once the window (or offscreen target) is there.
    virtual bool hasView() const = 0;
    // Opens the view with a frame of the given pixel size.
    virtual bool createView(const std::string& title, int width, int height) = 0;
    virtual void setFrameSize(int width, int height) = 0;
    // Null when nothing can be drawn.
    virtual Renderer* getRenderer() = 0;

    // Delivers pending input to the director's event dispatcher and
    // background/foreground changes to the application.
    virtual void pollEvents(Application& app) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Seconds on this backend's clock.
    virtual double now() const = 0;
    // Waits until `seconds` after `frameStart` (the headless clock just
    // advances).
    virtual void waitUntil(double frameStart, double seconds) = 0;
    virtual bool shouldQuit() const = 0;

    // The sound output, or null for none.
    virtual AudioBackend* getAudio() { return nullptr; }
};

struct RunOptions {
    // 0: until the director ends or the backend quits.
    uint64_t maxFrames = 0;
    // Fixed frame time for the headless clock; 0 uses the director's interval.
    double fixedStep = 0;
};

// Launches the application on the backend and runs frames. Returns the
// process exit code.
int runApplication(Application& app, Backend& backend, const RunOptions& options);

}  // namespace engine
