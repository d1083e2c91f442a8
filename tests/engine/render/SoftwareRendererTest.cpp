// The rasterizer: exact coverage, sampling, blending, clips and stencils.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A small target with one design point per pixel.
struct Target {
    SoftwareRenderer r;
    explicit Target(int w = 16, int h = 16) : r(w, h) {
        Viewport vp = Viewport::showAll(Size(float(w), float(h)), w, h);
        r.setViewport(vp);
        r.beginFrame(Color4B(0, 0, 0, 255));
    }
    // design rect [x0,x1] x [y0,y1] (y up) in one colour, optionally textured
    void quad(float x0, float y0, float x1, float y1, Color4B c, const Texture2D* t = nullptr,
              BlendMode b = BlendMode::Alpha) {
        Vertex q[4] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x0, y1, 0, 0, c}, {x1, y1, 1, 0, c}};
        r.drawQuad(t, q, b);
    }
    int countWhere(Color4B c) const {
        int n = 0;
        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x) n += r.getPixel(x, y) == c;
        return n;
    }
};

Texture2D* solidTexture(int w, int h, Color4B c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture2D::createWithPixels(w, h, px);
}

const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);

}  // namespace

TEST(SoftwareRenderer, AxisAlignedQuadCoversExactlyItsPixels) {
    Target t;
    t.quad(2, 3, 7, 9, kRed);  // 5 x 6 pixels: columns 2..6, rows (y down) 16-9=7 .. 12
    EXPECT_EQ(t.countWhere(kRed), 30);
    EXPECT_EQ(t.r.getPixel(2, 7), kRed);
    EXPECT_EQ(t.r.getPixel(6, 12), kRed);
    EXPECT_EQ(t.r.getPixel(7, 7), kBlack);
    EXPECT_EQ(t.r.getPixel(2, 13), kBlack);
    EXPECT_EQ(t.r.getPixel(1, 7), kBlack);
    EXPECT_EQ(t.r.getPixel(2, 6), kBlack);
}

TEST(SoftwareRenderer, AdjacentQuadsAndSharedEdgesLeaveNoSeamsOrOverlaps) {
    // additive half-bright quads: a seam stays black, an overlap doubles
    struct Case { float split; } cases[] = {{3.f}, {3.3f}, {3.5f}, {7.77f}};
    for (const Case& c : cases) {
        Target t;
        const Color4B half(100, 0, 0, 255);
        t.quad(0.5f, 1.25f, c.split, 12.6f, half, nullptr, BlendMode::Additive);
        t.quad(c.split, 1.25f, 14.2f, 12.6f, half, nullptr, BlendMode::Additive);
        for (int y = 4; y < 14; ++y)
            for (int x = 1; x < 14; ++x)
                EXPECT_EQ(t.r.getPixel(x, y).r, 100) << "split " << c.split << " at " << x << "," << y;
    }
    // a rotated quad split along its diagonal: every inner pixel exactly once
    Target t(32, 32);
    const Color4B half(100, 0, 0, 255);
    Vertex q[4] = {{16, 2, 0, 0, half}, {30, 16, 0, 0, half}, {2, 16, 0, 0, half}, {16, 30, 0, 0, half}};
    t.r.drawQuad(nullptr, q, BlendMode::Additive);
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t v = t.r.getPixel(x, y).r;
            EXPECT_TRUE(v == 0 || v == 100) << x << "," << y;
            covered += v == 100;
        }
    EXPECT_EQ(covered, 14 * 14 * 2);  // the diamond's area
}

