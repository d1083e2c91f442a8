/*
 * Turns a string into textured quads, with glyphs from a bitmap font, a TrueType font or a grid
 * image. The init methods and the setters that affect placement store their input in one Impl and
 * call relayout, which gathers glyph metrics, runs layoutText and stores boxes, texture references
 * and content size. draw reads those stored results and sends the quads in batches, one texture
 * per batch. After a relayout the glyphs, layout.letters and letters arrays run parallel to codes,
 * so one index means the same code point in each. Letter offsets, scales and nodes affect drawing
 * only, never the stored boxes.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontFreeType.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

enum class Kind { BMFont, TTF, CharMap };

// The comparison is case-sensitive, so just the four listed spellings match: "Title.TTF" passes, a
// family name such as "Sans Bold" does not.
bool looksLikeFontFile(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const size_t n = std::char_traits<char>::length(ext);
        // The length test must come first, because the unsigned subtraction would wrap for a name
        // shorter than the extension.
        return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
    };
    return endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf") || endsWith(".TTF");
}

}  // namespace

struct Label::Impl {
    Kind kind = Kind::BMFont;
    std::string text;
    // Decoded from text and always set along with it. Layout, kerning and letter indexes count
    // these code points, not bytes, so a two-byte UTF-8 character is one entry.
    std::u32string codes;
    float maxLineWidth = 0;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Size dimensions;
    float lineHeightOverride = 0;
    Color4B textColor = Color4B::WHITE;

    std::string fntFile;
    // Null when the file could not be loaded; relayout then leaves every glyph blank and forces a
    // zero content size.
    std::shared_ptr<const BMFontConfiguration> bmFont;
    float bmScale = 1;

    std::string fontFile;  // "" draws with the fallback font
    float fontSize = 0;

    std::string charMapFile;
    RefPtr<Texture2D> charMap;
    int itemWidth = 0, itemHeight = 0, startChar = 0;

    // Each entry holds a raw texture pointer, which stays valid because the textures list below
    // holds a reference.
    std::vector<LayoutGlyph> glyphs;
    TextLayoutResult layout;
    // The height in use after the last relayout: the override if positive, otherwise the font's
    // own.
    float lineHeight = 0;
    // every texture a laid-out glyph points into, kept alive while drawn
    std::vector<RefPtr<Texture2D>> textures;

    // Two independent sources move a letter: offset and scale come from setLetterTransform, while
    // the node contributes its scale and its distance from rest. draw combines both.
    struct Letter {
        RefPtr<Node> node;
        Vec2 rest;  // where the node sits when the letter is unmoved
        Vec2 offset;
        Vec2 scale{1, 1};
    };
    std::vector<Letter> letters;
};

Label::Label() : m_impl(new Impl()) {}

Label::~Label() {
    // letters with running actions are retained by the action manager; stop
    // them so they do not outlive the label
    if (Director::getInstanceIfExists())
        for (auto& l : m_impl->letters)
            if (l.node) l.node->stopAllActions();
    delete m_impl;
}

// --- creation -----------------------------------------------------------------

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align,
                               int maxLineWidth) {
    auto* label = new Label();
    if (label->initBMFont(fntFile, text, align, maxLineWidth)) {
        // The creation reference passes to the autorelease pool, so a caller that keeps the label
        // must retain it or give it to a parent.
        label->autorelease();
        return label;
    }
    // Reached only when Node::init fails, since an unusable bitmap font still counts as success.
    label->release();
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* label = new Label();
    if (label->initTTF(text, fontFile, fontSize, dimensions, h, v)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize) {
    // a system font name that is really a readable font file is honoured
    std::string file;
    // The extension test runs first, so ordinary family names are never tried as files. If either
    // test fails, file stays empty, which selects the fallback font.
    if (looksLikeFontFile(fontName) && FontFreeType::get(fontName, std::max(1, int(fontSize + 0.5f)))) file = fontName;
    return createWithTTF(text, file, fontSize);
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    auto* label = new Label();
    if (label->initCharMap(charMapFile, itemWidth, itemHeight, startChar)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool Label::initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align,
                       int maxLineWidth) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_impl->kind = Kind::BMFont;
    m_impl->hAlign = align;
    m_impl->maxLineWidth = float(std::max(0, maxLineWidth));
    m_impl->fntFile = fntFile;
    // A failed load is logged but not fatal: the string is still stored, and setBMFontFilePath can
    // supply a working font later.
    m_impl->bmFont = BMFontConfiguration::load(fntFile);
    if (!m_impl->bmFont) log("Label: bitmap font \"%s\" is unusable; the label draws nothing", fntFile.c_str());
    m_impl->text = text;
    m_impl->codes = utf8ToCodePoints(text);
    relayout();
    return true;
}

bool Label::initTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                    TextHAlignment h, TextVAlignment v) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Corrected before the font is probed below, so that the probe and the later relayout ask for
    // the same pixel size.
    if (fontSize <= 0) {
        log("Label: font size %.1f is not positive; using 24", double(fontSize));
        fontSize = 24;
    }
    m_impl->kind = Kind::TTF;
    m_impl->fontFile = fontFile;
    m_impl->fontSize = fontSize;
    m_impl->dimensions = dimensions;
    m_impl->hAlign = h;
    m_impl->vAlign = v;
    // Only a named file can make creation fail. An empty name means the fallback font, and
    // relayout copes if that is absent. The size is rounded to whole pixels, at least 1: 18.4
    // gives 18, 18.5 gives 19, 0.3 gives 1.
    if (!fontFile.empty() && !FontFreeType::get(fontFile, std::max(1, int(fontSize + 0.5f)))) {
        log("Label: cannot use TrueType font \"%s\"", fontFile.c_str());
        return false;
    }
    m_impl->text = text;
    m_impl->codes = utf8ToCodePoints(text);
    relayout();
    return true;
}

bool Label::initCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_impl->kind = Kind::CharMap;
    m_impl->charMapFile = charMapFile;
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("Label: char map \"%s\" has a bad cell size %d x %d; the label draws nothing", charMapFile.c_str(),
            itemWidth, itemHeight);
        // Clamping keeps advances and line height from going negative: a 16 x -4 cell becomes 16 x
        // 0, so letters still step 16 apart although no image is loaded.
        itemWidth = std::max(itemWidth, 0);
        itemHeight = std::max(itemHeight, 0);
    } else {
        m_impl->charMap = TextureCache::getInstance()->addImage(charMapFile);
        if (!m_impl->charMap)
            log("Label: char map image \"%s\" is missing; the label draws nothing", charMapFile.c_str());
    }
    m_impl->itemWidth = itemWidth;
    m_impl->itemHeight = itemHeight;
    m_impl->startChar = startChar;
    // There is no text yet, so this only records the line height and texture; setString brings the
    // letters.
    relayout();
    return true;
}

// --- fonts --------------------------------------------------------------------

void Label::setFallbackFontPath(const std::string& path) { FontFreeType::setFallbackFontPath(path); }

std::string Label::getFallbackFontPath() { return FontFreeType::getFallbackFontPath(); }

void Label::purgeCachedFonts() {
    // Labels already laid out hold their own metrics, texture references and bitmap font
    // configuration, so they do not need these caches to keep drawing.
    BMFontConfiguration::purgeCache();
    FontFreeType::purgeCache();
}

// --- properties ---------------------------------------------------------------

void Label::setString(const std::string& utf8) {
    // Equal text skips the relayout. Setting the same string therefore does not pick up a changed
    // fallback font; a setter that calls relayout does.
    if (utf8 == m_impl->text) return;
    m_impl->text = utf8;
    m_impl->codes = utf8ToCodePoints(utf8);
    relayout();
}

const std::string& Label::getString() const { return m_impl->text; }

void Label::setMaxLineWidth(float width) {
    m_impl->maxLineWidth = std::max(0.f, width);
    relayout();
}

float Label::getMaxLineWidth() const { return m_impl->maxLineWidth; }

void Label::setAlignment(TextHAlignment h) {
    m_impl->hAlign = h;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    m_impl->hAlign = h;
    m_impl->vAlign = v;
    relayout();
}

TextHAlignment Label::getHorizontalAlignment() const { return m_impl->hAlign; }
TextVAlignment Label::getVerticalAlignment() const { return m_impl->vAlign; }

void Label::setDimensions(float width, float height) {
    // A positive width also wraps lines: layoutText uses the smaller of this and maxLineWidth, so
    // 300 here with a maximum of 200 wraps at 200.
    m_impl->dimensions = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

const Size& Label::getDimensions() const { return m_impl->dimensions; }

void Label::setBMFontFilePath(const std::string& fntFile) {
    // Works on a label of another kind too: the string and the other kinds' settings stay stored,
    // but relayout now reads only the bitmap font ones.
    m_impl->kind = Kind::BMFont;
    m_impl->fntFile = fntFile;
    m_impl->bmFont = BMFontConfiguration::load(fntFile);
    if (!m_impl->bmFont) log("Label: bitmap font \"%s\" is unusable; the label draws nothing", fntFile.c_str());
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size <= 0) {
        log("Label: font size %.1f ignored", double(size));
        return;
    }
    // Stored for every kind, but only a TrueType label's layout depends on it, hence the test
    // before relayout.
    m_impl->fontSize = size;
    if (m_impl->kind == Kind::TTF) relayout();
}

float Label::getSystemFontSize() const { return m_impl->fontSize; }

// No relayout is needed, as draw reads the colour each time and it has no effect on metrics.
void Label::setTextColor(const Color4B& color) { m_impl->textColor = color; }

const Color4B& Label::getTextColor() const { return m_impl->textColor; }

void Label::setBMFontSize(float size) {
    if (size <= 0) {
        log("Label: bitmap font scale %.2f ignored", double(size));
        return;
    }
    m_impl->bmScale = size;
    if (m_impl->kind == Kind::BMFont) relayout();
}

float Label::getBMFontSize() const { return m_impl->bmScale; }

void Label::setLineHeight(float height) {
    m_impl->lineHeightOverride = std::max(0.f, height);
    relayout();
}

float Label::getLineHeight() const { return m_impl->lineHeight; }

// An empty string has 0 lines, and a trailing newline opens one more, so "a\n" has 2.
size_t Label::getLineCount() const { return m_impl->layout.lineWidths.size(); }

size_t Label::getStringLength() const { return m_impl->codes.size(); }

// --- letters ------------------------------------------------------------------

bool Label::getLetterRect(size_t index, Rect& out) const {
    if (index >= m_impl->layout.letters.size()) return false;
    // This is the resting box: movement from setLetterTransform or a letter node is not included.
    // Spaces and newlines have boxes too.
    out = m_impl->layout.letters[index].rect;
    return true;
}

void Label::setLetterTransform(size_t index, const Vec2& offset, const Vec2& scale) {
    // Letters exist only for the current string, so set the text first. The transform then belongs
    // to the index: it survives text changes until the string becomes too short for it.
    if (index >= m_impl->letters.size()) return;
    m_impl->letters[index].offset = offset;
    m_impl->letters[index].scale = scale;
}

Node* Label::getLetter(size_t index) {
    if (index >= m_impl->letters.size()) return nullptr;
    Impl::Letter& letter = m_impl->letters[index];
    // Nodes are made on first request, so plain labels pay nothing for them. The pointer is good
    // until the text shrinks past this index or the label is destroyed, unless the caller retains
    // it.
    if (!letter.node) {
        letter.node = Node::create();
        // Starting at rest makes the displacement zero, so creating a node does not move the
        // letter.
        letter.node->setPosition(letter.rest);
        // The label's own onEnter has already passed by now, so a late node has to be entered
        // here.
        if (isRunning()) {
            letter.node->onEnter();
            letter.node->onEnterTransitionDidFinish();
        }
    }
    return letter.node.get();
}

void Label::onEnter() {
    Node::onEnter();
    // letter nodes live outside the tree; they run while the label runs
    for (auto& l : m_impl->letters)
        if (l.node && !l.node->isRunning()) {
            // The isRunning test above keeps a node that has already been entered from being
            // entered twice.
            l.node->onEnter();
            l.node->onEnterTransitionDidFinish();
        }
}

void Label::onExit() {
    // Letter nodes leave before the label does, the reverse of the order in onEnter.
    for (auto& l : m_impl->letters)
        if (l.node && l.node->isRunning()) l.node->onExit();
    Node::onExit();
}

void Label::cleanup() {
    // These nodes are not children, so the base class cannot reach them and the call has to be
    // forwarded.
    for (auto& l : m_impl->letters)
        if (l.node) l.node->cleanup();
    Node::cleanup();
}

// --- layout -------------------------------------------------------------------

void Label::relayout() {
    Impl& m = *m_impl;
    const std::u32string& codes = m.codes;
    // Every entry starts blank, with zero advance and no texture. The branches below rely on this
    // when they skip a newline or a character without a glyph.
    m.glyphs.assign(codes.size(), LayoutGlyph());
    // Collected separately and moved into Impl at the end, so textures used by both the old and
    // the new layout never lose their last reference in between.
    std::vector<RefPtr<Texture2D>> textures;
    std::unordered_set<FontFreeType*> touchedFonts;
    auto keep = [&](Texture2D* t) {
        if (t && std::find(textures.begin(), textures.end(), t) == textures.end()) textures.emplace_back(t);
    };
    auto fromFreeType = [&](LayoutGlyph& out, const FontGlyph& g, float ascender) {
        out.advance = g.advance;
        out.xoffset = float(g.bearingX);
        // Converts a height above the baseline into a distance below the line's top: with ascender
        // 20 and bearing 14 the picture starts 6 below the top.
        out.yoffset = ascender - float(g.bearingY);
        out.width = float(g.width);
        out.height = float(g.height);
        out.texture = g.texture;
        out.rectInPixels = g.rectInPixels;
        keep(g.texture);
    };

    float fontLineHeight = 0;
    if (m.kind == Kind::BMFont && m.bmFont) {
        const BMFontConfiguration& font = *m.bmFont;
        const float s = m.bmScale;
        fontLineHeight = float(font.getLineHeight()) * s;
        // Remembers failed pages as null too, so a missing image is requested once per relayout
        // rather than once per letter.
        std::unordered_map<int, Texture2D*> pages;
        auto page = [&](int id) -> Texture2D* {
            auto it = pages.find(id);
            if (it != pages.end()) return it->second;
            const std::string path = font.getPagePath(id);
            Texture2D* t = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
            pages[id] = t;
            return t;
        };
        FontFreeType* fallback = nullptr;
        bool fallbackTried = false;
        for (size_t i = 0; i < codes.size(); ++i) {
            const char32_t cp = codes[i];
            LayoutGlyph& out = m.glyphs[i];
            if (cp == U'\n') continue;
            const BMFontGlyph* g = font.getGlyph(cp);
            Texture2D* tex = g ? page(g->page) : nullptr;
            // A glyph without a picture, such as a space, is valid even if its page is missing.
            // One that has a picture but no page texture goes on to the fallback font.
            if (g && (tex || g->width == 0 || g->height == 0)) {
                out.advance = float(g->xadvance) * s;
                out.xoffset = float(g->xoffset) * s;
                out.yoffset = float(g->yoffset) * s;
                out.width = float(g->width) * s;
                out.height = float(g->height) * s;
                out.texture = tex;
                out.rectInPixels = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
                // Stored for every pair, because line breaks are not known yet; layoutText ignores
                // it for the first letter of a line.
                if (i > 0) out.kerningBefore = float(font.getKerning(codes[i - 1], cp)) * s;
                keep(tex);
                continue;
            }
            // Looked up at most once per relayout, and only when some character needs it. The
            // scaled line height is passed so the fallback matches the size on screen.
            if (!fallbackTried) {
                fallback = FontFreeType::getFallbackForLineHeight(fontLineHeight);
                fallbackTried = true;
            }
            const FontGlyph* fg = fallback ? fallback->getGlyph(cp) : nullptr;
            if (fg) {
                // baseline on the bitmap font's base line
                fromFreeType(out, *fg, float(font.getBase()) * s);
                touchedFonts.insert(fallback);
            } else if (isBreakingSpace(cp)) {
                // Keeps words apart when neither font has the space: a line height of 40 gives 10.
                // Other missing characters keep zero width.
                out.advance = fontLineHeight * 0.25f;
            }
        }
    } else if (m.kind == Kind::TTF) {
        const int px = std::max(1, int(m.fontSize + 0.5f));
        FontFreeType* font = m.fontFile.empty() ? FontFreeType::getFallback(px) : FontFreeType::get(m.fontFile, px);
        // With no font file the main font already is the fallback, so a second lookup would be
        // pointless.
        FontFreeType* fallback = m.fontFile.empty() ? nullptr : FontFreeType::getFallback(px);
        // If no font is available the size stands in for line height and ascender, so lines keep
        // their height.
        fontLineHeight = font ? font->getLineHeight() : m.fontSize;
        const float ascender = font ? font->getAscender() : m.fontSize;
        for (size_t i = 0; i < codes.size(); ++i) {
            const char32_t cp = codes[i];
            LayoutGlyph& out = m.glyphs[i];
            if (cp == U'\n') continue;
            if (const FontGlyph* g = font ? font->getGlyph(cp) : nullptr) {
                fromFreeType(out, *g, ascender);
                if (i > 0) out.kerningBefore = font->getKerning(codes[i - 1], cp);
                touchedFonts.insert(font);
            } else if (const FontGlyph* f = fallback ? fallback->getGlyph(cp) : nullptr) {
                // Uses the main font's ascender, not the fallback's, so both fonts share one
                // baseline.
                fromFreeType(out, *f, ascender);
                touchedFonts.insert(fallback);
            } else if (isBreakingSpace(cp)) {
                out.advance = m.fontSize * 0.25f;
            }
        }
    } else if (m.kind == Kind::CharMap) {
        fontLineHeight = float(m.itemHeight);
        int cols = 0, rows = 0;
        if (m.charMap && m.itemWidth > 0 && m.itemHeight > 0) {
            // Integer division ignores a partial cell at the edge: 130 pixels at 16 per cell gives
            // 8 columns.
            cols = m.charMap->getPixelsWide() / m.itemWidth;
            rows = m.charMap->getPixelsHigh() / m.itemHeight;
            keep(m.charMap.get());
        }
        for (size_t i = 0; i < codes.size(); ++i) {
            const char32_t cp = codes[i];
            LayoutGlyph& out = m.glyphs[i];
            if (cp == U'\n') continue;
            // Set before the range check, so a character outside the image still takes up one
            // cell.
            out.advance = float(m.itemWidth);
            const long index = long(cp) - long(m.startChar);
            // The signed index turns characters before startChar negative instead of wrapping.
            // With no usable image the cell count is 0, so this also guards the division by cols
            // below.
            if (index < 0 || index >= long(cols) * long(rows)) continue;
            out.width = float(m.itemWidth);
            out.height = float(m.itemHeight);
            out.texture = m.charMap.get();
            // With startChar 48, 8 columns and 16 x 20 cells, '9' (57) has index 9: column 1, row
            // 1, so its cell starts at (16, 20).
            out.rectInPixels = Rect(float((index % cols) * m.itemWidth), float((index / cols) * m.itemHeight),
                                    float(m.itemWidth), float(m.itemHeight));
        }
    }
    // Must follow the loops, when every glyph has been requested; the set limits it to one call
    // per font.
    for (FontFreeType* f : touchedFonts) f->flushAtlases();
    m.textures = std::move(textures);

    m.lineHeight = m.lineHeightOverride > 0 ? m.lineHeightOverride : fontLineHeight;
    LayoutParams params;
    params.lineHeight = m.lineHeight;
    params.maxLineWidth = m.maxLineWidth;
    params.dimensions = m.dimensions;
    params.hAlign = m.hAlign;
    params.vAlign = m.vAlign;
    m.layout = layoutText(codes, m.glyphs, params);
    // Fixed dimensions or a line height override would otherwise still give the empty label a
    // size.
    if (m.kind == Kind::BMFont && !m.bmFont) m.layout.contentSize = Size::ZERO;

    // letter nodes keep whatever offset their actions gave them
    const size_t n = codes.size();
    for (size_t i = n; i < m.letters.size(); ++i)
        if (m.letters[i].node) {
            // A node past the new end is cleaned up and taken out of the running state before the
            // resize drops the label's reference to it.
            if (Director::getInstanceIfExists()) m.letters[i].node->cleanup();
            if (m.letters[i].node->isRunning()) m.letters[i].node->onExit();
        }
    m.letters.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Rect& r = m.layout.letters[i].rect;
        const Vec2 rest(r.getMidX(), r.getMidY());
        Impl::Letter& letter = m.letters[i];
        // Carries the displacement over to the new place: rest (50, 20) with the node at (50, 35)
        // and new rest (80, 20) puts it at (80, 35). This must happen before rest is overwritten.
        if (letter.node) letter.node->setPosition(rest + (letter.node->getPosition() - letter.rest));
        letter.rest = rest;
    }
    setContentSize(m.layout.contentSize);
}

// --- drawing ------------------------------------------------------------------

void Label::visit(Renderer* renderer, const AffineTransform& parentTransform) { Node::visit(renderer, parentTransform); }

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    const Impl& m = *m_impl;
    if (!renderer || m.layout.letters.empty()) return;
    // Widened to unsigned for the product: 128 times 128 over 255 gives 64.
    const uint8_t opacity = uint8_t(unsigned(getDisplayedOpacity()) * m.textColor.a / 255);
    if (opacity == 0) return;
    const Color3B& dc = getDisplayedColor();
    const Color4B color(uint8_t(dc.r * m.textColor.r / 255), uint8_t(dc.g * m.textColor.g / 255),
                        uint8_t(dc.b * m.textColor.b / 255), opacity);

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    const Texture2D* current = nullptr;
    auto flush = [&] {
        if (!vertices.empty())
            renderer->drawTriangles(current, vertices.data(), vertices.size(), indices.data(), indices.size(),
                                    BlendMode::Alpha);
        vertices.clear();
        indices.clear();
    };

    for (size_t i = 0; i < m.layout.letters.size(); ++i) {
        const LaidLetter& laid = m.layout.letters[i];
        const LayoutGlyph& glyph = m.glyphs[i];
        if (!laid.drawn || !glyph.texture) continue;
        const Impl::Letter& letter = m.letters[i];
        Vec2 offset = letter.offset;
        Vec2 scale = letter.scale;
        if (letter.node) {
            // Position and scale are all that is read from the node, so actions on its other
            // properties do not show.
            offset += letter.node->getPosition() - letter.rest;
            scale = Vec2(scale.x * letter.node->getScaleX(), scale.y * letter.node->getScaleY());
        }
        if (scale.x == 0 || scale.y == 0) continue;
        // Indices are 16-bit, so a batch stops at 65532 vertices; four more would pass 0xFFFF.
        // Letters keep text order, so alternating textures cost a batch at each change.
        if (glyph.texture != current || vertices.size() + 4 > 0xFFFF) {
            // Has to run before current changes, as the pending quads belong to the old texture.
            flush();
            current = glyph.texture;
        }
        const Rect& r = laid.rect;
        const Vec2 centre(r.getMidX(), r.getMidY());
        auto place = [&](float x, float y) {
            // Scales about the letter's centre, then shifts: with centre 50 and scale 2, an edge
            // at 45 moves to 40.
            Vec2 p(centre.x + offset.x + (x - centre.x) * scale.x, centre.y + offset.y + (y - centre.y) * scale.y);
            return transform.apply(p);
        };
        const float tw = float(std::max(1, current->getPixelsWide()));
        const float th = float(std::max(1, current->getPixelsHigh()));
        const Rect& t = glyph.rectInPixels;
        const float u0 = t.getMinX() / tw, u1 = t.getMaxX() / tw;
        const float v0 = t.getMinY() / th, v1 = t.getMaxY() / th;  // v0: the glyph's top row
        const Vec2 bl = place(r.getMinX(), r.getMinY()), br = place(r.getMaxX(), r.getMinY());
        const Vec2 tl = place(r.getMinX(), r.getMaxY()), tr = place(r.getMaxX(), r.getMaxY());
        const uint16_t base = uint16_t(vertices.size());
        // Bottom corners take v1, because label y grows upwards while image rows run downwards.
        vertices.push_back({bl.x, bl.y, u0, v1, color});
        vertices.push_back({br.x, br.y, u1, v1, color});
        vertices.push_back({tl.x, tl.y, u0, v0, color});
        vertices.push_back({tr.x, tr.y, u1, v0, color});
        // Two triangles with the same winding, sharing the edge from bottom right to top left.
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(uint16_t(base + k));
    }
    // No texture change follows the last letter, so its batch is sent here.
    flush();
}

}  // namespace engine
