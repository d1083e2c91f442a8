/*
 * Connects the engine to an SDL window: it opens the window, renderer and sound, turns SDL events
 * into dispatcher calls and paces frames by the performance counter. createView must succeed
 * before there is a renderer to draw with, and pollEvents does nothing until video has started.
 * Each event passes through handleEvent, which converts window positions to design coordinates and
 * keeps m_mouseDown and m_fingers in step with the touches the dispatcher has been told about.
 * Size changes, whether asked for by the program or made by the user, end in updateFrameSize,
 * which informs the director and then the renderer.
 */
#include "engine/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlMixerAudioBackend.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

constexpr int kMouseTouchId = 0;

// Several keys share one code. Keys that map to Unknown are dropped by handleEvent and never reach
// the dispatcher.
KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::Unknown;
    }
}

// Looked up on each use rather than stored, so a replaced director is picked up.
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

SdlBackend::SdlBackend() : SdlBackend(Options{}) {}

SdlBackend::SdlBackend(const Options& options) : m_options(options) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // Seconds per counter tick: a 10 MHz counter gives 0.0000001. The fallback avoids a division
    // by zero.
    m_counterPeriod = frequency ? 1.0 / static_cast<double>(frequency) : 1e-9;
}

SdlBackend::~SdlBackend() {
    // The order matters: the audio engine and the director must let go of these objects before
    // they are destroyed. m_renderer was built on m_sdlRenderer and goes before it, then the
    // window, and the video subsystem last.
    if (m_audio && AudioEngine::getInstance()->getBackend() == m_audio.get()) AudioEngine::getInstance()->setBackend(nullptr);
    m_audio.reset();
    if (Director* director = Director::getInstanceIfExists())
        if (director->getRenderer() == m_renderer.get()) director->setRenderer(nullptr);
    m_renderer.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::createView(const std::string& title, int width, int height) {
    // A second call reuses the open window and only changes its title and size.
    if (m_window) {
        SDL_SetWindowTitle(m_window, title.c_str());
        setFrameSize(width, height);
        return true;
    }
    // Kept apart from m_window, so a retry after a failed window does not start the subsystem
    // again and the destructor's single quit balances the single start.
    if (!m_videoReady) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("sdl: cannot start video (%s)", SDL_GetError());
            return false;
        }
        m_videoReady = true;
    }
    // With no display SDL falls back to a driver that draws nowhere; a window
    // nobody can see is a failure unless that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    // An empty variable counts as not asked for, just like a missing one.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        log("sdl: no display (only the \"%s\" video driver started); run headless instead", driver);
        return false;
    }
    width = std::max(1, width);
    height = std::max(1, height);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!m_window) {
        log("sdl: cannot open a %dx%d window (%s)", width, height, SDL_GetError());
        return false;
    }
    const Uint32 vsync = m_options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!m_options.softwareRenderer) m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!m_sdlRenderer) {
        if (!m_options.softwareRenderer) log("sdl: no accelerated renderer (%s), drawing in software", SDL_GetError());
        // Reached both when software drawing was chosen and when the accelerated renderer failed.
        // vsync is requested only for the accelerated one.
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_sdlRenderer) {
        log("sdl: cannot create a renderer (%s)", SDL_GetError());
        // With the pointer back at null, hasView reports false and a later createView can try
        // again from the window on.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    // Must exist before updateFrameSize, which returns early without it.
    m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer);
    updateFrameSize();
    // Without a device the engine keeps the output it already has.
    if (AudioBackend* audio = getAudio()) AudioEngine::getInstance()->setBackend(audio);
    return true;
}

void SdlBackend::setFrameSize(int width, int height) {
    if (!m_window) {
        Director::getInstance()->setFrameSize(width, height);
        return;
    }
    SDL_SetWindowSize(m_window, std::max(1, width), std::max(1, height));
    // The size is measured again rather than passed on, because the drawable may have more pixels
    // than the window has points: a 432 x 768 window at double density gives the director 864 x
    // 1536.
    updateFrameSize();
}

Renderer* SdlBackend::getRenderer() { return m_renderer.get(); }

AudioBackend* SdlBackend::getAudio() {
    if (!m_audioTried && m_options.audio) {
        // Set before the attempt, so a device that failed to open is not tried again on each call.
        m_audioTried = true;
        m_audio = SdlMixerAudioBackend::open();
    }
    return m_audio.get();
}

void SdlBackend::updateFrameSize() {
    if (!m_renderer) return;
    // SDL resizes its own viewport only when the window system's resize event
    // comes through; a resize we asked for must take effect at once
    SDL_RenderSetViewport(m_sdlRenderer, nullptr);
    int w = 0, h = 0;
    m_renderer->getOutputSize(w, h);
    // Falls back to the window's size in points when the renderer reports no usable size.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(m_window, &w, &h);
    Director* director = Director::getInstance();
    // The director gets the size first, so that the viewport read on the next line belongs to the
    // new frame.
    director->setFrameSize(w, h);
    m_renderer->setViewport(director->getViewport());
}

Vec2 SdlBackend::windowToDesign(float x, float y) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    if (m_window) SDL_GetWindowSize(m_window, &winW, &winH);
    if (m_renderer) m_renderer->getOutputSize(outW, outH);
    // Pixels per window point. A 432 point window with 864 pixels gives 2, so x = 100 becomes
    // pixel 200 before the director converts it. An unknown size leaves the scale at 1.
    const float sx = winW > 0 && outW > 0 ? float(outW) / float(winW) : 1.f;
    const float sy = winH > 0 && outH > 0 ? float(outH) / float(winH) : 1.f;
    return Director::getInstance()->convertToDesign(Vec2(x * sx, y * sy));
}