TEST(SoftwareRenderer, OpacityAndBlendModesGiveExpectedValues) {
    struct Case {
        BlendMode blend;
        Color4B dst, src, expected;
    } cases[] = {
        {BlendMode::Alpha, {0, 0, 0, 255}, {255, 255, 255, 128}, {128, 128, 128, 255}},
        {BlendMode::Alpha, {200, 100, 0, 255}, {0, 0, 255, 64}, {150, 75, 64, 255}},
        {BlendMode::Alpha, {10, 20, 30, 255}, {99, 99, 99, 0}, {10, 20, 30, 255}},
        {BlendMode::Additive, {100, 100, 100, 255}, {200, 50, 0, 255}, {255, 150, 100, 255}},
        {BlendMode::Additive, {100, 100, 100, 255}, {200, 50, 0, 128}, {200, 125, 100, 255}},
    };
    for (const Case& c : cases) {
        Target t(4, 4);
        t.quad(0, 0, 4, 4, c.dst);
        t.quad(0, 0, 4, 4, c.src, nullptr, c.blend);
        EXPECT_EQ(t.r.getPixel(1, 1), c.expected) << int(c.src.a);
    }
}

TEST(SoftwareRenderer, TextureIsModulatedByVertexColour) {
    Target t(8, 8);
    Texture2D* tex = solidTexture(2, 2, Color4B(200, 100, 50, 255));
    t.quad(0, 0, 8, 8, Color4B(255, 128, 0, 255), tex);
    EXPECT_EQ(t.r.getPixel(3, 3), Color4B(200, 50, 0, 255));
}

TEST(SoftwareRenderer, NearestAndBilinearSampling) {
    // a 2 x 1 texture: black then white, stretched over 8 pixels
    std::vector<uint8_t> px = {0, 0, 0, 255, 255, 255, 255, 255};
    Texture2D* tex = Texture2D::createWithPixels(2, 1, px);
    tex->setAntiAliased(false);
    Target nearest(8, 1);
    nearest.quad(0, 0, 8, 1, Color4B::WHITE, tex);
    EXPECT_EQ(nearest.r.getPixel(3, 0).r, 0);
    EXPECT_EQ(nearest.r.getPixel(4, 0).r, 255);

    tex->setAntiAliased(true);
    Target smooth(8, 1);
    smooth.quad(0, 0, 8, 1, Color4B::WHITE, tex);
    // clamped at the ends, ramping in between
    EXPECT_EQ(smooth.r.getPixel(0, 0).r, 0);
    EXPECT_EQ(smooth.r.getPixel(7, 0).r, 255);
    EXPECT_LT(smooth.r.getPixel(3, 0).r, smooth.r.getPixel(4, 0).r);
    EXPECT_GT(smooth.r.getPixel(3, 0).r, 0);
    EXPECT_LT(smooth.r.getPixel(4, 0).r, 255);
}

