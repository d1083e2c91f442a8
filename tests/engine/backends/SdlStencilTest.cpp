// The window renderer masks clipping nodes exactly as the headless renderer
// does: the same scene is drawn into the SDL window and into the software
// renderer at the window's size, and the pictures must agree (pixels on a
// colour edge may differ by the renderers' own edge rules). Skipped when no
// display is available.
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "support/SystemAllocations.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A w x h picture of a disc: opaque inside, fading over the last few texels
// to transparent, so an alpha threshold decides where the edge is.
Texture2D* discTexture(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
    const float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((r - d) / 6.f, 0.f, 1.f);
            rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(a * 255.f);
        }
    return Texture2D::createWithPixels(size, size, std::move(rgba));
}

// Vertical stripes 8 texels wide in three colours, drawn over a stencil so
// the masked content is not one flat colour.
Texture2D* stripeTexture() {
    std::vector<uint8_t> rgba(48 * 48 * 4);
    const uint8_t colors[3][3] = {{250, 200, 0}, {0, 180, 250}, {240, 240, 240}};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = &rgba[(size_t(y) * 48 + size_t(x)) * 4];
            const uint8_t* c = colors[(x / 8) % 3];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    Texture2D* t = Texture2D::createWithPixels(48, 48, std::move(rgba));
    t->setAntiAliased(false);
    return t;
}

LayerColor* block(const Color4B& c, const Rect& r) {
    LayerColor* layer = LayerColor::create(c, r.size.width, r.size.height);
    layer->setPosition(r.origin);
    return layer;
}

// Round profile picture, a tutorial-style dimmed screen with a hole, a
// stencil nested in a clipping rectangle inside another stencil, and a
// nine-sliced picture.
Node* maskedScene() {
    Node* root = Node::create();
    root->addChild(block(Color4B(30, 60, 90, 255), Rect(0, 0, 720, 1280)));

    // a disc cut out of a stripe picture (alpha threshold 0.5)
    Sprite* disc = Sprite::createWithTexture(discTexture(64));
    disc->setScale(220.f / 64.f);
    ClippingNode* round = ClippingNode::create(disc);
    round->setAlphaThreshold(0.5f);
    round->setPosition(200, 1000);
    Sprite* picture = Sprite::createWithTexture(stripeTexture());
    picture->setScale(260.f / 48.f);
    round->addChild(picture);
    // half-transparent content blends inside the mask only
    round->addChild(block(Color4B(255, 0, 0, 128), Rect(-140, -20, 280, 40)));
    root->addChild(round);

    // a dark veil over everything but a rectangular hole (inverted)
    DrawNode* hole = DrawNode::create();
    hole->drawSolidRect(Vec2(0, 0), Vec2(240, 160), Color4F(1, 1, 1, 1));
    ClippingNode* veil = ClippingNode::create(hole);
    veil->setInverted(true);
    veil->setPosition(420, 560);
    veil->addChild(block(Color4B(0, 0, 0, 170), Rect(-420, -560, 720, 1280)));
    root->addChild(veil);

    // a triangle stencil whose content holds a clipping rectangle and, in
    // it, a second stencil (a dot): the masks intersect
    DrawNode* triangle = DrawNode::create();
    triangle->drawTriangle(Vec2(0, 0), Vec2(300, 0), Vec2(150, 260), Color4F(1, 1, 1, 1));
    ClippingNode* outer = ClippingNode::create(triangle);
    outer->setPosition(60, 120);
    outer->addChild(block(Color4B(40, 200, 60, 255), Rect(0, 0, 300, 260)));
    ClippingRectangleNode* band = ClippingRectangleNode::create(Rect(0, 60, 300, 120));
    DrawNode* dot = DrawNode::create();
    dot->drawDot(Vec2(150, 110), 70, Color4F(1, 1, 1, 1));
    ClippingNode* inner = ClippingNode::create(dot);
    inner->addChild(block(Color4B(250, 120, 200, 255), Rect(0, 0, 300, 260)));
    band->addChild(inner);
    outer->addChild(band);
    root->addChild(outer);

    // a nine-sliced panel picture beside the masks: the same slices in both
    Sprite* panel = Sprite::createWithTexture(stripeTexture());
    panel->setScale9Enabled(true);
    panel->setCapInsets(Rect(8, 8, 32, 32));
    panel->setContentSize(Size(280, 160));
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(400, 900);
    root->addChild(panel);
    return root;
}

