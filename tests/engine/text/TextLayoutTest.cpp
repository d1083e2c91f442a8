/*
 * Checks conversion between UTF-8 and code points, then line layout on made-up glyph metrics. The
 * layout tests turn a text into one glyph per code point, hand both to layoutText with a
 * LayoutParams, and compare line widths, letter boxes and content size with sums that can be done
 * by hand. Glyphs, text and result letters share the same index, newlines included, so a letter is
 * looked up by its place in the text. Heights are measured upwards, so the first line has the
 * largest y.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    // A broken sequence gives one U+FFFD however many bytes it spans: the three surrogate bytes
    // yield a single mark. A byte that cannot continue the sequence is kept, as the b after \xE4
    // is. Literals are split before b because a hex escape takes in every hex digit that follows,
    // and b is one.
    const Utf8Case cases[] = {
        {"ascii", "Loading...", U"Loading..."},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"truncated sequence at the end", "a\xE4\xB8", U"a\uFFFD"},
        {"truncated sequence before ascii", "\xE4" "b", U"\uFFFDb"},
        {"overlong encoding", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"invalid lead byte", "\xFF" "x", U"\uFFFDx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToCodePoints(c.bytes), c.expected);
    }
    EXPECT_EQ(codePointsToUtf8(U"\u00E9\u4E2D\U0001F600x"), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80x");
}

class TextLayoutTest : public testsupport::EngineTest {
protected:
    // The base class is set up first, then the texture that glyphs with a picture share.
    void SetUp() override {
        EngineTest::SetUp();
        m_tex = Texture2D::createWithPixels(1, 1, {255, 255, 255, 255});
    }

    // Latin letters 10 wide, CJK 20, spaces 5; pictures fill 10 x 10 cells
    // from the line's top.
    std::vector<LayoutGlyph> glyphsFor(const std::u32string& text) const {
        // Holds one entry per code point, spaces and newlines included, since layoutText is given
        // this list beside the text and the tests index both alike.
        std::vector<LayoutGlyph> glyphs;
        for (char32_t c : text) {
            LayoutGlyph g;
            g.advance = isCJKCodePoint(c) ? 20.f : isBreakingSpace(c) ? 5.f : c == U'\n' ? 0.f : 10.f;
            // Spaces and newlines keep the default size and texture of LayoutGlyph, so they move
            // the pen by their advance but have no picture.
            if (!isBreakingSpace(c) && c != U'\n') {
                g.width = g.advance;
                g.height = 10;
                g.texture = m_tex.get();
            }
            glyphs.push_back(g);
        }
        return glyphs;
    }

    static std::vector<std::u32string> linesOf(const std::u32string& text, const TextLayoutResult& r) {
        // Sized from the line widths rather than from the letters, so a line without letters still
        // shows up: "ab\n" gives "ab" and an empty string. A letter with a line number out of
        // range makes at() throw.
        std::vector<std::u32string> lines(r.lineWidths.size());
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != U'\n') lines.at(size_t(r.letters[i].line)).push_back(text[i]);
        return lines;
    }

    RefPtr<Texture2D> m_tex;
};

// A maxWidth of 0 means no wrapping. The space at a break stays in lines but is left out of
// widths.
struct BreakCase {
    const char* name;
    float maxWidth;
    std::u32string text;
    std::vector<std::u32string> lines;
    std::vector<float> widths;
};

TEST_F(TextLayoutTest, LineBreaking) {
    // Widths follow from the glyph sizes. "aa bb cc dd" in 65: "aa bb" takes 45, and the space and
    // "cc" would bring it to 70, so the line breaks before "cc". "中文，字体" in 50: the comma would
    // reach 60 but may not start a line, so 文 moves down with it, leaving widths of 20 and 40.
    const BreakCase cases[] = {
        {"no width never wraps", 0, U"aaa bbb", {U"aaa bbb"}, {65}},
        {"exact fit stays on one line", 65, U"aaa bbb", {U"aaa bbb"}, {65}},
        {"breaks after the space", 60, U"aaa bbb", {U"aaa ", U"bbb"}, {30, 30}},
        {"several words fill lines greedily", 65, U"aa bb cc dd", {U"aa bb ", U"cc dd"}, {45, 45}},
        {"a long word breaks where it overflows", 25, U"aaaaa", {U"aa", U"aa", U"a"}, {20, 20, 10}},
        {"newline ends a line", 0, U"ab\ncd", {U"ab", U"cd"}, {20, 20}},
        {"newline then wrapping", 30, U"aa bb\ncc", {U"aa ", U"bb", U"cc"}, {20, 20, 20}},
        {"trailing newline adds an empty line", 0, U"ab\n", {U"ab", U""}, {20, 0}},
        {"CJK breaks between any glyphs", 50, U"中文字体测试", {U"中文", U"字体", U"测试"}, {40, 40, 40}},
        {"no line starts with closing punctuation", 50, U"中文，字体", {U"中", U"文，", U"字体"}, {20, 40, 40}},
        {"latin runs before CJK break at the CJK", 45, U"ab中文", {U"ab中", U"文"}, {40, 20}},
        {"trailing spaces are not counted", 0, U"ab  ", {U"ab  "}, {20}},
        {"a width below one glyph still places every glyph", 5, U"abc", {U"a", U"b", U"c"}, {10, 10, 10}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutParams p;
        p.lineHeight = 10;
        p.maxLineWidth = c.maxWidth;
        TextLayoutResult r = layoutText(c.text, glyphsFor(c.text), p);
        EXPECT_EQ(linesOf(c.text, r), c.lines);
        EXPECT_EQ(r.lineWidths, c.widths);
        // An empty last line counts towards the height too: "ab\n" is 20 high.
        EXPECT_FLOAT_EQ(r.contentSize.height, 10.f * float(c.lines.size()));
    }
}

TEST_F(TextLayoutTest, KerningAppliesWithinALineOnly) {
    const std::u32string text = U"ABAB";
    auto glyphs = glyphsFor(text);
    // Starts at 1, so the first glyph has no kerning. On one line the four letters take 40 - 3 * 2
    // = 34, and the second starts at 10 - 2 = 8.
    for (size_t i = 1; i < glyphs.size(); ++i) glyphs[i].kerningBefore = -2;
    LayoutParams p;
    p.lineHeight = 10;
    TextLayoutResult one = layoutText(text, glyphs, p);
    EXPECT_FLOAT_EQ(one.lineWidths[0], 34.f);
    EXPECT_FLOAT_EQ(one.letters[1].rect.origin.x, 8.f);

    // "AB" takes 18 and a third letter would reach 26, past the limit. The kerning of the letter
    // that opens line two is dropped; otherwise it would start at -2 and the line would be 16
    // wide.
    p.maxLineWidth = 20;  // "AB" | "AB": the second A starts its line at 0
    TextLayoutResult two = layoutText(text, glyphs, p);
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_FLOAT_EQ(two.letters[2].rect.origin.x, 0.f);
    EXPECT_FLOAT_EQ(two.lineWidths[1], 18.f);
}

// An empty box means the text's own size is used: the longest line by two line heights, 40 x 20.
struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    Size box;
    float firstLineX, secondLineX;  // left edge of each line's first letter
    float firstLineTop;
    Size content;
};

TEST_F(TextLayoutTest, Alignment) {
    // lines of 20 and 40
    const std::u32string text = U"aa\nbbbb";
    // In the 100 x 50 box, centring leaves (100 - 20) / 2 = 40 and (100 - 40) / 2 = 30 to the left
    // of the lines. Centred vertically, the 20-high text has 15 of the 30 spare points above it,
    // so its top is at 35; at the bottom its top is at 20.
    const AlignCase cases[] = {
        {"left", TextHAlignment::Left, TextVAlignment::Top, Size(), 0, 0, 20, Size(40, 20)},
        {"centre", TextHAlignment::Center, TextVAlignment::Top, Size(), 10, 0, 20, Size(40, 20)},
        {"right", TextHAlignment::Right, TextVAlignment::Top, Size(), 20, 0, 20, Size(40, 20)},
        {"box top", TextHAlignment::Center, TextVAlignment::Top, Size(100, 50), 40, 30, 50, Size(100, 50)},
        {"box centre", TextHAlignment::Left, TextVAlignment::Center, Size(100, 50), 0, 0, 35, Size(100, 50)},
        {"box bottom", TextHAlignment::Right, TextVAlignment::Bottom, Size(100, 50), 80, 60, 20, Size(100, 50)},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutParams p;
        p.lineHeight = 10;
        p.hAlign = c.h;
        p.vAlign = c.v;
        p.dimensions = c.box;
        TextLayoutResult r = layoutText(text, glyphsFor(text), p);
        EXPECT_FLOAT_EQ(r.letters[0].rect.origin.x, c.firstLineX);
        // Index 3 is the first b, because the newline holds index 2.
        EXPECT_FLOAT_EQ(r.letters[3].rect.origin.x, c.secondLineX);
        EXPECT_FLOAT_EQ(r.letters[0].rect.getMaxY(), c.firstLineTop);
        EXPECT_FLOAT_EQ(r.letters[3].rect.getMaxY(), c.firstLineTop - 10);
        EXPECT_EQ(r.contentSize, c.content);
    }
}

TEST_F(TextLayoutTest, EmptyTextHasNoLinesAndUndrawnLettersKeepPenBoxes) {
    LayoutParams p;
    p.lineHeight = 10;
    TextLayoutResult empty = layoutText(U"", {}, p);
    EXPECT_TRUE(empty.lineWidths.empty());
    EXPECT_EQ(empty.contentSize, Size());

    const std::u32string text = U"a b";
    TextLayoutResult r = layoutText(text, glyphsFor(text), p);
    EXPECT_TRUE(r.letters[0].drawn);
    EXPECT_FALSE(r.letters[1].drawn);
    // The space is not drawn but still gets a box: it starts where the pen stands after "a", at
    // 10, and is as wide as its advance and as high as the line.
    EXPECT_EQ(r.letters[1].rect, Rect(10, 0, 5, 10));
}

}  // namespace
