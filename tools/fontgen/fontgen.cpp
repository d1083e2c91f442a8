// fontgen: rasterises a TrueType font into an AngelCode text .fnt and its PNG
// page(s), with a fill colour (optionally a vertical gradient) and an
// optional outline. See docs/fonts.md.
//
//   fontgen --font F.ttf --size 40 --chars ascii --out assets/res/x/name
//           [--extra "…"] [--color FFFFFF] [--color2 RRGGBB]
//           [--outline 3] [--outline-color 202040] [--page-width 512]
//           [--spacing 2]
// writes name.fnt and name_0.png (name_1.png, ... when one page is not enough).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r = 255, g = 255, b = 255;
};

// The chars field is either one of the names "ascii" and "digits" or the literal characters
// wanted, in UTF-8. The color2 field counts only while gradient is set, which happens when
// --color2 is given.
struct Options {
    std::string font, out, chars = "ascii", extra;
    int size = 32, outline = 0, pageWidth = 512, spacing = 2;
    Rgb color, outlineColor{32, 32, 48};
    bool gradient = false;
    Rgb color2;
};

// One character on its way from rendering to the page. The main function sets the metrics,
// renderCell fills w, h and rgba (w * h * 4 bytes, top row first), and packing sets x, y and page.
// A character without ink, such as a space, keeps w and h at 0 but is still listed for its
// advance.
struct Glyph {
    char32_t cp = 0;
    int w = 0, h = 0;  // cell with the outline
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<uint8_t> rgba;
    int x = 0, y = 0, page = 0;
};

// Ends the program with status 1 and does not return, so callers need no path for going on after
// it.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fontgen: %s\n", what.c_str());
    std::exit(1);
}

// The length check and the check that strtol stopped at the end work together, so "FF80" and
// "FF80GG" are both refused, and out is then left as it was. "FF8000" gives 255, 128, 0.
bool parseRgb(const std::string& s, Rgb& out) {
    if (s.size() != 6) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 16);
    if (*end != '\0') return false;
    out = {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    return true;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of bytes that follow the lead byte. A continuation byte (10xxxxxx) standing
        // where a lead byte should be matches none of the patterns and gives -1.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) fail("bad UTF-8 in the character set");
        // The mask keeps the payload bits of the lead byte: five for two bytes, four for three,
        // three for four. For C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t(k) >= s.size()) fail("truncated UTF-8 in the character set");
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::u32string charset(const Options& o) {
    std::u32string set;
    if (o.chars == "ascii") {
        for (char32_t c = 32; c < 127; ++c) set.push_back(c);
    } else if (o.chars == "digits") {
        for (char32_t c = U'0'; c <= U'9'; ++c) set.push_back(c);
    } else {
        set = decodeUtf8(o.chars);
    }
    for (char32_t c : decodeUtf8(o.extra)) set.push_back(c);
    // unique() removes neighbours only, so the set has to be sorted first. A character in both
    // --chars and --extra is then rendered once, and the glyphs come out in code point order.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own i forward, so the value is not read again as an option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) fail("missing value after " + a);
            return argv[++i];
        };
        // Both bounds are allowed values, and text after the digits, as in "12px", is refused.
        auto number = [&](int lo, int hi) {
            std::string v = next();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (*end != '\0' || n < lo || n > hi) fail("bad value \"" + v + "\" for " + a);
            return int(n);
        };
        if (a == "--font") o.font = next();
        else if (a == "--out") o.out = next();
        else if (a == "--chars") o.chars = next();
        else if (a == "--extra") o.extra = next();
        else if (a == "--size") o.size = number(4, 512);
        else if (a == "--outline") o.outline = number(0, 32);
        else if (a == "--page-width") o.pageWidth = number(64, 8192);
        else if (a == "--spacing") o.spacing = number(0, 32);
        else if (a == "--color") { if (!parseRgb(next(), o.color)) fail("bad --color (RRGGBB)"); }
        else if (a == "--color2") { if (!parseRgb(next(), o.color2)) fail("bad --color2 (RRGGBB)"); o.gradient = true; }
        else if (a == "--outline-color") { if (!parseRgb(next(), o.outlineColor)) fail("bad --outline-color"); }
        else fail("unknown option " + a);
    }
    // Only these two have no default to fall back on; the size, for one, is 32 when not given.
    if (o.font.empty() || o.out.empty()) fail("usage: fontgen --font F.ttf --size N --out path/name [options]");
    return o;
}

