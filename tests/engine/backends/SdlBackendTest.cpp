// The SDL window backend under a real (usually virtual) display. Skipped when
// no display is available.
// Built only where the SDL backend is (its include path brings SDL.h).
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/SystemAllocations.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Opens a real SDL window, draws into it and reads the pixels back, and feeds made-up SDL events
// through the queue to see what the engine's listeners and the application receive. The fixture
// owns the backend and lends its renderer to the director, so the renderer has to be detached
// before the backend goes. Scene tests draw through FillNode as part of a director frame, while
// renderer tests call its static fill between beginFrame and endFrame. Events take effect only
// when pollEvents runs, so the tests push a whole sequence first and then poll once.
struct RecordingApp : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

// A node that fills a design rectangle with one colour.
class FillNode : public Node {
public:
    // The node is autoreleased, so a caller that wants to keep it hands it to a parent at once, as
    // the tests do with addChild.
    static FillNode* create(const Rect& rect, const Color4B& color) {
        auto* n = createAutoreleased<FillNode>();
        if (n) {
            n->m_rect = rect;
            n->m_color = color;
        }
        return n;
    }
    // The transform is ignored: the rectangle is taken as design coordinates, and moving or
    // scaling the node would not move the picture.
    void draw(Renderer* renderer, const AffineTransform&) override { fill(renderer, m_rect, m_color, nullptr); }

    // Static, so a test can draw one quad straight into a renderer without a scene. A null texture
    // gives plain colour.
    static void fill(Renderer* r, const Rect& rc, const Color4B& c, const Texture2D* tex,
                     BlendMode blend = BlendMode::Alpha) {
        Vertex q[4];
        // Corners run bottom left, bottom right, top left, top right. Odd indices are the right
        // side and the first two are the bottom, which the texture coordinates below rely on.
        const float xs[4] = {rc.getMinX(), rc.getMaxX(), rc.getMinX(), rc.getMaxX()};
        const float ys[4] = {rc.getMinY(), rc.getMinY(), rc.getMaxY(), rc.getMaxY()};
        for (int i = 0; i < 4; ++i) {
            q[i].x = xs[i];
            q[i].y = ys[i];
            q[i].u = (i % 2) ? 1.f : 0.f;
            // Texture rows run from the top down while design y runs up, so the bottom corners
            // take v = 1.
            q[i].v = (i < 2) ? 1.f : 0.f;
            q[i].color = c;
        }
        r->drawQuad(tex, q, blend);
    }

private:
    Rect m_rect;
    Color4B m_color;
};

