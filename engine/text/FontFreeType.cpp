/*
 * Loads font files with FreeType and packs their rasterised glyphs into atlas pages kept in
 * memory. get() finds or builds the font for a path and pixel size, getGlyph() renders a character
 * once and copies it to a spot chosen by place(), and flushAtlases() sends changed pages to their
 * textures. Glyphs are therefore not visible in a texture until flushAtlases() has run. The
 * fallback functions pick a font path, remember it and go through the same get(). Fonts belong to
 * the cache, so callers hold plain pointers that purgeCache() makes invalid.
 */
#include "engine/text/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int kPageWidth = 1024;
constexpr int kFirstPageHeight = 128;
constexpr int kMaxPageHeight = 1024;
constexpr int kPadding = 1;  // keeps filtering from bleeding between glyphs

// The start-up runs once; if it fails, the null result is kept and every later init() returns
// false.
FT_Library library() {
    // never freed: faces may outlive any static destructor order we pick
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("FontFreeType: FreeType failed to start");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

// Fonts are keyed by path and size, such as "a.ttf#24", while file bytes are keyed by path alone
// so that all sizes share one copy. Failures are keyed by the requested name if it did not
// resolve, or else by the resolved path.
struct Cache {
    std::unordered_map<std::string, std::unique_ptr<FontFreeType>> fonts;
    std::unordered_map<std::string, std::shared_ptr<std::vector<uint8_t>>> files;
    std::unordered_map<std::string, bool> failed;  // logged once per file
};

Cache& cache() {
    // left alive at exit on purpose: atlas textures may hold backend uploads
    // that must not be destroyed after the window backend has shut down
    static Cache* c = new Cache();
    return *c;
}

std::string g_fallbackOverride;
// Marks the search as done even when it found nothing, so an empty g_fallbackPath is remembered
// too, until setFallbackFontPath() resets it.
bool g_fallbackResolved = false;
std::string g_fallbackPath;
bool g_loggedNoFallback = false;

std::string resolveFontPath(const std::string& file) {
    if (file.empty()) return {};
    FileUtils* files = FileUtils::getInstance();
    if (files->isAbsolutePath(file)) return files->isFileExist(file) ? file : std::string();
    return files->fullPathForFilename(file);
}

}  // namespace

const std::vector<std::string>& FontFreeType::getDefaultFallbackFontPaths() {
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/system/fonts/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    return paths;
}

void FontFreeType::setFallbackFontPath(const std::string& path) {
    g_fallbackOverride = path;
    g_fallbackResolved = false;
    g_loggedNoFallback = false;
}

std::string FontFreeType::getFallbackFontPath() {
    if (!g_fallbackResolved) {
        g_fallbackPath.clear();
        // A path that was set but cannot be found leaves no fallback at all; the default list is
        // not tried in its place.
        if (!g_fallbackOverride.empty()) {
            g_fallbackPath = resolveFontPath(g_fallbackOverride);
        } else {
            for (const std::string& p : getDefaultFallbackFontPaths())
                if (FileUtils::getInstance()->isFileExist(p)) {
                    g_fallbackPath = p;
                    break;
                }
        }
        g_fallbackResolved = true;
    }
    return g_fallbackPath;
}

FontFreeType* FontFreeType::get(const std::string& fontFile, int pixelSize) {
    if (pixelSize <= 0) pixelSize = 1;
    const std::string path = resolveFontPath(fontFile);
    Cache& c = cache();
    if (path.empty()) {
        // Only the log line is held back on repeats. The name is resolved again on each call, so a
        // file that turns up later is still found.
        if (!c.failed[fontFile]) log("FontFreeType: cannot find font file \"%s\"", fontFile.c_str());
        c.failed[fontFile] = true;
        return nullptr;
    }
    const std::string key = path + "#" + std::to_string(pixelSize);
    auto it = c.fonts.find(key);
    // Looked up before the failure flag, so sizes that already work are still served after another
    // size of the same file has failed.
    if (it != c.fonts.end()) return it->second.get();
    // Unlike an unresolved name, an unreadable file is not tried again until purgeCache().
    if (c.failed[path]) return nullptr;

    auto& data = c.files[path];
    if (!data) {
        data = std::make_shared<std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(path));
    }
    std::unique_ptr<FontFreeType> font(new FontFreeType());
    if (data->empty() || !font->init(path, data, pixelSize)) {
        log("FontFreeType: cannot read font \"%s\"", path.c_str());
        c.failed[path] = true;
        c.files.erase(path);
        return nullptr;
    }
    FontFreeType* raw = font.get();
    c.fonts[key] = std::move(font);
    return raw;
}

