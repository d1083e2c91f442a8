// Sprites on the rasterizer: sheets, rotated and trimmed frames, flips,
// colour, the effect tint and the placeholder for missing files.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Draws sprites into a 16 x 16 software target and compares single pixels with the primary and
// mixed colours below, so a frame that is turned, mirrored or shifted shows up as the wrong colour
// at a known spot. Most tests fill the shared frame or texture cache from data files, make a
// sprite from it, draw it through the fixture and read pixels back. Others check only what the
// caches, the sheet reader and the log report. The caches are singletons, so the fixture empties
// them around every test. A test that draws more than once begins a new frame before each later
// draw.
const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), W(255, 255, 255, 255), Y(255, 255, 0, 255),
    C(0, 255, 255, 255), M(255, 0, 255, 255), K(0, 0, 0, 255);

class SpriteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An earlier test may have left frames or textures behind; they would spoil the frame
        // counts and hide the log messages expected for missing images.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        m_renderer.setViewport(Viewport::showAll(Size(16, 16), 16, 16));
        m_renderer.beginFrame(K);
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }
    static std::string data(const std::string& name) { return std::string(VORNPAW_TEST_DATA) + "/render/" + name; }
    // draws the sprite with its bottom-left corner at (x, y)
    void drawAt(Sprite* s, float x, float y) {
        // With the anchor at zero and an identity parent transform, the position is the
        // bottom-left corner. Design y points up while pixel rows count down, so a sprite of
        // height h at y covers rows 16 - y - h to 15 - y.
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(x, y);
        s->visit(&m_renderer, AffineTransform::IDENTITY);
    }
    // pixel of design point column x, row y counted from the top of the 16 x 16 area
    Color4B at(int x, int row) const { return m_renderer.getPixel(x, row); }

    // One design point is one pixel, which lets the tests give positions and expected pixels as
    // whole numbers.
    SoftwareRenderer m_renderer{16, 16};
};

}  // namespace

