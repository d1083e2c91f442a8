// TrueType fonts through FreeType: one object per font file and pixel size,
// rasterising glyphs on first use into shared atlas textures (white RGBA,
// coverage in alpha, so the vertex colour tints them). An atlas page grows
// in height as it fills (Texture2D::updatePixels bumps its version), then a
// new page starts.
//
// The fallback font draws what a bitmap font or a TrueType file lacks; by
// default the first existing of a list of system CJK fonts. With no fallback
// font at all, a log line is written once and such glyphs are not drawn.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

typedef struct FT_FaceRec_* FT_Face;

namespace engine {

class Texture2D;

struct FontGlyph {
    float advance = 0;
    int bearingX = 0;        // pen to the bitmap's left edge
    int bearingY = 0;        // baseline up to the bitmap's top row
    int width = 0, height = 0;
    Texture2D* texture = nullptr;  // null for empty glyphs (spaces)
    Rect rectInPixels;             // the glyph in its atlas page
};

class FontFreeType {
public:
    // Cached per (file, pixel size); null (logged) when the file cannot be
    // read or parsed. Files resolve through FileUtils; absolute paths are
    // used as they are.
    static FontFreeType* get(const std::string& fontFile, int pixelSize);
    // The fallback font at a pixel size; null when there is none.
    static FontFreeType* getFallback(int pixelSize);
    // The fallback font at the pixel size whose line height is closest to
    // `lineHeight`.
    static FontFreeType* getFallbackForLineHeight(float lineHeight);

    // "" restores the default list.
    static void setFallbackFontPath(const std::string& path);
    // The path in use ("" when no candidate exists).
    static std::string getFallbackFontPath();
    // The candidates tried in order when no path was set.
    static const std::vector<std::string>& getDefaultFallbackFontPaths();

    // Drops every font and atlas (labels keep their textures alive).
    static void purgeCache();

    const std::string& getFontFile() const { return m_file; }
    int getPixelSize() const { return m_pixelSize; }
    float getAscender() const { return m_ascender; }
    float getDescender() const { return m_descender; }  // negative
    float getLineHeight() const { return m_lineHeight; }

    bool hasGlyph(char32_t cp) const;
    // Rasterises on first use; null when the font has no such glyph.
    const FontGlyph* getGlyph(char32_t cp);
    float getKerning(char32_t first, char32_t second) const;

    // Uploads atlas pages changed since the last call. Layout calls this
    // once per string, so a long new string costs one upload per page.
    void flushAtlases();
    size_t getAtlasPageCount() const { return m_pages.size(); }
    Texture2D* getAtlasPage(size_t i) const;

    ~FontFreeType();
    FontFreeType(const FontFreeType&) = delete;
    FontFreeType& operator=(const FontFreeType&) = delete;

private:
    FontFreeType() = default;
    bool init(const std::string& resolvedPath, std::shared_ptr<std::vector<uint8_t>> data, int pixelSize);
    bool place(int w, int h, size_t& page, int& x, int& y);

    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
        bool dirty = false;
    };

    std::string m_file;
    int m_pixelSize = 0;
    std::shared_ptr<std::vector<uint8_t>> m_data;  // FreeType reads the face from it
    FT_Face m_face = nullptr;
    float m_ascender = 0, m_descender = 0, m_lineHeight = 0;
    std::unordered_map<char32_t, FontGlyph> m_glyphs;
    std::unordered_map<char32_t, bool> m_missing;
    std::vector<Page> m_pages;
};

}  // namespace engine