FontFreeType* FontFreeType::getFallback(int pixelSize) {
    const std::string path = getFallbackFontPath();
    if (path.empty()) {
        if (!g_loggedNoFallback) log("Label: no fallback font found; glyphs the fonts lack are not drawn");
        g_loggedNoFallback = true;
        return nullptr;
    }
    return get(path, pixelSize);
}

FontFreeType* FontFreeType::getFallbackForLineHeight(float lineHeight) {
    // Line height grows roughly in proportion to pixel size, so one probe is enough to scale from.
    // If the probe's line height is 117 and 32 is wanted, 32 * 100 / 117 = 27.35 gives 27 pixels.
    constexpr int kProbeSize = 100;
    FontFreeType* probe = getFallback(kProbeSize);
    if (!probe || probe->getLineHeight() <= 0) return probe;
    int px = int(std::lround(lineHeight * kProbeSize / probe->getLineHeight()));
    return getFallback(std::clamp(px, 1, 512));
}

// Destroys the fonts, so pointers from get() and getGlyph() must not be used afterwards.
void FontFreeType::purgeCache() {
    Cache& c = cache();
    c.fonts.clear();
    c.files.clear();
    c.failed.clear();
}

// The face goes first, in the destructor body; m_data, which it reads from, is released only after
// that with the other members.
FontFreeType::~FontFreeType() {
    if (m_face) FT_Done_Face(m_face);
}

bool FontFreeType::init(const std::string& resolvedPath, std::shared_ptr<std::vector<uint8_t>> data,
                        int pixelSize) {
    FT_Library lib = library();
    if (!lib) return false;
    m_file = resolvedPath;
    m_pixelSize = pixelSize;
    m_data = std::move(data);
    // FreeType does not copy the buffer, which is why m_data must live as long as the face. Index
    // 0 takes the first face of a collection (.ttc).
    if (FT_New_Memory_Face(lib, m_data->data(), FT_Long(m_data->size()), 0, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    // A width of 0 means the same as the height. On failure the face stays set and the destructor
    // frees it.
    if (FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelSize)) != 0) return false;
    const FT_Size_Metrics& m = m_face->size->metrics;
    // FreeType gives these in 1/64 pixel. Rounding outwards keeps glyphs inside the line: 1190 /
    // 64 = 18.6 becomes 19 and -301 / 64 = -4.7 becomes -5. The line height is then at least 24,
    // even if the font asks for 23.
    m_ascender = std::ceil(float(m.ascender) / 64.f);
    m_descender = std::floor(float(m.descender) / 64.f);
    m_lineHeight = std::max(std::round(float(m.height) / 64.f), m_ascender - m_descender);
    return true;
}

// Index 0 is FreeType's answer for a character the font does not map. Nothing is rasterised here.
bool FontFreeType::hasGlyph(char32_t cp) const { return m_face && FT_Get_Char_Index(m_face, FT_ULong(cp)) != 0; }

float FontFreeType::getKerning(char32_t first, char32_t second) const {
    if (!m_face || !FT_HAS_KERNING(m_face)) return 0;
    FT_Vector v{0, 0};
    FT_UInt a = FT_Get_Char_Index(m_face, FT_ULong(first)), b = FT_Get_Char_Index(m_face, FT_ULong(second));
    if (a == 0 || b == 0 || FT_Get_Kerning(m_face, a, b, FT_KERNING_DEFAULT, &v) != 0) return 0;
    return float(v.x) / 64.f;
}

Texture2D* FontFreeType::getAtlasPage(size_t i) const { return i < m_pages.size() ? m_pages[i].texture.get() : nullptr; }