// The cell of one glyph: fill coverage grown by the outline radius and
// composited fill over outline.
void renderCell(const FT_Bitmap& bm, int r, const Options& o, int lineTopToCell, int lineHeight, Glyph& g) {
    const int bw = int(bm.width), bh = int(bm.rows);
    // The cell gets r texels of room on each side for the outline. A 10 x 12 bitmap with r = 3
    // becomes 16 x 18, and its first texel lands at (3, 3).
    g.w = bw + 2 * r;
    g.h = bh + 2 * r;
    std::vector<float> fill(size_t(g.w) * size_t(g.h), 0.f);
    // Rows are stepped by the pitch and not by the width, because FreeType may pad them.
    const int pitch = std::abs(bm.pitch);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const unsigned char* row = bm.buffer + size_t(y) * size_t(pitch);
            // A mono bitmap packs eight pixels into a byte, leftmost in the highest bit: x = 10 is
            // bit 5 of byte 1. Otherwise a pixel is one byte of coverage, scaled here to 0..1.
            float a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? float((row[x >> 3] >> (7 - (x & 7))) & 1)
                                                          : float(row[x]) / 255.f;
            fill[size_t(y + r) * size_t(g.w) + size_t(x + r)] = a;
        }
    std::vector<float> edge(fill.size(), 0.f);
    if (r > 0) {
        // Half a texel beyond the radius. With r = 3, offset (3, 0) has full weight, offset (3, 1)
        // at distance 3.16 has weight 0.84, and offset (3, 2) at 3.61 is left out.
        const float reach = float(r) + 0.5f;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                float best = 0;
                // Coverage and weight do not exceed 1, so once best reaches 1 no further row can
                // raise it.
                for (int dy = -r; dy <= r && best < 1.f; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const float d = std::sqrt(float(dx * dx + dy * dy));
                        if (d > reach) continue;
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= g.w || sy >= g.h) continue;
                        // soften the rim of the disc so the outline stays smooth
                        const float weight = std::min(1.f, reach - d + 0.5f);
                        best = std::max(best, fill[size_t(sy) * size_t(g.w) + size_t(sx)] * weight);
                    }
                edge[size_t(y) * size_t(g.w) + size_t(x)] = best;
            }
    }
    g.rgba.assign(size_t(g.w) * size_t(g.h) * 4, 0);
    for (int y = 0; y < g.h; ++y) {
        Rgb fc = o.color;
        if (o.gradient && lineHeight > 0) {
            // The gradient runs over the whole line and not over each glyph, so neighbouring
            // letters match at the same height. With a line height of 50 and a cell starting at
            // 10, row 15 gets t = 0.5. The clamp covers cells that reach beyond the line.
            const float t = std::clamp(float(lineTopToCell + y) / float(lineHeight), 0.f, 1.f);
            fc = {int(std::lround(o.color.r + (o.color2.r - o.color.r) * t)),
                  int(std::lround(o.color.g + (o.color2.g - o.color.g) * t)),
                  int(std::lround(o.color.b + (o.color2.b - o.color.b) * t))};
        }
        for (int x = 0; x < g.w; ++x) {
            const size_t i = size_t(y) * size_t(g.w) + size_t(x);
            const float af = fill[i], ao = r > 0 ? edge[i] : 0.f;
            // The fill lies over the outline, which shows through where the fill is partial. With
            // af = 0.5 and ao = 1 the texel is opaque, and its colour is half fill and half
            // outline.
            const float a = af + ao * (1 - af);
            uint8_t* px = &g.rgba[i * 4];
            // transparent texels keep a colour so filtering does not darken edges
            Rgb c = r > 0 ? o.outlineColor : fc;
            if (a > 0) {
                // Dividing by a turns the weighted sum back into a plain colour, since PNG stores
                // colour that is not multiplied by alpha. The test above keeps a zero alpha out of
                // the division.
                c = {int(std::lround((fc.r * af + o.outlineColor.r * ao * (1 - af)) / a)),
                     int(std::lround((fc.g * af + o.outlineColor.g * ao * (1 - af)) / a)),
                     int(std::lround((fc.b * af + o.outlineColor.b * ao * (1 - af)) / a))};
            }
            px[0] = uint8_t(std::clamp(c.r, 0, 255));
            px[1] = uint8_t(std::clamp(c.g, 0, 255));
            px[2] = uint8_t(std::clamp(c.b, 0, 255));
            px[3] = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
        }
    }
}