TEST(SoftwareRenderer, RotatedTexturedQuadMapsCorners) {
    // 2 x 2 texture with distinct corners, drawn turned 90 degrees clockwise
    std::vector<uint8_t> px = {255, 0, 0, 255,  0, 255, 0, 255,    // top: red, green
                               0, 0, 255, 255,  255, 255, 0, 255};  // bottom: blue, yellow
    Texture2D* tex = Texture2D::createWithPixels(2, 2, px);
    tex->setAntiAliased(false);
    Target t(8, 8);
    const Color4B w = Color4B::WHITE;
    // the texture's top-left (red) lands at the top right of the square
    Vertex q[4] = {
        {0, 0, 1, 1, w},  // bottom-left of the square shows the texture's bottom-right (yellow)
        {8, 0, 1, 0, w},  // bottom-right shows top-right (green)
        {0, 8, 0, 1, w},  // top-left shows bottom-left (blue)
        {8, 8, 0, 0, w},  // top-right shows top-left (red)
    };
    t.r.drawQuad(tex, q, BlendMode::Alpha);
    EXPECT_EQ(t.r.getPixel(7, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(t.r.getPixel(0, 0), Color4B(0, 0, 255, 255));
    EXPECT_EQ(t.r.getPixel(7, 7), Color4B(0, 255, 0, 255));
    EXPECT_EQ(t.r.getPixel(0, 7), Color4B(255, 255, 0, 255));
}

TEST(SoftwareRenderer, ClipRectsIntersect) {
    Target t;
    t.r.pushClipRect(Rect(2, 2, 10, 10));
    t.r.pushClipRect(Rect(6, 0, 10, 5));  // intersection: x 6..12, y 2..5
    t.quad(0, 0, 16, 16, kRed);
    t.r.popClipRect();
    EXPECT_EQ(t.countWhere(kRed), 6 * 3);
    t.quad(0, 0, 1, 1, kRed);  // outer clip still on: nothing
    EXPECT_EQ(t.countWhere(kRed), 6 * 3);
    t.r.popClipRect();
    t.quad(0, 0, 1, 1, kRed);
    EXPECT_EQ(t.countWhere(kRed), 6 * 3 + 1);
}

TEST(SoftwareRenderer, StencilKeepsInsideOrOutsideTheShape) {
    for (bool inverted : {false, true}) {
        Target t;
        t.r.beginStencil(1.f, inverted);
        t.quad(4, 4, 12, 12, Color4B::WHITE);  // the shape draws nothing itself
        t.r.endStencilShape();
        EXPECT_EQ(t.countWhere(Color4B::WHITE), 0);
        t.quad(0, 0, 16, 16, kRed);
        t.r.endStencil();
        EXPECT_EQ(t.countWhere(kRed), inverted ? 256 - 64 : 64);
        EXPECT_EQ(t.r.getPixel(8, 8) == kRed, !inverted);
        t.quad(0, 0, 16, 16, Color4B(0, 255, 0, 255));  // mask gone
        EXPECT_EQ(t.countWhere(Color4B(0, 255, 0, 255)), 256);
    }
}

TEST(SoftwareRenderer, StencilAlphaThresholdIgnoresFaintTexels) {
    std::vector<uint8_t> px = {255, 255, 255, 40, 255, 255, 255, 255};  // faint left, solid right
    Texture2D* tex = Texture2D::createWithPixels(2, 1, px);
    tex->setAntiAliased(false);
    Target t(8, 2);
    t.r.beginStencil(0.5f, false);
    t.quad(0, 0, 8, 2, Color4B::WHITE, tex);
    t.r.endStencilShape();
    t.quad(0, 0, 8, 2, kRed);
    t.r.endStencil();
    EXPECT_EQ(t.r.getPixel(1, 0), kBlack);
    EXPECT_EQ(t.r.getPixel(6, 0), kRed);
}

TEST(SoftwareRenderer, LetterBoxedTargetScalesTheDesignArea) {
    SoftwareRenderer r(432, 768);
    r.setViewport(Viewport::showAll(Size(720, 1280), 432, 768));
    r.beginFrame(kBlack);
    Vertex q[4] = {{0, 0, 0, 0, kRed}, {360, 0, 0, 0, kRed}, {0, 640, 0, 0, kRed}, {360, 640, 0, 0, kRed}};
    r.drawQuad(nullptr, q, BlendMode::Alpha);
    // the design's bottom-left quarter is the target's bottom-left quarter
    EXPECT_EQ(r.getPixel(0, 767), kRed);
    EXPECT_EQ(r.getPixel(215, 384), kRed);
    EXPECT_EQ(r.getPixel(216, 384), kBlack);
    EXPECT_EQ(r.getPixel(215, 383), kBlack);
    EXPECT_EQ(r.getPixelAtDesign(Vec2(100, 100)), kRed);

    // a wide target: bars left and right keep the clear colour
    SoftwareRenderer wide(400, 320);
    wide.setViewport(Viewport::showAll(Size(720, 1280), 400, 320));
    wide.beginFrame(kBlack);
    Vertex all[4] = {{-100, -100, 0, 0, kRed}, {900, -100, 0, 0, kRed}, {-100, 1400, 0, 0, kRed},
                     {900, 1400, 0, 0, kRed}};
    wide.drawQuad(nullptr, all, BlendMode::Alpha);
    EXPECT_EQ(wide.getPixel(10, 160), kBlack);
    EXPECT_EQ(wide.getPixel(200, 160), kRed);
}

TEST(SoftwareRenderer, DegenerateAndBadInputDrawNothing) {
    Target t;
    Vertex line[3] = {{0, 0, 0, 0, kRed}, {8, 8, 0, 0, kRed}, {16, 16, 0, 0, kRed}};
    const uint16_t idx[3] = {0, 1, 2};
    t.r.drawTriangles(nullptr, line, 3, idx, 3, BlendMode::Alpha);
    const uint16_t bad[3] = {0, 1, 7};
    t.r.drawTriangles(nullptr, line, 3, bad, 3, BlendMode::Alpha);
    t.r.drawTriangles(nullptr, nullptr, 0, nullptr, 0, BlendMode::Alpha);
    EXPECT_EQ(t.countWhere(kRed), 0);
    t.r.popClipRect();  // logged, ignored
    t.r.endStencil();
}

namespace {

// Two stencils, one inside the other, in every combination of inversion:
// content drawn inside both shows where both masks keep it; once the inner
// one ends the outer one alone applies; once both end nothing is masked.
struct NestedStencils {
    bool outerInverted, innerInverted;
};

class NestedStencilTest : public ::testing::TestWithParam<NestedStencils> {};

TEST_P(NestedStencilTest, MasksIntersectAndUnwindInOrder) {
    const NestedStencils c = GetParam();
    // design = pixels, 40 x 40; outer shape x 8..28, y 8..28; inner x 20..36, y 0..40
    Target t(40, 40);
    auto inOuter = [](int x, int yUp) { return x >= 8 && x < 28 && yUp >= 8 && yUp < 28; };
    auto inInner = [](int x, int) { return x >= 20 && x < 36; };
    const Color4B both(255, 255, 255, 255), outerOnly(0, 0, 255, 255), after(0, 255, 0, 255);
    t.r.beginStencil(1.f, c.outerInverted);
    t.quad(8, 8, 28, 28, both);
    t.r.endStencilShape();
    t.r.beginStencil(1.f, c.innerInverted);
    t.quad(20, 0, 36, 40, both);
    t.r.endStencilShape();
    t.quad(0, 0, 40, 40, both);
    t.r.endStencil();
    t.quad(0, 0, 40, 40, outerOnly);  // over the white where the outer mask keeps it
    t.r.endStencil();
    t.quad(0, 38, 40, 40, after);  // the top two rows: unmasked
    int wrong = 0;
    for (int row = 0; row < 40; ++row)
        for (int x = 0; x < 40; ++x) {
            const int yUp = 39 - row;
            // the outer-only pass covers every white pixel again, so the
            // white of the first pass is checked apart below
            Color4B want = inOuter(x, yUp) != c.outerInverted ? outerOnly : kBlack;
            if (yUp >= 38) want = after;
            wrong += t.r.getPixel(x, row) != want;
        }
    EXPECT_EQ(wrong, 0);

    // the first pass alone
    Target u(40, 40);
    u.r.beginStencil(1.f, c.outerInverted);
    u.quad(8, 8, 28, 28, both);
    u.r.endStencilShape();
    u.r.beginStencil(1.f, c.innerInverted);
    u.quad(20, 0, 36, 40, both);
    u.r.endStencilShape();
    u.quad(0, 0, 40, 40, both);
    u.r.endStencil();
    u.r.endStencil();
    wrong = 0;
    for (int row = 0; row < 40; ++row)
        for (int x = 0; x < 40; ++x) {
            const int yUp = 39 - row;
            const bool shown = (inOuter(x, yUp) != c.outerInverted) && (inInner(x, yUp) != c.innerInverted);
            wrong += (u.r.getPixel(x, row) == both) != shown;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Inversions, NestedStencilTest,
                         ::testing::Values(NestedStencils{false, false}, NestedStencils{false, true},
                                           NestedStencils{true, false}, NestedStencils{true, true}),
                         [](const ::testing::TestParamInfo<NestedStencils>& info) {
                             return std::string(info.param.outerInverted ? "invertedOuter" : "outer") +
                                    (info.param.innerInverted ? "InvertedInner" : "Inner");
                         });

}  // namespace
