/*
 * Checks how labels lay out and draw text from bitmap fonts, TrueType fonts, system fonts and
 * character maps. Most tests visit a label with a renderer that records its quads and compare
 * their rectangles, texture coordinates and colours; a few render to pixels and look for ink. The
 * fallback font path is shared by all labels, so the fixture resets it around each test. Tests
 * with actions also step frames, and there it matters whether the label is in the running scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "RecordingRenderer.h"
#include "support/TestSupport.h"

using namespace engine;
using texttest::DrawnQuad;
using texttest::RecordingRenderer;

namespace {

const std::string kData = std::string(VORNPAW_TEST_DATA) + "/text/";
// An absolute path on the machine, so the TrueType test needs this font installed there.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Label::setFallbackFontPath("");
    }
    void TearDown() override {
        Label::setFallbackFontPath("");
        EngineTest::TearDown();
    }

    // Visits the label alone with an identity transform, so the quads are in its parent's
    // coordinates. For a label from atOrigin that was not moved these equal its own, and can be
    // compared with getLetterRect.
    static std::vector<DrawnQuad> draw(Label* label) {
        RecordingRenderer r;
        label->visit(&r, AffineTransform::IDENTITY);
        return r.quads;
    }
    // Puts the text's lower left corner at the label's position, which keeps the expected
    // rectangles free of half sizes. Null passes through, so the caller's own check reports a
    // failed creation.
    static Label* atOrigin(Label* label) {
        if (label) label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        return label;
    }
    static void expectRect(const Rect& got, const Rect& want) {
        EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3);
        EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3);
        EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
        EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
    }
    // Pixels with any coverage inside a design rectangle.
    static int inkedPixels(const SoftwareRenderer& r, const Rect& design) {
        int n = 0;
        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x) {
                // Tests the centre of the pixel, mapped from the screen to design coordinates. Any
                // alpha above 0 counts as ink, so the frame has to be cleared with a transparent
                // colour first.
                Vec2 d = r.getViewport().toDesign(Vec2(float(x) + 0.5f, float(y) + 0.5f));
                if (design.containsPoint(d) && r.getPixel(x, y).a > 0) ++n;
            }
        return n;
    }
};

TEST_F(LabelTest, BitmapFontLaysOutWithOffsetsAndKerning) {
    Label* label = atOrigin(Label::createWithBMFont(kData + "small.fnt", "AB"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(16, 12));  // 9 - 2 + 9 wide, one line of 12
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    Rect b;
    ASSERT_TRUE(label->getLetterRect(1, b));
    expectRect(b, Rect(8, 0, 8, 10));  // pen 7, xoffset 1; 2 below the line's top
    // The text has two letters, so index 2 is past the end and is refused.
    EXPECT_FALSE(label->getLetterRect(2, b));

    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 2u);
    expectRect(quads[1].bounds(), Rect(8, 0, 8, 10));
    // B's picture is texels 8..16 of the 32-wide page, top row first
    EXPECT_FLOAT_EQ(quads[1].v[0].u, 0.25f);
    // Texel 16 of 32. Corner 0 is the bottom left, corner 1 lies on the right edge and corner 2 is
    // the top left.
    EXPECT_FLOAT_EQ(quads[1].v[1].u, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].v[2].v, 0.f);
    // The glyph is 10 texels high on a page 16 high; v grows downwards, so the bottom corner has
    // the larger value.
    EXPECT_FLOAT_EQ(quads[1].v[0].v, 10.f / 16.f);
}

TEST_F(LabelTest, GlyphsOfSeveralPagesDrawFromTheirOwnTextures) {
    // C lies on the font's second page, so the texture changes at every letter and no two quads
    // can share a batch.
    Label* label = Label::createWithBMFont(kData + "small.fnt", "ACA");
    RecordingRenderer r;
    label->visit(&r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.quads.size(), 3u);
    EXPECT_NE(r.quads[0].texture, r.quads[1].texture);
    EXPECT_EQ(r.quads[0].texture, r.quads[2].texture);
    EXPECT_EQ(r.calls, 3u);  // one batch per run of the same texture
}

TEST_F(LabelTest, WrapsAlignsAndSizesToTheText) {
    // "AB" is 16 wide and a second "AB" does not fit within 20, so the text breaks at both spaces.
    Label* label = atOrigin(Label::createWithBMFont(kData + "small.fnt", "AB AB A", TextHAlignment::Center, 20));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLineCount(), 3u);
    // The width is that of the widest line, 16, not the limit of 20; the height is 3 lines of 12.
    EXPECT_EQ(label->getContentSize(), Size(16, 36));
    Rect lastA;
    // Spaces keep their index even where a line breaks, so the last A of "AB AB A" is letter 6.
    label->getLetterRect(6, lastA);
    EXPECT_FLOAT_EQ(lastA.origin.x, (16 - 9) / 2.f);  // a 9-wide line centred in 16
    EXPECT_FLOAT_EQ(lastA.getMaxY(), 12 - 2);          // third line's top is 12, glyph 2 below

    // 0 lifts the width limit, leaving only explicit newlines to break lines.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getLineCount(), 1u);
    label->setString("A\nA");
    EXPECT_EQ(label->getContentSize(), Size(9, 24));
    label->setLineHeight(20);
    EXPECT_EQ(label->getContentSize(), Size(9, 40));
    // The value acts as a scale, not a point size: the 9-wide text becomes 18 wide.
    label->setBMFontSize(2);
    // 0 goes back to the font's own line height, so two lines of 12 at scale 2 give 48 rather than
    // a multiple of the 20 set above.
    label->setLineHeight(0);
    EXPECT_EQ(label->getContentSize(), Size(18, 48));
}

TEST_F(LabelTest, MissingGlyphsComeFromTheFallbackFont) {
    // Without a fallback font on the machine the rest could not hold, so the test stops here.
    ASSERT_FALSE(Label::getFallbackFontPath().empty());
    Label* label = atOrigin(Label::createWithBMFont(kData + "small.fnt", "A中B"));
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NE(quads[1].texture, quads[0].texture);
    EXPECT_TRUE(quads[1].hasInk());
    // drawn at about the bitmap font's line height, inside its line
    Rect cjk;
    label->getLetterRect(1, cjk);
    EXPECT_GT(cjk.size.height, 6);
    EXPECT_LE(cjk.size.height, 14);
    // The pen stands at 9 after the A; the glyph may reach up to 2 to the left of it.
    EXPECT_GE(cjk.origin.x, 9 - 2);
    // The fallback glyph must not make the line taller than the bitmap font's 12.
    EXPECT_EQ(label->getContentSize().height, 12);
}

TEST_F(LabelTest, ChineseTextRendersInTheGameFont) {
    Label* label = Label::createWithBMFont("game/guide/doalogchat.fnt", "你好，世界 ok", TextHAlignment::Left, 520);
    ASSERT_NE(label, nullptr);
    label->setPosition(360, 640);
    const Size s = label->getContentSize();
    EXPECT_GT(s.width, 100);
    SoftwareRenderer renderer(720, 1280);
    // Cleared to fully transparent, so inkedPixels counts only what the label drew.
    renderer.beginFrame(Color4B(0, 0, 0, 0));
    label->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    // The label keeps its default anchor, and this box expects its content centred on the
    // position.
    const Rect box(360 - s.width / 2, 640 - s.height / 2, s.width, s.height);
    // The text begins with the Chinese characters, so ink is looked for in the left half, away
    // from the "ok" at the end.
    EXPECT_GT(inkedPixels(renderer, Rect(box.origin.x, box.origin.y, box.size.width / 2, box.size.height)), 100);
    EXPECT_EQ(inkedPixels(renderer, Rect(0, 0, 720, 500)), 0);
}

TEST_F(LabelTest, WithoutAnyFallbackFontMissingGlyphsAreSkippedAndLoggedOnce) {
    // Captures from before the path is set, so that every message about the fallback is counted.
    engine::LogCapture logs;
    Label::setFallbackFontPath("/nonexistent/fallback.ttf");
    EXPECT_EQ(Label::getFallbackFontPath(), "");
    Label* first = Label::createWithBMFont(kData + "small.fnt", "A中B");
    Label* second = Label::createWithBMFont(kData + "small.fnt", "文");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the Chinese character is left out; the A and B around it are still drawn.
    EXPECT_EQ(draw(first).size(), 2u);
    EXPECT_EQ(draw(second).size(), 0u);
    const std::string text = logs.text();
    // The first and last occurrence coincide only if there is at most one. Both searches also
    // agree when the message is absent, which is why the next check is needed.
    EXPECT_EQ(text.find("no fallback font"), text.rfind("no fallback font")) << text;
    EXPECT_TRUE(logs.contains("no fallback font"));
}

TEST_F(LabelTest, UnusableBitmapFontGivesALabelThatDrawsNothing) {
    const std::string broken = writableDir() + "broken.fnt";
    FileUtils::getInstance()->writeStringToFile("common lineHeight=x\n", broken);
    // Two ways to fail: a file that does not exist, and one that exists but has no valid line
    // height.
    for (const std::string& file : {std::string("fonts/none.fnt"), broken}) {
        SCOPED_TRACE(file);
        engine::LogCapture logs;
        Label* label = Label::createWithBMFont(file, "abc");
        // A bad bitmap font still yields a label that keeps its string, unlike createWithTTF,
        // which returns null for a missing font.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "abc");
        EXPECT_EQ(label->getContentSize(), Size());
        EXPECT_TRUE(draw(label).empty());
        EXPECT_TRUE(logs.contains("the label draws nothing"));
        label->setString("longer text");  // still safe to use
        EXPECT_TRUE(draw(label).empty());
    }
}

TEST_F(LabelTest, MissingPageFallsBackForItsGlyphs) {
    const std::string fnt = writableDir() + "halfpage.fnt";
    // gone.png is never written, so the font itself is usable but its only glyph has no picture.
    FileUtils::getInstance()->writeStringToFile(
        "common lineHeight=12 base=10\npage id=0 file=\"gone.png\"\n"
        "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0\n",
        fnt);
    engine::LogCapture logs;
    Label* label = Label::createWithBMFont(fnt, "AA");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(logs.contains("is missing"));
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 2u);  // both from the fallback font
    EXPECT_TRUE(quads[0].hasInk());
}

TEST_F(LabelTest, TrueTypeLabels) {
    Label* label = atOrigin(Label::createWithTTF("Hi", kDejaVu, 20));
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 15);
    // A line is somewhat taller than the font size of 20, and the tolerance leaves room for the
    // font's own metrics.
    EXPECT_NEAR(label->getContentSize().height, 24, 3);
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(quads[0].hasInk());
    EXPECT_EQ(quads[0].v[0].color, Color4B::WHITE);

    label->setTextColor(Color4B(255, 0, 0, 128));
    EXPECT_EQ(draw(label)[0].v[0].color, Color4B(255, 0, 0, 128));

    // a fixed box: content is the box, text centred in it
    label->setDimensions(200, 100);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    Rect h;
    label->getLetterRect(0, h);
    // Text about 20 wide centred in 200 would start near 90; the start has to lie left of the
    // middle at 100.
    EXPECT_GT(h.origin.x, 70);
    EXPECT_LT(h.origin.x, 100);
    // Together with the upper limit of 70 this brackets the middle of the 100-high box at 50.
    EXPECT_GT(h.origin.y, 30);
    EXPECT_LT(h.getMaxY(), 70);

    engine::LogCapture logs;
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    EXPECT_TRUE(logs.contains("fonts/missing.ttf"));
}

TEST_F(LabelTest, SystemFontLabelsDrawChinese) {
    Label* label = Label::createWithSystemFont("中文 abc", "Arial", 24);
    ASSERT_NE(label, nullptr);
    auto quads = draw(label);
    // Six characters but five quads, because the space draws nothing.
    ASSERT_EQ(quads.size(), 5u);
    for (const auto& q : quads) EXPECT_TRUE(q.hasInk());
    // The layout must follow the new size by itself, without the string being set again.
    label->setSystemFontSize(48);
    EXPECT_GT(label->getContentSize().height, 48);
}

TEST_F(LabelTest, CharMapMapsCharactersToCellsRowMajor) {
    Label* label = atOrigin(Label::createWithCharMap(kData + "charmap.png", 8, 10, '0'));
    ASSERT_NE(label, nullptr);
    label->setString("0347:");  // ':' is cell 10, past the 8 cells of the image
    // Five cells of 8: the character without a cell still takes up its width, although only four
    // quads are drawn.
    EXPECT_EQ(label->getContentSize(), Size(40, 10));
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 4u);
    // The image has 4 columns and 2 rows: '3' is column 3 of row 0, so u is 3/4, and '4' wraps to
    // column 0 of row 1, so v is 1/2.
    struct Cell {
        float u, v;
    } expected[] = {{0, 0}, {0.75f, 0}, {0, 0.5f}, {0.75f, 0.5f}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].v[2].u, expected[i].u);  // top-left corner
        EXPECT_FLOAT_EQ(quads[i].v[2].v, expected[i].v);
        expectRect(quads[i].bounds(), Rect(float(i) * 8, 0, 8, 10));
    }

    // and the pixels show each cell's colour
    label->setPosition(100, 100);
    SoftwareRenderer renderer(720, 1280);
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    label->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    // Each sample is the middle of a cell: 100 + 4 across and 100 + 5 up, then 8 further for each
    // letter.
    EXPECT_EQ(renderer.getPixelAtDesign(Vec2(104, 105)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer.getPixelAtDesign(Vec2(112, 105)), Color4B(255, 255, 0, 255));
    EXPECT_EQ(renderer.getPixelAtDesign(Vec2(120, 105)), Color4B(0, 255, 255, 255));
    EXPECT_EQ(renderer.getPixelAtDesign(Vec2(128, 105)), Color4B(255, 128, 0, 255));
    // The place of ':' shows the black the frame was cleared to.
    EXPECT_EQ(renderer.getPixelAtDesign(Vec2(136, 105)), Color4B(0, 0, 0, 255));
}

TEST_F(LabelTest, CharMapWithoutItsImageDrawsNothing) {
    engine::LogCapture logs;
    Label* label = Label::createWithCharMap("game/animation/combo/none.png", 32, 46, '.');
    ASSERT_NE(label, nullptr);
    label->setString("12");
    EXPECT_TRUE(draw(label).empty());
    // The layout uses only the cell size, so two characters measure 2 * 32 by 46 even without the
    // image.
    EXPECT_EQ(label->getContentSize(), Size(64, 46));
    EXPECT_TRUE(logs.contains("none.png"));
}

TEST_F(LabelTest, ColourAndOpacityCascadeFromParents) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    Label* label = Label::createWithBMFont(kData + "small.fnt", "A");
    label->setColor(Color3B(215, 246, 239));
    parent->addChild(label);
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 1u);
    // Each channel is multiplied by the parent's and divided by 255: 215 and 239 stay, 246 * 0
    // gives 0, and the alpha is the parent's 128. Only the label is visited, so the cascade does
    // not depend on drawing the parent.
    EXPECT_EQ(quads[0].v[0].color, Color4B(215, 0, 239, 128));

    parent->setOpacity(0);
    // At zero opacity no quads are sent at all, rather than transparent ones.
    EXPECT_TRUE(draw(label).empty());
}

TEST_F(LabelTest, LetterNodesMoveAndScaleTheirLetters) {
    Scene* scene = runEmptyScene();
    // The label is outside the scene both at first and at the end, so this reference keeps it
    // alive while frames drain the autorelease pool.
    RefPtr<Label> label = atOrigin(Label::createWithBMFont(kData + "small.fnt", "AB"));
    Node* a = label->getLetter(0);
    Node* b = label->getLetter(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // The letter nodes exist, but they are not counted among the label's children.
    EXPECT_EQ(label->getChildrenCount(), 0u);

    // actions started before the label is shown wait for it
    b->runAction(MoveBy::create(0.25f, Vec2(0, 30)));
    stepFrames(30);
    expectRect(draw(label)[1].bounds(), Rect(8, 0, 8, 10));

    scene->addChild(label);
    a->runAction(ScaleTo::create(0.1f, 2.f, 0.5f));
    stepFrames(30);
    auto quads = draw(label);
    ASSERT_EQ(quads.size(), 2u);
    // The 8x10 letter becomes 16 wide and 5 high; growing evenly about the centre puts its left
    // edge at 4 - 8 and its bottom at 5 - 2.5.
    expectRect(quads[0].bounds(), Rect(-4, 2.5f, 16, 5));  // about A's centre (4, 5)
    // The move started before the label was shown has now run its full 30 upwards.
    expectRect(quads[1].bounds(), Rect(8, 30, 8, 10));

    // a static per-letter transform adds to the node's
    label->setLetterTransform(1, Vec2(5, 0), Vec2(1, 1));
    expectRect(draw(label)[1].bounds(), Rect(13, 30, 8, 10));

    // new text keeps the letters' offsets
    label->setString("BB");  // the second B's pen is 9, its picture 1 further
    // 9 + 1 is 10, and the static offset of 5 makes 15; the 30 upwards comes from the finished
    // move.
    expectRect(draw(label)[1].bounds(), Rect(15, 30, 8, 10));

    // a label leaving the scene stops its letters' actions for good
    b->runAction(MoveBy::create(1.f, Vec2(0, 100)));
    label->removeFromParent();
    stepFrames(30);
    // Had the action survived the removal, the letter would have moved above 30 during these
    // frames.
    expectRect(draw(label)[1].bounds(), Rect(15, 30, 8, 10));
}

TEST_F(LabelTest, LoadingLabelHasALetterPerCharacter) {
    Label* label = Label::createWithBMFont("game/loading/loadingfnt.fnt", "Loading...");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 10u);
    // The dots are letters too, so each of the ten characters has a node that can be animated on
    // its own.
    for (size_t i = 0; i < 10; ++i) EXPECT_NE(label->getLetter(i), nullptr);
    EXPECT_EQ(draw(label).size(), 10u);
    EXPECT_GT(label->getContentSize().width, 200);
}

}  // namespace