int SdlBackend::touchIdFor(long long fingerId, bool create) {
    auto it = m_fingers.find(fingerId);
    if (it != m_fingers.end()) return it->second;
    // Moves and releases of an unknown finger get -1, which the caller drops.
    if (!create) return -1;
    // the smallest id not in use; 0 is the mouse
    int id = kMouseTouchId + 1;
    // Tries ids upwards from 1: with 1 and 3 in use, 1 is taken and 2 is returned. The break
    // leaves before the increment, so id is the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& f : m_fingers) taken = taken || f.second == id;
        if (!taken) break;
    }
    m_fingers[fingerId] = id;
    return id;
}

void SdlBackend::enterBackground(Application* app) {
    // Minimising and hiding can both be reported for one change; the guard lets the application
    // hear of it once.
    if (m_background) return;
    m_background = true;
    // Forgotten here because the dispatcher cancels these touches below. A release that arrives
    // later then finds no touch and is dropped, so no touch ends after it was cancelled.
    m_mouseDown = false;
    m_fingers.clear();
    dispatcher()->reportBackground(true);
    dispatcher()->cancelAllTouches();
    if (app) app->applicationDidEnterBackground();
}

void SdlBackend::enterForeground(Application* app) {
    // A window shown without having been in the background, as when it first opens, causes no
    // call.
    if (!m_background) return;
    m_background = false;
    dispatcher()->reportBackground(false);
    if (app) app->applicationWillEnterForeground();
}

void SdlBackend::pollEvents(Application& app) {
    if (!m_videoReady) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event, &app);
}

void SdlBackend::handleEvent(const SDL_Event& event, Application* app) {
    // a replay feeds its own input: only closing and resizing the window count
    if (m_playerInputIgnored && event.type != SDL_QUIT &&
        !(event.type == SDL_WINDOWEVENT &&
          (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)))
        return;
    switch (event.type) {
        // Only raises the flag that shouldQuit returns; nothing is closed here.
        case SDL_QUIT: m_quit = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // One resize may arrive as both events. The second merely measures the same size
                // again.
                case SDL_WINDOWEVENT_RESIZED: updateFrameSize(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(app); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: enterForeground(app); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // touches already arrive as finger events
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // A second press without a release between them would begin touch 0 twice.
            if (m_mouseDown) break;
            m_mouseDown = true;
            dispatcher()->dispatchTouchBegan(kMouseTouchId, windowToDesign(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            dispatcher()->dispatchTouchMoved(kMouseTouchId, windowToDesign(float(event.motion.x), float(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Skipped too when the press is no longer known, for example after a trip to the
            // background.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
            m_mouseDown = false;
            dispatcher()->dispatchTouchEnded(kMouseTouchId, windowToDesign(float(event.button.x), float(event.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // finger positions are fractions of the window
            int winW = 1, winH = 1;
            if (m_window) SDL_GetWindowSize(m_window, &winW, &winH);
            // A finger at 0.5 across a 432 point window is at point 216, which then takes the same
            // path as a mouse position.
            const Vec2 at = windowToDesign(event.tfinger.x * float(winW), event.tfinger.y * float(winH));
            const long long finger = static_cast<long long>(event.tfinger.fingerId);
            const int id = touchIdFor(finger, event.type == SDL_FINGERDOWN);
            if (id < 0) break;  // a finger that went down while we were away
            if (event.type == SDL_FINGERDOWN) {
                dispatcher()->dispatchTouchBegan(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                dispatcher()->dispatchTouchMoved(id, at);
            } else {
                // Frees the touch id before listeners run; the local copy still serves the
                // dispatch.
                m_fingers.erase(finger);
                dispatcher()->dispatchTouchEnded(id, at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // a held key repeats; a repeated Back would open dialog after dialog
            if (event.key.repeat) break;
            const KeyCode key = keyCodeFor(event.key.keysym.sym);
            if (key == KeyCode::Unknown) break;
            if (event.type == SDL_KEYDOWN) {
                dispatcher()->dispatchKeyPressed(key);
            } else {
                dispatcher()->dispatchKeyReleased(key);
            }
            break;
        }
        default: break;
    }
}

void SdlBackend::present() {
    if (m_sdlRenderer) SDL_RenderPresent(m_sdlRenderer);
}

// Seconds from an arbitrary start, so only differences between two readings mean something.
double SdlBackend::now() const { return static_cast<double>(SDL_GetPerformanceCounter()) * m_counterPeriod; }

void SdlBackend::waitUntil(double frameStart, double seconds) {
    const double target = frameStart + seconds;
    // The remaining time is measured again after every sleep, so an oversleep simply ends the
    // loop, and a target already past returns at once.
    for (double left = target - now(); left > 0; left = target - now()) {
        // sleep most of the way, then yield: SDL_Delay may oversleep by a
        // millisecond or two
        if (left > 0.002) {
            // Stops about a millisecond short: with 10.5 ms left it sleeps 9 ms, and the rest is
            // spent in zero-length delays.
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        } else {
            SDL_Delay(0);
        }
    }
}

}  // namespace engine
