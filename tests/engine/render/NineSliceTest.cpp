// Nine-slice sprites on the rasterizer: corners keep their size, edges
// stretch along, the centre both ways; flips mirror the slices and frames
// stored turned in a sheet slice as the upright picture.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A 6 x 6 picture cut by the insets (1, 2, 3, 3): left cap 1, right cap 2,
// top cap 2, bottom cap 1 -- all different, so a mirrored or turned slicing
// shows. Each of the nine pieces has its own colour.
constexpr int kPic = 6;
const Rect kInsets(1, 2, 3, 3);
int pieceColumn(int x) { return x < 1 ? 0 : (x < 4 ? 1 : 2); }
int pieceRow(int yFromTop) { return yFromTop < 2 ? 0 : (yFromTop < 5 ? 1 : 2); }
Color4B pieceColor(int col, int row) {
    static const Color4B colors[3][3] = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
        {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}},
        {{255, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}},
    };
    return colors[row][col];
}

// The picture, or the picture stored turned 90 degrees clockwise (its
// bottom-left texel at the stored top-left).
Texture2D* makePicture(bool storedTurned) {
    std::vector<uint8_t> rgba(size_t(kPic) * kPic * 4);
    for (int py = 0; py < kPic; ++py)
        for (int px = 0; px < kPic; ++px) {
            const int sx = storedTurned ? kPic - 1 - py : px, sy = storedTurned ? px : py;
            const Color4B c = pieceColor(pieceColumn(px), pieceRow(py));
            uint8_t* p = &rgba[(size_t(sy) * kPic + size_t(sx)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    Texture2D* t = Texture2D::createWithPixels(kPic, kPic, std::move(rgba));
    t->setAntiAliased(false);
    return t;
}

struct SliceCase {
    const char* name;
    bool flipX, flipY, turned;
};
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class NineSliceTest : public testsupport::EngineTest, public ::testing::WithParamInterface<SliceCase> {
protected:
    // 40 x 40 design points on 40 x 40 pixels
    SoftwareRenderer m_renderer{40, 40};
    void SetUp() override {
        EngineTest::SetUp();
        m_renderer.setViewport(Viewport::showAll(Size(40, 40), 40, 40));
        m_renderer.beginFrame(Color4B(0, 0, 0, 255));
    }
    Sprite* sliced(bool turned, const Size& size) {
        Texture2D* t = makePicture(turned);
        Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(0, 0, kPic, kPic), turned));
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale9Enabled(true);
        s->setCapInsets(kInsets);
        s->setContentSize(size);
        return s;
    }
};

TEST_P(NineSliceTest, CornersKeepTheirSizeAndThePiecesLandInPlace) {
    const SliceCase& c = GetParam();
    Sprite* s = sliced(c.turned, Size(30, 20));
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->visit(&m_renderer, AffineTransform::IDENTITY);

    // the sprite covers design x 0..30, y 0..20: pixel rows 20..39
    // sample columns: in the left cap (either width), just right of a one-
    // point cap, the middle, in the right cap; stretched whole, column 3
    // would still show the left cap
    struct Sample {
        int x, y;       // pixel
        int col, row;   // the piece expected before flips, row 0 at the top
    };
    const Sample samples[] = {
        {0, 39, 0, 2},  {3, 39, 1, 2},  {14, 39, 1, 2},  {29, 39, 2, 2},   // bottom edge
        {0, 37, 0, 1},  {3, 37, 1, 1},  {14, 30, 1, 1},  {29, 30, 2, 1},   // the middle band
        {0, 20, 0, 0},  {3, 20, 1, 0},  {14, 20, 1, 0},  {29, 20, 2, 0},   // top edge
    };
    for (const Sample& smp : samples) {
        const int col = c.flipX ? 2 - smp.col : smp.col;
        const int row = c.flipY ? 2 - smp.row : smp.row;
        const Color4B want = pieceColor(col, row);
        const Color4B got = m_renderer.getPixel(smp.x, smp.y);
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
            << "pixel (" << smp.x << ", " << smp.y << ") got " << int(got.r) << "," << int(got.g) << ","
            << int(got.b) << " want piece " << col << "," << row;
    }
    // nothing outside the content rectangle
    EXPECT_EQ(m_renderer.getPixel(30, 30).r, 0);
    EXPECT_EQ(m_renderer.getPixel(14, 19).g, 0);
}

INSTANTIATE_TEST_SUITE_P(Slicing, NineSliceTest,
                         ::testing::Values(SliceCase{"upright", false, false, false},
                                           SliceCase{"flippedX", true, false, false},
                                           SliceCase{"flippedY", false, true, false},
                                           SliceCase{"flippedBoth", true, true, false},
                                           SliceCase{"storedTurned", false, false, true},
                                           SliceCase{"storedTurnedFlippedX", true, false, true}),
                         [](const ::testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

TEST_F(NineSliceTest, CapsWiderThanTheContentShrinkTogether) {
    // 3 points of caps across on 2 points of content: a third left, two
    // thirds right, no centre; nothing spills out
    Sprite* s = sliced(false, Size(2, 2));
    s->visit(&m_renderer, AffineTransform::IDENTITY);
    const Color4B left = m_renderer.getPixel(0, 39), right = m_renderer.getPixel(1, 39);
    EXPECT_EQ(left.r, pieceColor(0, 2).r);
    EXPECT_EQ(left.b, pieceColor(0, 2).b);
    EXPECT_EQ(right.g, pieceColor(2, 2).g);
    EXPECT_EQ(m_renderer.getPixel(2, 39).g, 0);
    EXPECT_EQ(m_renderer.getPixel(0, 37).r, 0);
}

TEST_F(NineSliceTest, EmptyInsetsTakeTheMiddleThird) {
    Sprite* s = sliced(false, Size(30, 30));
    s->setCapInsets(Rect());
    s->visit(&m_renderer, AffineTransform::IDENTITY);
    // caps of 2 points each way: pixel 1 is the picture's column 1 (the
    // centre piece of its own cut), pixel 2 stretches columns 2..3
    EXPECT_EQ(m_renderer.getPixel(1, 39).g, pieceColor(1, 2).g);
    EXPECT_EQ(m_renderer.getPixel(15, 25).g, pieceColor(1, 1).g);
    EXPECT_EQ(m_renderer.getPixel(15, 25).b, pieceColor(1, 1).b);
    EXPECT_EQ(m_renderer.getPixel(29, 10).r, pieceColor(2, 0).r);
}

TEST_F(NineSliceTest, WithoutNineSliceThePictureStretchesWhole) {
    Sprite* s = sliced(false, Size(30, 20));
    s->setScale9Enabled(false);
    s->visit(&m_renderer, AffineTransform::IDENTITY);
    // the one-point left cap is five points wide now
    const Color4B got = m_renderer.getPixel(3, 30);
    EXPECT_EQ(got.r, pieceColor(0, 1).r);
    EXPECT_EQ(got.g, pieceColor(0, 1).g);
}

}  // namespace
