// The desktop platform: a resizable SDL window with an SDL_Renderer, mouse,
// touch and keys as engine input, the performance counter as clock and
// SDL_mixer for sound. The design area is shown whole in the window,
// letter-boxed (show-all), and follows every resize.
//
// Input: the left mouse button is touch 0 (began, moved while held, ended);
// fingers are touches 1, 2, ...; Escape and the Android back key are
// KeyCode::Back, the menu key KeyCode::Menu. Minimising or hiding the window
// sends the application to the background, restoring it brings it back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/Backend.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

class AudioBackend;
class SdlMixerAudioBackend;
class SdlRenderer;

class SdlBackend : public Backend {
public:
    struct Options {
        bool vsync = true;
        // the software renderer: slower, but the same pixels everywhere
        bool softwareRenderer = false;
        // false keeps sound silent without touching the audio device
        bool audio = true;
    };

    SdlBackend();
    explicit SdlBackend(const Options& options);
    // Closes the window and the audio device; the engine's audio goes back
    // to silence if this backend's sound was installed.
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool hasView() const override { return m_window != nullptr; }
    // Opens the window (432 x 768 is the desktop frame of the game) and
    // installs this backend's sound in the engine's AudioEngine.
    bool createView(const std::string& title, int width, int height) override;
    void setFrameSize(int width, int height) override;
    Renderer* getRenderer() override;

    void pollEvents(Application& app) override;
    void present() override;
    double now() const override;
    void waitUntil(double frameStart, double seconds) override;
    bool shouldQuit() const override { return m_quit; }

    // The SDL_mixer output, or null when no audio device could be opened.
    AudioBackend* getAudio() override;

    SDL_Window* getWindow() const { return m_window; }
    SdlRenderer* getSdlRenderer() const { return m_renderer.get(); }
    bool isInBackground() const { return m_background; }

    // While on, the player's touches, keys and minimising are dropped (a
    // replay feeds its own); closing and resizing the window still count.
    void setPlayerInputIgnored(bool on) { m_playerInputIgnored = on; }

    // Handles one SDL event as pollEvents would (for tests and embedders).
    void handleEvent(const SDL_Event& event, Application* app);

private:
    // Reads the drawable size and hands it to the director.
    void updateFrameSize();
    // Window point -> design coordinates (window points may be fewer than
    // pixels on high-DPI screens).
    Vec2 windowToDesign(float x, float y) const;
    int touchIdFor(long long fingerId, bool create);
    void enterBackground(Application* app);
    void enterForeground(Application* app);

    Options m_options;
    bool m_videoReady = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<SdlMixerAudioBackend> m_audio;
    bool m_audioTried = false;
    bool m_quit = false;
    bool m_playerInputIgnored = false;
    bool m_background = false;
    bool m_mouseDown = false;
    std::map<long long, int> m_fingers;  // SDL finger id -> touch id
    double m_counterPeriod = 0;
};

}  // namespace engine
