/*
 * Checks the reader for text bitmap font descriptions, both from files through the cached load and
 * from strings through parse. A string is passed with a path whose folder is where its page images
 * are looked up, so the tests put small placeholder images in the writable folder first. Bad input
 * is checked in a table: depending on the damage, the result is no font at all or a font without
 * the affected glyphs, with a log message either way. The last test loads the game's own fonts and
 * looks up characters they must contain.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/text/BMFontConfiguration.h"
#include "support/TestSupport.h"

using engine::BMFontConfiguration;

namespace {

// The trailing slash matters: page paths are compared below as plain strings built from this
// prefix.
const std::string kData = std::string(VORNPAW_TEST_DATA) + "/text/";

class BMFontConfigurationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Fonts are cached by file across tests, so purging makes each test's first load read the
        // file again.
        BMFontConfiguration::purgeCache();
    }
    // Returns the full path of the new file. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = writableDir() + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(BMFontConfigurationTest, ReadsCommonPagesCharsAndKerning) {
    auto font = BMFontConfiguration::load(kData + "small.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Test Sans");
    EXPECT_EQ(font->getFontSize(), 12);  // the negative "match height" size reads as its magnitude
    EXPECT_EQ(font->getLineHeight(), 12);
    EXPECT_EQ(font->getBase(), 10);
    EXPECT_EQ(font->getScaleW(), 32);
    EXPECT_EQ(font->getGlyphCount(), 5u);
    EXPECT_EQ(font->getPageCount(), 2u);
    // The page file names come back joined to the folder of the .fnt file.
    EXPECT_EQ(font->getPagePath(0), kData + "small_0.png");
    EXPECT_EQ(font->getPagePath(1), kData + "small_1.png");
    // An id with no page gives an empty path rather than an error.
    EXPECT_EQ(font->getPagePath(7), "");

    const engine::BMFontGlyph* b = font->getGlyph(U'B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 8);
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(b->height, 10);
    EXPECT_EQ(b->xoffset, 1);
    EXPECT_EQ(b->yoffset, 2);
    EXPECT_EQ(b->xadvance, 9);
    ASSERT_NE(font->getGlyph(U'C'), nullptr);
    EXPECT_EQ(font->getGlyph(U'C')->page, 1);
    EXPECT_EQ(font->getGlyph(U'Z'), nullptr);

    // Kerning belongs to an ordered pair: A followed by B moves 2 closer, while B followed by A
    // has no adjustment and reads as 0.
    EXPECT_EQ(font->getKerning(U'A', U'B'), -2);
    EXPECT_EQ(font->getKerning(U'B', U'A'), 0);
}

TEST_F(BMFontConfigurationTest, CachedByFileAndMissingFileLogs) {
    auto a = BMFontConfiguration::load(kData + "small.fnt");
    auto b = BMFontConfiguration::load(kData + "small.fnt");
    // The same object is expected, not merely an equal one.
    EXPECT_EQ(a.get(), b.get());

    engine::LogCapture logs;
    EXPECT_FALSE(BMFontConfiguration::load(kData + "no-such-font.fnt"));
    EXPECT_TRUE(logs.contains("cannot find font file"));
}

TEST_F(BMFontConfigurationTest, ToleratesCrLfQuotedSpacesAndKeyOrder) {
    write("p.png", "");  // pages need only exist here
    // No inline.fnt is ever written; the path only supplies the folder in which p.png is found.
    auto font = BMFontConfiguration::parse(
        "info size=20 face=\"Two Words\"\r\n"
        "common base=16 lineHeight=20\r\n"
        "page file=\"p.png\" id=0\r\n"
        "char xadvance=11 height=3 width=2 y=1 x=0 id=0x41\r\n"  // hex is not a number here
        "char page=0 xadvance=11 height=3 width=2 y=1 x=0 id=66\r\n",
        writableDir() + "inline.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Two Words");
    EXPECT_EQ(font->getLineHeight(), 20);
    // 0x41 would be 65, the code of 'A', so this shows that the line was dropped and not read as
    // hex.
    EXPECT_EQ(font->getGlyph(U'A'), nullptr);
    // 66 is 'B'. Its line follows the rejected one, so a bad char line does not end the parsing.
    ASSERT_NE(font->getGlyph(U'B'), nullptr);
    EXPECT_EQ(font->getGlyph(U'B')->xadvance, 11);
}

// One row of the table below: a text, whether parse still returns a font for it, and what must be
// logged. A missing common line or a line height that is not a positive number costs the whole
// font; a bad char, page or kerning line costs only what depends on it.
struct MalformedCase {
    const char* name;
    const char* text;
    bool usable;
    // Matched as a substring of the captured log, so the message may say more than this.
    const char* logFragment;
    // Compared only when the font is usable. In "char missing xadvance" the line for 65 is dropped
    // and the one for 66 stays, which gives 1; that line names no page and still counts.
    size_t glyphs;
};

// Each line is resolved next to the temp folder, where "p.png" exists and
// "gone.png" does not.
const MalformedCase kMalformed[] = {
    {"empty file", "", false, "no common line", 0},
    {"no common line", "page id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=2\n", false,
     "no common line", 0},
    {"line height not a number", "common lineHeight=abc base=3\n", false, "bad or missing lineHeight", 0},
    {"line height zero", "common lineHeight=0\n", false, "bad or missing lineHeight", 0},
    {"char missing xadvance",
     "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"
     "char id=66 x=0 y=0 width=1 height=1 xadvance=3\n",
     true, "\"xadvance\"", 1},
    {"char with a bad number",
     "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=1O y=0 width=1 height=1 xadvance=3\n", true,
     "\"x\"", 0},
    {"negative size", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=-4 height=1 xadvance=3\n",
     true, "skipped", 0},
    {"page image missing",
     "common lineHeight=10\npage id=0 file=\"gone.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=3\n", true,
     "is missing", 0},
    {"char on an undeclared page",
     "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=3 page=4\n", true,
     "missing pages", 0},
    {"bad kerning line",
     "common lineHeight=10\npage id=0 file=\"p.png\"\nkerning first=65 second=x amount=1\n", true,
     "bad kerning line", 0},
};

TEST_F(BMFontConfigurationTest, MalformedInputLogsAndDegrades) {
    write("p.png", "");
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row, so a message from an earlier row cannot satisfy this one.
        engine::LogCapture logs;
        auto font = BMFontConfiguration::parse(c.text, writableDir() + "bad.fnt");
        EXPECT_EQ(bool(font), c.usable);
        EXPECT_TRUE(logs.contains(c.logFragment)) << logs.text();
        if (font) {
            EXPECT_EQ(font->getGlyphCount(), c.glyphs);
        }
    }
}

TEST_F(BMFontConfigurationTest, GameFontsParseAndCoverTheirCharacters) {
    struct Game {
        const char* file;
        const char* mustHave;
    } fonts[] = {
        {"game/loading/loadingfnt.fnt", "Loading..."},
        {"game/guide/doalogchat.fnt", "Hello, world! (1/2): \"ok\"?"},
        {"res/GamingLayer/vornpawFont.fnt", "0123456789+-x/:%ComboMISS"},
    };
    for (const Game& g : fonts) {
        SCOPED_TRACE(g.file);
        auto font = BMFontConfiguration::load(g.file);
        ASSERT_TRUE(font);
        EXPECT_GE(font->getLineHeight(), 28);
        EXPECT_EQ(font->getPageCount(), 1u);
        // Each byte is taken as one code point, which holds only for ASCII; other characters in
        // mustHave would have to be decoded first.
        for (const char* p = g.mustHave; *p; ++p) EXPECT_NE(font->getGlyph(char32_t(*p)), nullptr) << *p;
    }
}

}  // namespace