// An inverted stencil with a square hole over a veil that reaches far past
// the design area.
ClippingNode* squareHole() {
    DrawNode* hole = DrawNode::create();
    hole->drawSolidRect(Vec2(300, 400), Vec2(420, 520), Color4F(1, 1, 1, 1));
    ClippingNode* veil = ClippingNode::create(hole);
    veil->setInverted(true);
    veil->addChild(block(Color4B(0, 0, 0, 170), Rect(-720, -1280, 2160, 3840)));
    return veil;
}

struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

bool near(const Color4B& a, const Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of `got` that match neither the same pixel of `want` nor one of
// its neighbours: a renderer placing an edge half a pixel over is not a
// difference, a mask left out is.
int differences(const Picture& got, const Picture& want, std::string& first) {
    int count = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            const Color4B g = got.at(x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= want.w || ny >= want.h) continue;
                    matched = near(g, want.at(nx, ny), 6);
                }
            if (!matched && count++ == 0) {
                const Color4B w = want.at(x, y);
                first = "at " + std::to_string(x) + "," + std::to_string(y) + " window " + std::to_string(g.r) + "," +
                        std::to_string(g.g) + "," + std::to_string(g.b) + " headless " + std::to_string(w.r) + "," +
                        std::to_string(w.g) + "," + std::to_string(w.b);
            }
        }
    return count;
}

class SdlStencilTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        EngineTest::SetUp();
        director()->setDesignResolutionSize(720, 1280);
        SdlBackend::Options options;
        options.vsync = false;
        options.softwareRenderer = !std::getenv("VORNPAW_SDL_TEST_ACCELERATED");
        options.audio = false;
        m_systemLibraries = std::make_unique<testsupport::SystemAllocations>();
        m_backend = std::make_unique<SdlBackend>(options);
        if (!m_backend->createView("Stencils", 432, 768)) GTEST_SKIP() << "no window could be opened";
    }
    void TearDown() override {
        m_backend.reset();
        m_systemLibraries.reset();
        if (!std::getenv("DISPLAY")) return;
        EngineTest::TearDown();
    }
    // The scene in the window and in the software renderer, same size.
    void drawBoth(Node* scene, Picture& window, Picture& headless, const Size& design = Size(720, 1280)) {
        SdlRenderer* sdl = m_backend->getSdlRenderer();
        int w = 0, h = 0;
        sdl->getOutputSize(w, h);
        const Viewport vp = Viewport::showAll(design, w, h);
        sdl->setViewport(vp);
        sdl->beginFrame(Color4B(0, 0, 0, 255));
        scene->visit(sdl, AffineTransform::IDENTITY);
        ASSERT_TRUE(sdl->readPixels(window.rgba, window.w, window.h));
        sdl->endFrame();

        SoftwareRenderer soft(w, h);
        soft.setViewport(vp);
        soft.beginFrame(Color4B(0, 0, 0, 255));
        scene->visit(&soft, AffineTransform::IDENTITY);
        soft.endFrame();
        headless.w = soft.getWidth();
        headless.h = soft.getHeight();
        headless.rgba.assign(soft.getPixels(), soft.getPixels() + size_t(headless.w) * size_t(headless.h) * 4);
    }
    Color4B atDesign(const Picture& p, float x, float y) const {
        const Vec2 px = Viewport::showAll(Size(720, 1280), p.w, p.h).toPixels(Vec2(x, y));
        return p.at(int(px.x), int(px.y));
    }

    std::unique_ptr<testsupport::SystemAllocations> m_systemLibraries;
    std::unique_ptr<SdlBackend> m_backend;
};