// A tightly packed copy of the window, four bytes a pixel with row 0 at the top.
struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Color4B at(int x, int y) const {
        // Widened before multiplying so the index is not computed in int. In a 432 wide picture,
        // pixel (1, 1) starts at byte (432 + 1) * 4 = 1732. There is no bounds check, so callers
        // first assert the size they expect or stay within the window they opened.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

::testing::AssertionResult colorNear(const Color4B& got, const Color4B& want, int tolerance = 2) {
    // Takes ints so that a difference may go negative before abs. Blending may round a channel
    // differently, so 127 passes for 128; alpha is not compared at all.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
}

// Gives each test a freshly opened 432 x 768 window over a 720 x 1280 design, which makes the
// scale exactly 0.6 on both axes.
class SdlBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The skip returns before the base class is set up. GoogleTest still calls TearDown after
        // a skip, which is why the same check is repeated there.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        EngineTest::SetUp();
        director()->setDesignResolutionSize(720, 1280);
        SdlBackend::Options options;
        options.vsync = false;
        // exact, repeatable pixels; VORNPAW_SDL_TEST_ACCELERATED=1 checks the GPU path
        options.softwareRenderer = !std::getenv("VORNPAW_SDL_TEST_ACCELERATED");
        options.audio = false;
        // the window's libraries allocate on every event poll too: the whole
        // test runs in the scope
        m_systemLibraries = std::make_unique<testsupport::SystemAllocations>();
        m_backend = std::make_unique<SdlBackend>(options);
        // A skip here leaves m_backend set and the base class set up, so TearDown takes its full
        // path.
        if (!m_backend->createView("My Game", 432, 768)) GTEST_SKIP() << "no window could be opened";
        director()->setRenderer(m_backend->getRenderer());
        drainEvents();
    }
    // Undoes SetUp in reverse: the director lets go of the renderer, then the backend that owns it
    // is destroyed, and only then does the allocation scope close, since closing the window still
    // runs library code. The backend may already be gone if a test dropped it.
    void TearDown() override {
        if (m_backend) {
            director()->setRenderer(nullptr);
            m_backend.reset();
        }
        m_systemLibraries.reset();
        if (!std::getenv("DISPLAY")) return;
        EngineTest::TearDown();
    }
    // Window systems send their own events after opening and resizing, and
    // a GPU drawable takes its new size only at the next present.
    void drainEvents() {
        // Ten rounds with a 5 ms pause give the window system at least 50 ms to deliver late
        // events.
        for (int i = 0; i < 10; ++i) {
            m_backend->present();
            SDL_PumpEvents();
            m_backend->pollEvents(m_app);
            SDL_Delay(5);
        }
        // Background or foreground calls caused by opening the window must not count towards what
        // a test expects.
        m_app.calls.clear();
    }
    Pixels read() const {
        Pixels p;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form. After a failure the picture may be empty.
        EXPECT_TRUE(m_backend->getSdlRenderer()->readPixels(p.rgba, p.w, p.h));
        return p;
    }
    std::unique_ptr<testsupport::SystemAllocations> m_systemLibraries;
    void push(const SDL_Event& e) {
        // SDL_PushEvent wants a pointer it may write to, and copies the event into its queue, so a
        // local copy is enough. It returns 1 only when the event was really queued; 0 means a
        // filter dropped it.
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    // Positions are window pixels with y down. SDL_Event is a union, so only the member that
    // belongs to the event type may be filled in.
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(m_backend->getWindow());
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(m_backend->getWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(m_backend->getWindow());
        e.window.event = what;
        push(e);
    }

    RecordingApp m_app;
    std::unique_ptr<SdlBackend> m_backend;
};

TEST_F(SdlBackendTest, WindowHasTheRequestedFrameAndTheDesignAreaFillsIt) {
    const Size frame = director()->getFrameSize();
    EXPECT_EQ(frame.width, 432);
    EXPECT_EQ(frame.height, 768);
    EXPECT_FLOAT_EQ(director()->getViewport().scale, 0.6f);

    Scene* scene = runEmptyScene();
    scene->addChild(FillNode::create(Rect(0, 0, 720, 1280), Color4B(200, 30, 40, 255)));
    // Covers 60 x 60 pixels at 0.6. Pixel row 747 is about design y 35 and falls inside it, while
    // row 20 is near the top of the design and does not.
    scene->addChild(FillNode::create(Rect(0, 0, 100, 100), Color4B(0, 0, 255, 255)));  // bottom left
    stepFrames(1);
    Pixels p = read();
    ASSERT_EQ(p.w, 432);
    EXPECT_TRUE(colorNear(p.at(216, 384), Color4B(200, 30, 40, 255)));
    EXPECT_TRUE(colorNear(p.at(1, 1), Color4B(200, 30, 40, 255)));  // no bars: same aspect
    EXPECT_TRUE(colorNear(p.at(20, 767 - 20), Color4B(0, 0, 255, 255)));  // design y up = pixel y down
    EXPECT_TRUE(colorNear(p.at(20, 20), Color4B(200, 30, 40, 255)));
    EXPECT_GE(director()->getRenderer()->getStats().drawCalls, 2u);
}

TEST_F(SdlBackendTest, AWiderWindowIsLetterBoxedAtTheSides) {
    m_backend->setFrameSize(632, 768);
    // The new size reaches the director through events and the next present, so nothing may be
    // measured before this.
    drainEvents();
    ASSERT_EQ(director()->getFrameSize().width, 632);
    const Viewport& vp = director()->getViewport();
    EXPECT_FLOAT_EQ(vp.scale, 0.6f);
    // Height limits the scale: 768 / 1280 = 0.6 against 632 / 720 = 0.88. The design is then 432
    // pixels wide, leaving (632 - 432) / 2 = 100 on each side.
    EXPECT_FLOAT_EQ(vp.offsetX, 100.f);

    Scene* scene = runEmptyScene();
    scene->addChild(FillNode::create(Rect(0, 0, 720, 1280), Color4B(10, 220, 30, 255)));
    stepFrames(1);
    Pixels p = read();
    ASSERT_EQ(p.w, 632);
    struct Probe {
        int x, y;
        bool inside;
    };
    // The picture covers columns 100 to 531. Probes stay about two pixels clear of each edge so
    // that rounding there cannot decide the result.
    const Probe probes[] = {{2, 384, false}, {98, 384, false}, {102, 384, true}, {316, 2, true},
                            {529, 765, true}, {534, 384, false}, {630, 700, false}};
    for (const Probe& pr : probes) {
        SCOPED_TRACE(::testing::Message() << pr.x << "," << pr.y);
        EXPECT_TRUE(colorNear(p.at(pr.x, pr.y), pr.inside ? Color4B(10, 220, 30, 255) : Color4B(0, 0, 0, 255)));
    }
}

