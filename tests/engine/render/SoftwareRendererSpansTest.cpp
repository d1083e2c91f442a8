// The rasterizer's spans: the body of a span is drawn four pixels at a time,
// the rest one by one. Where that split falls must never show in a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr int kW = 40, kH = 24;

// noisy texels: transparent, faint, half and opaque alphas mixed, so four
// neighbours are sometimes all clear and sometimes all solid
RefPtr<Texture2D> noisyTexture(int w, int h, uint32_t seed, bool opaque) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) {
        const uint8_t alphas[5] = {0, 0, 37, 200, 255};
        const uint8_t a = opaque ? 255 : (i / 5 % 3 == 0 ? 0 : alphas[rng() % 5]);
        px.insert(px.end(), {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a});
    }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, px));
}

struct Look {
    const char* name;
    bool textured;
    bool smooth;      // bilinear
    float x, y;       // centre in design points
    float angle;      // degrees clockwise
    float size;       // side in points (the texture has 16 texels)
    Color4B color;
    BlendMode blend;
    // texel steps of whole, half or double texels: a span that starts
    // further right reaches every pixel with exactly the same coordinates
    bool exactSteps;
};

// a square of the texture, turned about its centre
void drawLook(SoftwareRenderer& r, const Look& l, Texture2D* tex) {
    const float rad = l.angle * 3.14159265f / 180.f, c = std::cos(rad), s = std::sin(rad), h = l.size / 2;
    auto corner = [&](float dx, float dy, float u, float v) {
        // clockwise in a y-up design
        return Vertex{l.x + dx * c + dy * s, l.y - dx * s + dy * c, u, v, l.color};
    };
    Vertex q[4] = {corner(-h, -h, 0, 1), corner(h, -h, 1, 1), corner(-h, h, 0, 0), corner(h, h, 1, 0)};
    tex->setAntiAliased(l.smooth);
    r.drawQuad(l.textured ? tex : nullptr, q, l.blend);
}

struct Scene {
    RefPtr<Texture2D> background = noisyTexture(kW, kH, 1, true);
    RefPtr<Texture2D> sprite = noisyTexture(16, 16, 2, false);

    // the background, optionally a stencil, then the look inside a clip of
    // columns [left, right)
    std::vector<Color4B> draw(const Look& look, bool stencil, int left, int right) {
        SoftwareRenderer r(kW, kH);
        r.setViewport(Viewport::showAll(Size(kW, kH), kW, kH));
        r.beginFrame(Color4B(0, 0, 0, 255));
        const Color4B w = Color4B::WHITE;
        Vertex bg[4] = {{0, 0, 0, 1, w}, {kW, 0, 1, 1, w}, {0, kH, 0, 0, w}, {kW, kH, 1, 0, w}};
        r.drawQuad(background.get(), bg, BlendMode::Alpha);
        if (stencil) {
            // a shape whose sides fall inside blocks of four
            r.beginStencil(1.f, false);
            Vertex shape[4] = {{3, 0, 0, 0, w}, {29, 0, 0, 0, w}, {3, 17, 0, 0, w}, {29, 17, 0, 0, w}};
            r.drawQuad(nullptr, shape, BlendMode::Alpha);
            r.endStencilShape();
        }
        r.pushClipRect(Rect(float(left), 0, float(right - left), kH));
        drawLook(r, look, sprite.get());
        r.popClipRect();
        if (stencil) r.endStencil();
        r.endFrame();
        std::vector<Color4B> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(r.getPixel(x, y));
        return out;
    }
};

const Color4B kWhite = Color4B::WHITE;
const Look kLooks[] = {
    {"one texel a pixel", true, false, 20, 12, 0, 16, kWhite, BlendMode::Alpha, true},
    {"one texel a pixel, smooth", true, true, 20, 12, 0, 16, kWhite, BlendMode::Alpha, true},
    {"moved between pixels", true, true, 20.37f, 11.71f, 0, 16, kWhite, BlendMode::Alpha, true},
    {"moved, translucent", true, true, 20.5f, 12.25f, 0, 16, Color4B(255, 255, 255, 160), BlendMode::Alpha, true},
    {"moved, tinted", true, true, 19.6f, 12.1f, 0, 16, Color4B(250, 128, 40, 200), BlendMode::Alpha, true},
    {"moved, additive", true, true, 20.2f, 12.6f, 0, 16, kWhite, BlendMode::Additive, true},
    {"turned a quarter, smooth", true, true, 20.25f, 12.5f, 90, 16, Color4B(255, 255, 255, 220), BlendMode::Alpha,
     true},
    {"turned a quarter, nearest", true, false, 20, 12, 270, 16, kWhite, BlendMode::Additive, true},
    {"turned, smooth", true, true, 20.3f, 12.2f, 33, 18, kWhite, BlendMode::Alpha, false},
    {"turned, nearest, tinted", true, false, 20.1f, 11.9f, 71, 18, Color4B(90, 255, 200, 255), BlendMode::Alpha,
     false},
    {"turned, additive, translucent", true, true, 19.8f, 12.4f, 200, 18, Color4B(255, 255, 255, 120),
     BlendMode::Additive, false},
    {"stretched, smooth", true, true, 20.25f, 12.5f, 0, 32, kWhite, BlendMode::Alpha, true},
    {"shrunk, nearest", true, false, 20, 12, 0, 8, Color4B(200, 200, 255, 255), BlendMode::Alpha, true},
    {"stretched unevenly", true, true, 20.1f, 12.3f, 0, 27, kWhite, BlendMode::Alpha, false},
    {"flat colour", false, false, 20.4f, 12.2f, 15, 20, Color4B(30, 200, 90, 150), BlendMode::Alpha, true},
    {"flat colour, additive", false, false, 20.4f, 12.2f, 0, 21, Color4B(30, 200, 90, 150), BlendMode::Additive,
     true},
};
}  // namespace