TEST_F(SdlStencilTest, TheWindowMasksWhatTheHeadlessRendererMasks) {
    RefPtr<Node> scene(maskedScene());
    Picture window, headless;
    drawBoth(scene, window, headless);
    ASSERT_EQ(window.w, headless.w);
    ASSERT_EQ(window.h, headless.h);
    // a few pixels where the two renderers round a texture coordinate
    // apart (stripe edges) may differ; a mask left out costs thousands
    std::string first;
    EXPECT_LE(differences(window, headless, first), 16) << first;

    // and the masks are really there, in both
    const Color4B background(30, 60, 90, 255), veiled(10, 20, 30, 255);  // a third shows through the veil
    struct Probe {
        const char* what;
        float x, y;
        bool isBackground;  // shows the background colour, unveiled
    };
    const Probe probes[] = {
        {"in the veil's hole", 540, 640, true},
        {"outside the round picture's disc (corner of its square)", 95, 1105, false},
        {"round picture's centre", 200, 1000, false},
    };
    for (const Probe& pr : probes) {
        for (const Picture* p : {&window, &headless}) {
            const Color4B c = atDesign(*p, pr.x, pr.y);
            EXPECT_EQ(near(c, background, 6), pr.isBackground) << pr.what << (p == &window ? " (window)" : " (headless)");
        }
    }
    // the disc's square corner is veiled background, not stripes
    EXPECT_TRUE(near(atDesign(window, 95, 1105), veiled, 8));
    // drawn after the veil: the dot inside the band inside the triangle is
    // pink; the triangle below the band green; outside the triangle, the
    // veiled background
    EXPECT_TRUE(near(atDesign(window, 210, 230), Color4B(250, 120, 200, 255), 8));
    EXPECT_TRUE(near(atDesign(window, 210, 150), Color4B(40, 200, 60, 255), 8));
    EXPECT_TRUE(near(atDesign(window, 210, 173), Color4B(40, 200, 60, 255), 8)) << "the dot is cut by the band";
    EXPECT_TRUE(near(atDesign(window, 70, 360), veiled, 8));
}

TEST_F(SdlStencilTest, DrawingStaysInsideTheDesignAreaOfALetterBoxedWindow) {
    // a 720 x 1000 design on the 432 x 768 window: 600 pixels high, bars
    // of 84 above and below; a veil larger than the design area (as the
    // tutorial's) darkens only the design area, and so does masked content
    RefPtr<Node> root(Node::create());
    root->addChild(block(Color4B(200, 100, 50, 255), Rect(-200, -300, 1100, 1600)));
    ClippingNode* veil = squareHole();
    root->addChild(veil);
    Picture window, headless;
    drawBoth(root, window, headless, Size(720, 1000));
    std::string first;
    EXPECT_LE(differences(window, headless, first), 16) << first;
    for (const Picture* p : {&window, &headless}) {
        EXPECT_TRUE(near(p->at(216, 20), Color4B(0, 0, 0, 255), 2)) << "top bar";
        EXPECT_TRUE(near(p->at(216, 750), Color4B(0, 0, 0, 255), 2)) << "bottom bar";
        EXPECT_TRUE(near(p->at(216, 100), Color4B(67, 33, 17, 255), 3)) << "veiled inside the design area";
        EXPECT_TRUE(near(p->at(216, 408), Color4B(200, 100, 50, 255), 2)) << "in the hole";
    }
}

TEST_F(SdlStencilTest, StencilsLeaveTheRestOfTheFrameAsItWas) {
    // a non-inverted stencil whose shape is empty shows nothing of its
    // content; one left open at the end of the frame is logged and closed
    RefPtr<Node> root(Node::create());
    root->addChild(block(Color4B(30, 60, 90, 255), Rect(0, 0, 720, 1280)));
    ClippingNode* empty = ClippingNode::create(DrawNode::create());
    empty->addChild(block(Color4B(255, 0, 0, 255), Rect(0, 0, 720, 1280)));
    root->addChild(empty);
    Picture window, headless;
    drawBoth(root, window, headless);
    EXPECT_TRUE(near(atDesign(window, 360, 640), Color4B(30, 60, 90, 255), 4));
    EXPECT_TRUE(near(atDesign(headless, 360, 640), Color4B(30, 60, 90, 255), 4));

    SdlRenderer* sdl = m_backend->getSdlRenderer();
    sdl->beginFrame(Color4B(0, 0, 0, 255));
    sdl->beginStencil(1.f, false);
    {
        LogCapture logs;
        sdl->endFrame();
        EXPECT_TRUE(logs.contains("stencils open"));
    }
    // the next frame is not masked
    sdl->beginFrame(Color4B(0, 0, 0, 255));
    root->getChildren().front()->visit(sdl, AffineTransform::IDENTITY);
    ASSERT_TRUE(sdl->readPixels(window.rgba, window.w, window.h));
    EXPECT_TRUE(near(atDesign(window, 10, 10), Color4B(30, 60, 90, 255), 4));
    sdl->endFrame();
}

}  // namespace

#endif  // __has_include(<SDL.h>)
