// A parsed AngelCode bitmap font (.fnt, text format).
//
// Read: "info" (face, size), "common" (lineHeight, base, scaleW, scaleH),
// "page" (id, file), "char" (id, x, y, width, height, xoffset, yoffset,
// xadvance, page) and "kerning" (first, second, amount); other lines and keys
// are ignored. Page files are relative to the .fnt file.
//
// Bad input: a missing file, no "common" line or a bad line height makes the
// font unusable (null, logged). A char, page or kerning line with a missing
// or non-numeric field is skipped with a log line. A page whose image is
// missing is logged and its glyphs dropped, so labels draw them with the
// fallback font instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the page, pixels
    int xoffset = 0, yoffset = 0;             // from the pen and the line's top
    int xadvance = 0;
    int page = 0;
};

class BMFontConfiguration {
public:
    // Parsed and cached by resolved path; null when the file is missing or
    // unusable.
    static std::shared_ptr<const BMFontConfiguration> load(const std::string& fntFile);
    // Parses .fnt text; `fntPath` is where the file lives (pages resolve
    // beside it) and what log lines name. Null when unusable.
    static std::shared_ptr<const BMFontConfiguration> parse(const std::string& text, const std::string& fntPath);
    static void purgeCache();

    const std::string& getFace() const { return m_face; }
    int getFontSize() const { return m_fontSize; }
    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    int getScaleW() const { return m_scaleW; }
    int getScaleH() const { return m_scaleH; }

    // Null when the font has no usable glyph for the code point.
    const BMFontGlyph* getGlyph(char32_t cp) const;
    size_t getGlyphCount() const { return m_glyphs.size(); }
    int getKerning(char32_t first, char32_t second) const;
    size_t getKerningCount() const { return m_kerning.size(); }

    // The resolved image path of a page, "" when the page is unknown.
    std::string getPagePath(int page) const;
    size_t getPageCount() const { return m_pages.size(); }

private:
    std::string m_face;
    int m_fontSize = 0;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0, m_scaleH = 0;
    std::unordered_map<char32_t, BMFontGlyph> m_glyphs;
    std::unordered_map<uint64_t, int> m_kerning;
    std::unordered_map<int, std::string> m_pages;
};

}  // namespace engine