TEST_F(SpriteTest, SheetFramesParseWithTextureFromMetadata) {
    LogCapture logs;
    auto* cache = SpriteFrameCache::getInstance();
    // One malformed frame does not fail the sheet: the call still succeeds, the bad frame is
    // logged and left out, and the others are added.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(data("sheet.plist")));
    EXPECT_TRUE(logs.contains("broken.png")) << "a malformed frame is reported";
    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_TRUE(plain && turned);
    EXPECT_EQ(cache->getSpriteFrameByName("broken.png"), nullptr);
    // The rect holds the upright size, 3 wide and 2 high, although the frame is marked as rotated.
    EXPECT_EQ(turned->getRect(), Rect(4, 0, 3, 2));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), Size(3, 2));
    // Frames of one sheet share a single texture object.
    EXPECT_EQ(plain->getTexture(), turned->getTexture());
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 8);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(data("sheet.plist")));

    cache->removeSpriteFramesFromFile(data("sheet.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SpriteTest, MissingOrBrokenSheetsLogAndAddNothing) {
    auto* cache = SpriteFrameCache::getInstance();
    LogCapture logs;
    EXPECT_FALSE(cache->addSpriteFramesWithFile("no/such.plist"));
    EXPECT_TRUE(logs.contains("no/such.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithData("<plist><dict>", nullptr, "bad.plist"));
    // Well-formed but without frames, this counts as a failure too and gets its own message.
    EXPECT_FALSE(cache->addSpriteFramesWithData("<plist><dict/></plist>", nullptr, "empty.plist"));
    EXPECT_TRUE(logs.contains("empty.plist has no frames"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteTest, ReadingASheetNamesItsTextureAndFramesWithoutLoadingThem) {
    SpriteFrameCache::SheetContents sheet;
    std::string error;
    ASSERT_TRUE(SpriteFrameCache::readSheet(data("sheet.plist"), sheet, error)) << error;
    // The texture comes back as a path in the plist's own folder, not as a bare file name.
    EXPECT_EQ(sheet.texture, data("sheet.png"));
    EXPECT_EQ(sheet.frames, (std::vector<std::string>{"plain.png", "turned.png"}));
    EXPECT_EQ(sheet.malformed, std::vector<std::string>{"broken.png"});
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);

    EXPECT_FALSE(SpriteFrameCache::readSheet("no/such.plist", sheet, error));
    EXPECT_EQ(error, "not found");
    // A file that exists but is no plist gives a different error from a missing one.
    EXPECT_FALSE(SpriteFrameCache::readSheet(data("gray.png"), sheet, error));
    EXPECT_EQ(error, "not a property list");
}

TEST_F(SpriteTest, RotatedFrameDrawsUpright) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(data("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(3, 2));
    drawAt(s, 4, 4);  // covers columns 4..6, rows 10..11 from the top
    EXPECT_EQ(at(4, 10), R);
    EXPECT_EQ(at(5, 10), G);
    EXPECT_EQ(at(6, 10), B);
    EXPECT_EQ(at(4, 11), Y);
    EXPECT_EQ(at(5, 11), C);
    EXPECT_EQ(at(6, 11), M);
    // These two neighbours must stay clear. A frame left lying on its side, 2 wide and 3 high,
    // would reach row 9.
    EXPECT_EQ(at(7, 10), K);
    EXPECT_EQ(at(4, 9), K);
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(data("sheet.plist"));
    // Unflipped, the plain frame reads R G over B W and the turned one R G B over Y C M. Two
    // opposite corners tell all four flips apart: flipping the turned frame in x brings B to the
    // top left and Y to the bottom right.
    struct Case {
        bool rotated, flipX, flipY;
        Color4B topLeft, bottomRight;
    } cases[] = {
        {false, false, false, R, W}, {false, true, false, G, B}, {false, false, true, B, G}, {false, true, true, W, R},
        {true, false, false, R, M},  {true, true, false, B, Y},  {true, false, true, Y, B},  {true, true, true, M, R},
    };
    for (const Case& c : cases) {
        // Clearing for each case keeps the pixels of the previous one from passing as a result.
        m_renderer.beginFrame(K);
        Sprite* s = Sprite::createWithSpriteFrameName(c.rotated ? "turned.png" : "plain.png");
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        drawAt(s, 0, 14);  // top-left corner of the area
        const int right = c.rotated ? 2 : 1;
        EXPECT_EQ(at(0, 0), c.topLeft) << c.rotated << c.flipX << c.flipY;
        EXPECT_EQ(at(right, 1), c.bottomRight) << c.rotated << c.flipX << c.flipY;
    }
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffset) {
    // format 3 sheet naming its real texture
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(data("trimmed.plist")));
    Sprite* s = Sprite::createWithSpriteFrameName("corner.png");
    ASSERT_TRUE(s);
    // The content size is that of the untrimmed picture, so layout does not depend on how much was
    // trimmed.
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    drawAt(s, 0, 12);  // the 4 x 4 box at the top-left; the picture in its top-left quarter
    EXPECT_EQ(at(0, 0), R);
    EXPECT_EQ(at(1, 1), W);
    // Column 2 and row 2 lie inside the 4 x 4 box but outside the picture, so they keep the clear
    // colour.
    EXPECT_EQ(at(2, 0), K);
    EXPECT_EQ(at(0, 2), K);
}

TEST_F(SpriteTest, ColourOpacityAndEffectTint) {
    Texture2D* tex = TextureCache::getInstance()->addImage(data("sheet.png"));
    ASSERT_TRUE(tex);
    tex->setAntiAliased(false);  // magnified, filtering would blend in the neighbours
    Sprite* s = Sprite::createWithTexture(tex, Rect(1, 1, 1, 1));  // the white texel
    // The single texel grows to 4 x 4 pixels, columns 0 to 3 and rows 12 to 15, so the pixel read
    // at (1, 14) lies inside it.
    s->setScale(4);
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(255);
    drawAt(s, 0, 0);
    EXPECT_EQ(at(1, 14), Color4B(255, 128, 0, 255));

    // the hit flash: rgb (1, 0, 0) multiplied in, then 60% toward red
    m_renderer.beginFrame(K);
    s->setColor(Color3B::WHITE);
    s->setEffectTint(Color4F(1, 0, 0, 0.6f), true);
    drawAt(s, 0, 0);
    EXPECT_EQ(at(1, 14), Color4B(255, 0, 0, 255));
    m_renderer.beginFrame(K);
    s->setEffectTint(Color4F(0, 0, 1, 0.5f), true);
    drawAt(s, 0, 0);
    EXPECT_EQ(at(1, 14), Color4B(0, 0, 255, 255)) << "white * blue, then half toward blue";
    m_renderer.beginFrame(K);
    // Here the mixing step shows by itself: black times white stays 0, then half way to 255 gives
    // 128. In the two cases above the multiplied colour already equals the tint, so mixing leaves
    // it unchanged.
    s->setEffectTint(Color4F(1, 1, 1, 0.5f), true);
    s->setColor(Color3B(0, 0, 0));
    drawAt(s, 0, 0);
    EXPECT_EQ(at(1, 14), Color4B(128, 128, 128, 255)) << "black flashed half toward white";
    m_renderer.beginFrame(K);
    // The tint stays on the sprite between draws, so it is switched off before opacity is tested.
    // White at 128 over black then gives 128, and the target's alpha stays 255.
    s->setEffectTint(Color4F(1, 1, 1, 0), false);
    s->setOpacity(128);
    s->setColor(Color3B::WHITE);
    drawAt(s, 0, 0);
    EXPECT_EQ(at(1, 14), Color4B(128, 128, 128, 255));
}

TEST_F(SpriteTest, MissingImageGivesPlaceholderLoggedOnce) {
    LogCapture logs;
    Sprite* s = Sprite::create("nowhere/ghost_image.png");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    EXPECT_TRUE(logs.contains("Sprite: image not found: nowhere/ghost_image.png"));
    // Emptied so that the next check sees only what the second request for the same path logs.
    logs.clear();
    Sprite* again = Sprite::create("nowhere/ghost_image.png");
    EXPECT_FALSE(logs.contains("Sprite: image not found"));

    // The 64 x 64 placeholder does not fit the fixture's target, so it gets one of its own size.
    SoftwareRenderer big(64, 64);
    big.setViewport(Viewport::showAll(Size(64, 64), 64, 64));
    big.beginFrame(K);
    again->setAnchorPoint(Vec2::ZERO);
    again->visit(&big, AffineTransform::IDENTITY);
    int lit = 0, white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            lit += big.getPixel(x, y) != K;
            white += big.getPixel(x, y) == W;
        }
    EXPECT_GT(lit, 200) << "outline and fill";
    EXPECT_GT(white, 20) << "the name in the debug font";

    // the caller's size wins, and a later real picture replaces the placeholder
    s->setContentSize(Size(100, 20));
    EXPECT_EQ(s->getContentSize(), Size(100, 20));
    s->setTexture(data("sheet.png"));
    EXPECT_FALSE(s->isPlaceholder());
    // Loading the real picture also replaces the 100 x 20 size set above with the picture's own.
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
}

TEST_F(SpriteTest, UnknownFrameNameAlsoGivesPlaceholder) {
    LogCapture logs;
    Sprite* s = Sprite::createWithSpriteFrameName("never_added.png");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_TRUE(logs.contains("never_added.png"));
    // A null texture gives no sprite at all, unlike an unknown name, so callers must check the
    // result.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}
