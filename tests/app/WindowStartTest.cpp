// The game in a real window (under a virtual X server in CI): a click on the
// title's start button routes to the main hub.
#include <gtest/gtest.h>

#if VORNPAW_HAS_SDL
#include <SDL2/SDL.h>

#include <cstdlib>

#include "AppTestSupport.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "support/SystemAllocations.h"

using namespace engine;

namespace apptest {
namespace {

class WindowStartTest : public AppTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        AppTest::SetUp();
        engine::Backend::setCurrent(nullptr);
        SdlBackend::Options options;
        options.vsync = false;
        options.softwareRenderer = true;
        options.audio = false;
        // the window's libraries allocate on every event poll too: the whole
        // test runs in the scope
        m_systemLibraries = std::make_unique<testsupport::SystemAllocations>();
        m_window = std::make_unique<SdlBackend>(options);
        engine::Backend::setCurrent(m_window.get());
    }
    void TearDown() override {
        if (!m_window) return;
        Director::destroyInstance();
        engine::Backend::setCurrent(nullptr);
        m_window.reset();
        m_systemLibraries.reset();
        AppTest::TearDown();
    }
    // Frames as the run loop makes them, on a fixed step.
    void windowFrames(int n) {
        for (int i = 0; i < n; ++i) {
            VornLoadingScene::settleBackgroundWork();
            m_window->pollEvents(app());
            director()->setRenderer(m_window->getRenderer());
            director()->mainLoop(1.f / 60.f);
            m_window->present();
        }
    }
    void click(const Vec2& design) {
        // through the view as it stands (432 x 768 gives scale 0.6), y down
        const Vec2 pixel = director()->getViewport().toPixels(design);
        const int x = int(pixel.x), y = int(pixel.y);
        // other windows on the same display move the real pointer's reports
        // around; keep it where the click is
        SDL_WarpMouseInWindow(m_window->getWindow(), x, y);
        windowFrames(2);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(m_window->getWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        windowFrames(3);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::unique_ptr<testsupport::SystemAllocations> m_systemLibraries;
    std::unique_ptr<SdlBackend> m_window;
};

TEST_F(WindowStartTest, ClickOnStartReachesTheRouteToTheHub) {
    ASSERT_TRUE(app().applicationDidFinishLaunching());
    ASSERT_TRUE(m_window->hasView()) << "the launch opens the window";
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window->getWindow(), &w, &h);
    EXPECT_EQ(w, 432);
    EXPECT_EQ(h, 768);
    windowFrames(90);  // the logo goes, the menu is there
    ASSERT_FALSE(m_window->isInBackground());
    ASSERT_EQ(director()->getFrameSize(), Size(432, 768));

    LogCapture log;
    click(Vec2(380, 800));
    windowFrames(60);  // the release, then the loading scene's lists, pictures and armatures
    EXPECT_TRUE(log.contains("jump to next scene.......next scenetag:1")) << log.text();
    EXPECT_EQ(store().getCalls().front(), "init");
    bool askedForAd = false;
    for (const auto& c : store().getCalls()) askedForAd |= c == "showAd";
    EXPECT_TRUE(askedForAd);
}

}  // namespace
}  // namespace apptest
#endif