TEST_F(SdlBackendTest, MouseButtonIsTouchZeroInDesignCoordinates) {
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    auto note = [&](const char* phase, Touch* t) {
        seen.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                       std::to_string(int(std::lround(t->getLocation().x))) + "," +
                       std::to_string(int(std::lround(t->getLocation().y))));
    };
    listener->onTouchBegan = [&](Touch* t) { note("began", t); return true; };
    listener->onTouchMoved = [&](Touch* t) { note("moved", t); };
    listener->onTouchEnded = [&](Touch* t) { note("ended", t); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    // pushMouse marks the left button as held in every motion event, so what keeps this from being
    // a touch is that no button press came before it.
    pushMouse(SDL_MOUSEMOTION, 10, 10);  // not held: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 216, 384);
    pushMouse(SDL_MOUSEMOTION, 0, 768);
    pushMouse(SDL_MOUSEBUTTONUP, 432, 0);
    m_backend->pollEvents(m_app);
    // Window y is turned over: (216, 384) becomes 216 / 0.6 = 360 and (768 - 384) / 0.6 = 640, and
    // the window's bottom left corner is the design origin.
    const std::vector<std::string> want = {"began 0 360,640", "moved 0 0,0", "ended 0 720,1280"};
    EXPECT_EQ(seen, want);
}

TEST_F(SdlBackendTest, FingersGetTheirOwnTouchIds) {
    std::vector<int> began, ended;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) { began.push_back(t->getId()); return true; };
    listener->onTouchEnded = [&](Touch* t) { ended.push_back(t->getId()); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 55, 0.2f, 0.2f);  // takes the freed id
    finger(SDL_FINGERUP, 12345, 0.2f, 0.2f); // never went down: ignored
    m_backend->pollEvents(m_app);
    // Numbering starts at 1 because 0 belongs to the mouse. Finger 77 gets 1 and 99 gets 2;
    // lifting 77 frees 1, and 55 takes it as the lowest free id. Fingers 99 and 55 are never
    // lifted, so only one end is seen.
    EXPECT_EQ(began, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ended, (std::vector<int>{1}));
}

TEST_F(SdlBackendTest, KeysWindowStateAndQuit) {
    std::vector<KeyCode> pressed;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k) { pressed.push_back(k); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    auto key = [&](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        push(e);
    };
    key(SDLK_ESCAPE, 0);
    key(SDLK_ESCAPE, 1);  // auto-repeat is dropped
    key(SDLK_AC_BACK, 0);
    key(SDLK_MENU, 0);
    key(SDLK_F7, 0);  // not a key the engine knows
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_HIDDEN);  // already away: once only
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    m_backend->pollEvents(m_app);
    // Escape and the Android back key both arrive as Back. Five presses were queued; the repeat
    // and F7 leave no trace.
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back, KeyCode::Menu}));
    EXPECT_EQ(m_app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(m_backend->isInBackground());

    EXPECT_FALSE(m_backend->shouldQuit());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The quit event only raises a flag when it is polled, so shouldQuit is still false before
    // this call.
    m_backend->pollEvents(m_app);
    EXPECT_TRUE(m_backend->shouldQuit());
}