TEST(SoftwareRendererSpans, WhereASpanSplitsChangesNoPixel) {
    // a right clip edge changes the length of a span's tail, a left one also
    // where its blocks of four start; inside the clip the picture stays the
    // one drawn without a clip (every look spans about columns 11 to 29)
    Scene scene;
    struct Clip {
        int left, right;
    };
    std::vector<Clip> rightCuts, bothCuts;
    for (int right : {23, 24, 25, 26}) rightCuts.push_back({0, right});
    for (int left : {14, 15, 16, 17})
        for (int right : {23, 24, 25, 26, kW}) bothCuts.push_back({left, right});
    for (const Look& look : kLooks) {
        for (bool stencil : {false, true}) {
            const std::vector<Color4B> whole = scene.draw(look, stencil, 0, kW);
            const std::vector<Color4B> none = scene.draw(look, stencil, 0, 0);
            EXPECT_NE(whole, none) << look.name << ": draws something";
            for (const Clip& clip : look.exactSteps ? bothCuts : rightCuts) {
                const std::vector<Color4B> clipped = scene.draw(look, stencil, clip.left, clip.right);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const size_t i = size_t(y) * kW + size_t(x);
                        const Color4B& want = (x >= clip.left && x < clip.right) ? whole[i] : none[i];
                        wrong += clipped[i] != want;
                    }
                EXPECT_EQ(wrong, 0) << look.name << (stencil ? ", stencil" : "") << ", clip " << clip.left << ".."
                                    << clip.right;
            }
        }
    }
}

TEST(SoftwareRendererSpans, LongRowsOfTintedTexelsKeepTheRoundingRules) {
    // eleven texels one a pixel: eight in blocks of four, three alone; each
    // pixel is premultiplied, tinted and laid over the clear colour with
    // round(x * f / 255) at every step
    const uint8_t texels[11][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {10, 20, 30, 0},   {200, 100, 50, 1},
                                   {255, 255, 255, 254}, {90, 45, 180, 77}, {0, 0, 0, 255}, {255, 255, 255, 255},
                                   {33, 66, 99, 200}, {250, 5, 128, 3},  {128, 128, 128, 128}};
    std::vector<uint8_t> px;
    for (const auto& t : texels) px.insert(px.end(), {t[0], t[1], t[2], t[3]});
    RefPtr<Texture2D> tex(Texture2D::createWithPixels(11, 1, px));
    tex->setAntiAliased(false);
    const Color4B dst(60, 120, 180, 255), tint(200, 150, 255, 180);

    auto round255 = [](int x, int f) { return (x * f + 127) / 255; };
    SoftwareRenderer r(11, 1);
    r.setViewport(Viewport::showAll(Size(11, 1), 11, 1));
    r.beginFrame(dst);
    Vertex q[4] = {{0, 0, 0, 1, tint}, {11, 0, 1, 1, tint}, {0, 1, 0, 0, tint}, {11, 1, 1, 0, tint}};
    r.drawQuad(tex.get(), q, BlendMode::Alpha);
    for (int x = 0; x < 11; ++x) {
        const int a = texels[x][3];
        const int mod[4] = {round255(tint.r, tint.a), round255(tint.g, tint.a), round255(tint.b, tint.a), tint.a};
        int src[4];
        for (int k = 0; k < 3; ++k) src[k] = round255(round255(texels[x][k], a), mod[k]);
        src[3] = round255(a, mod[3]);
        const int d[4] = {dst.r, dst.g, dst.b, dst.a};
        int want[4];
        for (int k = 0; k < 4; ++k) want[k] = src[k] + round255(d[k], 255 - src[3]);
        EXPECT_EQ(r.getPixel(x, 0), Color4B(uint8_t(want[0]), uint8_t(want[1]), uint8_t(want[2]), uint8_t(want[3])))
            << "pixel " << x;
    }
}