// Packs glyphs left to right on shelves as high as their tallest glyph. Only the last page is
// tried; room left on earlier pages is not used again. Returns false for a glyph that, with its
// padding, is larger than a full page.
bool FontFreeType::place(int w, int h, size_t& pageIndex, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > kPageWidth || ph > kMaxPageHeight) return false;
    auto newPage = [this] {
        Page p;
        p.width = kPageWidth;
        p.height = kFirstPageHeight;
        p.pixels.assign(size_t(p.width) * size_t(p.height) * 4, 0);
        // Empty pixels are white with zero alpha, so filtering at a glyph's edge blends in white
        // and not black. getGlyph() relies on this and writes alpha only.
        for (size_t i = 0; i < p.pixels.size(); i += 4) p.pixels[i] = p.pixels[i + 1] = p.pixels[i + 2] = 255;
        p.texture = Texture2D::createWithPixels(p.width, p.height, p.pixels, m_file + "#atlas");
        m_pages.push_back(std::move(p));
    };
    if (m_pages.empty()) newPage();
    // The second attempt uses the page added by the first. An empty page can grow to the full
    // height, so anything that passed the size test above fits there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Fetched anew on each attempt, because newPage() may move the vector's elements.
        Page& p = m_pages.back();
        // Starts a new shelf below the tallest glyph of this one: with shelfX at 1000, a glyph 30
        // wide needs 31 and would end at 1031, past 1024.
        if (p.shelfX + pw > p.width) {
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        while (p.shelfY + ph > p.height && p.height < kMaxPageHeight) {
            // grow downwards: rows are top first, so placed glyphs keep their pixel rectangles
            const int newHeight = std::min(p.height * 2, kMaxPageHeight);
            const size_t oldBytes = p.pixels.size();
            p.pixels.resize(size_t(p.width) * size_t(newHeight) * 4, 0);
            for (size_t i = oldBytes; i < p.pixels.size(); i += 4) p.pixels[i] = p.pixels[i + 1] = p.pixels[i + 2] = 255;
            p.height = newHeight;
            p.dirty = true;
        }
        if (p.shelfY + ph <= p.height) {
            pageIndex = m_pages.size() - 1;
            x = p.shelfX;
            y = p.shelfY;
            p.shelfX += pw;
            p.shelfH = std::max(p.shelfH, ph);
            return true;
        }
        newPage();
    }
    return false;
}

const FontGlyph* FontFreeType::getGlyph(char32_t cp) {
    auto found = m_glyphs.find(cp);
    if (found != m_glyphs.end()) return &found->second;
    // Characters that failed once are remembered, so FreeType is not asked for them again.
    if (!m_face || m_missing.count(cp)) return nullptr;
    const FT_UInt index = FT_Get_Char_Index(m_face, FT_ULong(cp));
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        m_missing[cp] = true;
        return nullptr;
    }
    FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    FontGlyph g;
    g.advance = float(slot->advance.x) / 64.f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    const int w = int(bm.width), h = int(bm.rows);
    // Glyphs without a bitmap, such as spaces, skip the atlas but are still stored, as their
    // advance is needed for layout.
    if (w > 0 && h > 0 && (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO)) {
        size_t pageIndex = 0;
        int x = 0, y = 0;
        // A glyph too large for a page is kept with its advance and a null texture, so it is
        // logged once and takes up its width undrawn.
        if (!place(w, h, pageIndex, x, y)) {
            log("FontFreeType: glyph U+%04X of %s (%d x %d px) does not fit an atlas page", unsigned(cp),
                m_file.c_str(), w, h);
        } else {
            Page& page = m_pages[pageIndex];
            const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
            for (int row = 0; row < h; ++row) {
                const unsigned char* src = bm.buffer + size_t(row) * size_t(pitch);
                uint8_t* dst = page.pixels.data() + (size_t(y + row) * size_t(page.width) + size_t(x)) * 4;
                for (int col = 0; col < w; ++col) {
                    // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit: column
                    // 10 is bit 5 of byte 1. The result is widened to 0 or 255 to match the grey
                    // format.
                    uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[col]
                                                                    : ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255;
                    dst[col * 4 + 3] = a;
                }
            }
            page.dirty = true;
            g.width = w;
            g.height = h;
            g.texture = page.texture.get();
            // Kept in pixels and not as texture coordinates, because the page may still grow in
            // height and that would change the ratio.
            g.rectInPixels = Rect(float(x), float(y), float(w), float(h));
        }
    }
    // Map entries do not move when others are added, so the pointer stays good until the font is
    // destroyed.
    return &m_glyphs.emplace(cp, g).first->second;
}

void FontFreeType::flushAtlases() {
    for (Page& p : m_pages) {
        if (!p.dirty) continue;
        // Passes the current height too, since the page may have grown since its texture was made.
        p.texture->updatePixels(p.width, p.height, p.pixels);
        p.dirty = false;
    }
}

}  // namespace engine