TEST_F(SdlBackendTest, TexturesFollowTheirPixelsAndBlendModes) {
    Renderer* r = m_backend->getRenderer();
    // No director frame runs in this test, so the viewport has to be handed to the renderer by
    // hand.
    r->setViewport(director()->getViewport());
    auto solid = [](uint8_t red, uint8_t green, uint8_t blue) {
        std::vector<uint8_t> px(4 * 4 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = red;
            px[i + 1] = green;
            px[i + 2] = blue;
            px[i + 3] = 255;
        }
        return px;
    };
    // Held by a RefPtr so the same texture lives through both uploads.
    RefPtr<Texture2D> tex(Texture2D::createWithPixels(4, 4, solid(255, 0, 0)));
    ASSERT_TRUE(tex);
    const Rect all(0, 0, 720, 1280);

    r->beginFrame(Color4B(0, 0, 0, 255));
    FillNode::fill(r, all, Color4B::WHITE, tex.get());
    // Read before endFrame, since SDL does not promise the back buffer's contents once a frame is
    // presented. Each beginFrame clears to its colour, so the checks do not build on one another.
    EXPECT_TRUE(colorNear(read().at(216, 384), Color4B(255, 0, 0, 255)));

    tex->updatePixels(4, 4, solid(0, 255, 0));  // new version: uploaded again
    r->beginFrame(Color4B(0, 0, 0, 255));
    FillNode::fill(r, all, Color4B(255, 255, 255, 128), tex.get());  // half faded
    // Green at alpha 128 over black gives 255 * 128 / 255 = 128.
    EXPECT_TRUE(colorNear(read().at(216, 384), Color4B(0, 128, 0, 255)));

    r->beginFrame(Color4B(100, 0, 0, 255));
    FillNode::fill(r, all, Color4B(0, 0, 90, 255), nullptr, BlendMode::Additive);
    // Additive keeps what is there: red 100 from the clear colour plus blue 90 from the quad.
    EXPECT_TRUE(colorNear(read().at(216, 384), Color4B(100, 0, 90, 255)));
    r->endFrame();
}

TEST_F(SdlBackendTest, ClipRectsNestAndIntersect) {
    Renderer* r = m_backend->getRenderer();
    r->setViewport(director()->getViewport());
    r->beginFrame(Color4B(0, 0, 0, 255));
    r->pushClipRect(Rect(0, 0, 360, 1280));   // left half
    r->pushClipRect(Rect(0, 640, 720, 640));  // and top half
    // Both clips hold, so yellow reaches only pixel columns 0 to 215 and rows 0 to 383, the top
    // left quarter.
    FillNode::fill(r, Rect(0, 0, 720, 1280), Color4B(255, 255, 0, 255), nullptr);
    r->popClipRect();
    FillNode::fill(r, Rect(0, 0, 720, 100), Color4B(0, 0, 255, 255), nullptr);  // left half only now
    r->popClipRect();
    {
        LogCapture capture;
        r->popClipRect();  // one too many: logged, harmless
        EXPECT_TRUE(capture.contains("popClipRect"));
    }
    Pixels p = read();
    const Color4B yellow(255, 255, 0, 255), black(0, 0, 0, 255), blue(0, 0, 255, 255);
    EXPECT_TRUE(colorNear(p.at(100, 100), yellow));
    EXPECT_TRUE(colorNear(p.at(300, 100), black));
    // Left half but below the middle: the inner clip kept yellow out, and the blue strip starts
    // lower, at row 708.
    EXPECT_TRUE(colorNear(p.at(100, 600), black));
    EXPECT_TRUE(colorNear(p.at(100, 760), blue));
    EXPECT_TRUE(colorNear(p.at(300, 760), black));
    r->endFrame();
}

TEST_F(SdlBackendTest, TextureOutlivingTheBackendIsSafe) {
    RefPtr<Texture2D> tex(Texture2D::createWithPixels(1, 1, {1, 2, 3, 255}));
    Renderer* r = m_backend->getRenderer();
    r->setViewport(director()->getViewport());
    r->beginFrame(Color4B::BLACK);
    FillNode::fill(r, Rect(0, 0, 10, 10), Color4B::WHITE, tex.get());
    // Without an upload made by this draw, the rest of the test would prove nothing.
    ASSERT_NE(tex->getBackendData(), nullptr);
    // The same order as in TearDown, which then finds no backend and skips that part.
    director()->setRenderer(nullptr);
    m_backend.reset();
    tex = nullptr;  // frees the upload after its renderer: must not touch SDL
}

}  // namespace

#endif  // __has_include(<SDL.h>)