// Expects w * h * 4 bytes in rgba, rows from the top with no padding between them.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handlers were given, so libpng reports a failure by jumping back to this point. It
    // must therefore be set before the writing calls that follow.
    if (setjmp(png_jmpbuf(png))) fail("PNG encoding failed for " + path);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * size_t(w) * 4]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The .fnt names its pages by this short form, "name" for "assets/res/x/name", so the pages must
// stay in the same folder as the .fnt.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseArgs(argc, argv);
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) fail("FreeType failed to start");
    if (FT_New_Face(lib, o.font.c_str(), 0, &face) != 0) fail("cannot open font " + o.font);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A width of 0 tells FreeType to use the same value as for the height.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(o.size)) != 0) fail("cannot size the font");

    const int r = o.outline;
    const FT_Size_Metrics& m = face->size->metrics;
    // FreeType gives these metrics in 1/64 pixel. The ascender is rounded up and the negative
    // descender down so the line holds both: 2400 and -600 become 38 and -10, which needs 48. If
    // the font's own height is 3000, or 47, the larger 48 is used. An outline of 3 makes the line
    // height 54 and the base 41.
    const int ascender = int(std::ceil(float(m.ascender) / 64.f));
    const int descender = int(std::floor(float(m.descender) / 64.f));
    const int ftLine = std::max(int(std::lround(float(m.height) / 64.f)), ascender - descender);
    const int lineHeight = ftLine + 2 * r;
    const int base = ascender + r;

    std::vector<Glyph> glyphs;
    for (char32_t cp : charset(o)) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
        // Index 0 is FreeType's answer for a character the font lacks. It is reported and left
        // out, and the run goes on.
        if (index == 0) {
            std::fprintf(stderr, "fontgen: U+%04X is not in the font; skipped\n", unsigned(cp));
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) fail("cannot render a glyph");
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.cp = cp;
        // The advance grows by one outline radius while the cell grows by two, so the outline
        // margins of neighbouring glyphs may overlap. An advance of 20 with r = 3 becomes 23.
        g.xadvance = int(std::lround(float(slot->advance.x) / 64.f)) + r;
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            g.xoffset = slot->bitmap_left - r;
            // Distance from the top of the line to the top of the cell. With a base of 41, an
            // outline of 3 and a bitmap top of 30 it is 8, so the glyph's own first row lies at
            // 11, which is 30 above the base.
            g.yoffset = base - slot->bitmap_top - r;
            renderCell(slot->bitmap, r, o, g.yoffset, lineHeight, g);
        }
        glyphs.push_back(std::move(g));
    }

    // shelf packing, tallest first, onto pages of a fixed width
    std::vector<Glyph*> order;
    // Pointers are taken only now that glyphs has its final size, since a growing vector would
    // move its elements. The glyphs vector keeps its code point order for the .fnt, while this one
    // is sorted for packing.
    for (Glyph& g : glyphs) order.push_back(&g);
    // The first glyph on a shelf sets its height and the later ones fit under it. The stable sort
    // keeps glyphs of equal height in code point order.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
    const int maxPageHeight = 2048;
    const int pad = o.spacing;
    std::vector<int> pageHeights(1, 0);
    // x and y are the next free corner, and shelf is the height of the tallest glyph on the
    // current row.
    int x = pad, y = pad, shelf = 0;
    for (Glyph* g : order) {
        if (g->w == 0 || g->h == 0) continue;
        // Checked before wrapping, because such a glyph would not fit on an empty shelf either.
        if (g->w + 2 * pad > o.pageWidth) fail("a glyph is wider than the page; raise --page-width");
        // On a page 512 wide with a spacing of 2, a glyph 16 wide at x = 500 would need 518, so it
        // starts a new shelf at x = 2.
        if (x + g->w + pad > o.pageWidth) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        // Tested after the wrap, as it is the new shelf that may run off the bottom. The glyph
        // then opens the next page at its top left corner.
        if (y + g->h + pad > maxPageHeight) {
            pageHeights.push_back(0);
            x = pad;
            y = pad;
            shelf = 0;
        }
        g->page = int(pageHeights.size()) - 1;
        g->x = x;
        g->y = y;
        x += g->w + pad;
        shelf = std::max(shelf, g->h);
        pageHeights.back() = std::max(pageHeights.back(), y + g->h + pad);
    }

    const std::string name = baseName(o.out);
    std::vector<std::string> pageFiles;
    int scaleH = 0;
    for (size_t p = 0; p < pageHeights.size(); ++p) {
        // The height goes up to the next power of two, so 300 becomes 512. The largest result is
        // used for all pages, because the .fnt has a single scaleH. If no glyph has ink, the page
        // is one texel high.
        int h = 1;
        while (h < std::max(1, pageHeights[p])) h *= 2;
        scaleH = std::max(scaleH, h);
    }
    for (size_t p = 0; p < pageHeights.size(); ++p) {
        std::vector<uint8_t> page(size_t(o.pageWidth) * size_t(scaleH) * 4, 0);
        const Rgb bg = r > 0 ? o.outlineColor : o.color;
        // Sets only the colour bytes and leaves alpha at 0, so the gaps stay invisible but give
        // neighbouring texels no black to blend with.
        for (size_t i = 0; i < page.size(); i += 4) {
            page[i] = uint8_t(bg.r);
            page[i + 1] = uint8_t(bg.g);
            page[i + 2] = uint8_t(bg.b);
        }
        for (const Glyph& g : glyphs) {
            // Glyphs without ink still carry page 0, but they have no pixels to copy.
            if (g.page != int(p) || g.w == 0) continue;
            for (int row = 0; row < g.h; ++row)
                std::memcpy(&page[(size_t(g.y + row) * size_t(o.pageWidth) + size_t(g.x)) * 4],
                            &g.rgba[size_t(row) * size_t(g.w) * 4], size_t(g.w) * 4);
        }
        const std::string file = name + "_" + std::to_string(p) + ".png";
        writePng(o.out + "_" + std::to_string(p) + ".png", o.pageWidth, scaleH, page);
        pageFiles.push_back(file);
    }

    std::map<std::pair<char32_t, char32_t>, int> kerning;
    // Tries each ordered pair, since kerning for "AV" and "VA" can differ; 95 glyphs mean 9025
    // lookups. Amounts are also in 1/64 pixel, so -70 becomes -1, and pairs that round to 0 are
    // not stored.
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector v{0, 0};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a.cp)), FT_Get_Char_Index(face, FT_ULong(b.cp)),
                               FT_KERNING_DEFAULT, &v);
                const int amount = int(std::lround(float(v.x) / 64.f));
                if (amount != 0) kerning[{a.cp, b.cp}] = amount;
            }
    }

    const std::string fntPath = o.out + ".fnt";
    FILE* f = std::fopen(fntPath.c_str(), "w");
    if (!f) fail("cannot write " + fntPath);
    std::fprintf(f,
                 "info face=\"%s\" size=%d bold=%d italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                 "padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                 face->family_name ? face->family_name : "", o.size, (face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0,
                 pad, pad, r);
    std::fprintf(f, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%zu packed=0\n", lineHeight, base,
                 o.pageWidth, scaleH, pageFiles.size());
    for (size_t p = 0; p < pageFiles.size(); ++p) std::fprintf(f, "page id=%zu file=\"%s\"\n", p, pageFiles[p].c_str());
    // Counts the glyphs without ink too, but not the characters skipped as missing from the font,
    // so it matches the char lines that follow.
    std::fprintf(f, "chars count=%zu\n", glyphs.size());
    for (const Glyph& g : glyphs)
        std::fprintf(f, "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d chnl=15\n",
                     unsigned(g.cp), g.x, g.y, g.w, g.h, g.xoffset, g.yoffset, g.xadvance, g.page);
    // Without any pairs the whole block is left out, its count line included.
    if (!kerning.empty()) {
        std::fprintf(f, "kernings count=%zu\n", kerning.size());
        for (const auto& [pair, amount] : kerning)
            std::fprintf(f, "kerning first=%u second=%u amount=%d\n", unsigned(pair.first), unsigned(pair.second),
                         amount);
    }
    std::fclose(f);
    std::printf("fontgen: %s: %zu glyphs, line height %d, %zu page(s) of %d x %d\n", fntPath.c_str(), glyphs.size(),
                lineHeight, pageFiles.size(), o.pageWidth, scaleH);
    // The face goes before the library, because closing the library also frees the faces still
    // open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
