// The platform without a window: draws into a SoftwareRenderer target
// (720 x 1280 unless asked otherwise), runs on a virtual clock that moves
// only by the time it is given, and takes its input from a queue that tests
// fill. Queued input reaches the director's event dispatcher, and background
// and foreground changes reach the application, on the next pollEvents.
#pragma once

#include <deque>
#include <string>

#include "engine/base/Types.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Backend.h"
#include "engine/render/SoftwareRenderer.h"

namespace engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 720, int height = 1280);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    bool hasView() const override { return true; }
    // Resizes the target (the title is ignored).
    bool createView(const std::string& title, int width, int height) override;
    // Resizes the target and tells the director.
    void setFrameSize(int width, int height) override;
    // The software renderer; the director's frame is kept at its size.
    Renderer* getRenderer() override;
    SoftwareRenderer& getSoftwareRenderer() { return m_renderer; }

    void pollEvents(Application& app) override;
    void present() override { ++m_presented; }
    double now() const override { return m_clock; }
    // Moves the clock to frameStart + seconds (never backwards).
    void waitUntil(double frameStart, double seconds) override;
    bool shouldQuit() const override { return m_quit; }
    void requestQuit() { m_quit = true; }

    // The audio engine's silent output.
    AudioBackend* getAudio() override;

    // --- input for tests, in design coordinates ----------------------------
    void touchBegan(int id, const Vec2& designPoint);
    void touchMoved(int id, const Vec2& designPoint);
    void touchEnded(int id, const Vec2& designPoint);
    void touchCancelled(int id, const Vec2& designPoint);
    // A tap: began and ended at the same point.
    void tap(int id, const Vec2& designPoint);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void enterBackground();
    void enterForeground();
    size_t getPendingEventCount() const { return m_events.size(); }
    // Delivers the queued input now; the application may be null (then
    // background changes only cancel touches).
    void deliverEvents(Application* app);

    // --- frames ------------------------------------------------------------
    // Advances the clock alone.
    void step(double seconds) { m_clock += seconds; }
    // Runs n frames of dt seconds: input, director frame, present, clock.
    void stepFrames(int n, double dt = 1.0 / 60.0, Application* app = nullptr);
    uint64_t getPresentedFrames() const { return m_presented; }
    bool isInBackground() const { return m_background; }

    // Writes the last frame drawn as a PNG file.
    bool saveScreenshot(const std::string& path) const;

private:
    struct Event {
        enum class Type { Began, Moved, Ended, Cancelled, KeyDown, KeyUp, Background, Foreground } type;
        int id = 0;
        Vec2 point;
        KeyCode key = KeyCode::Unknown;
    };
    void syncDirectorFrame();

    SoftwareRenderer m_renderer;
    std::deque<Event> m_events;
    double m_clock = 0;
    uint64_t m_presented = 0;
    bool m_quit = false;
    bool m_background = false;
};

}  // namespace engine
