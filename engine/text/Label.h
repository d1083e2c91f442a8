// Text on screen. Three kinds:
//  - bitmap-font labels from an AngelCode text .fnt file; a glyph the font
//    lacks is drawn with the TrueType fallback font, so any text (Chinese
//    included) renders;
//  - TrueType labels of a font file (or the fallback font) at a size;
//  - character-map labels: a strip image of fixed-size glyphs starting at a
//    given character (digits for scores, timers).
// The content size is the laid-out text's size; the anchor defaults to the
// middle. Colour and opacity come from the node's displayed (cascaded) ones,
// multiplied by the text colour.
//
// Bad input never fails a bitmap-font or char-map label: a missing or
// unusable .fnt or image is logged and gives a label that keeps its string
// but draws nothing (content size zero for a bitmap font; a char map keeps
// its cell layout). A TrueType label of a font file that cannot be read is
// null (logged), so callers can fall back to createWithSystemFont. Fonts are
// parsed once per file and shared.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class Label : public Node {
public:
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment align = TextHAlignment::Left, int maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::Left,
                                TextVAlignment v = TextVAlignment::Top);
    // The fallback font at a size.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize);
    // Glyph i of the image is character startChar + i, cells row-major from
    // the top left.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);

    // The TrueType font that draws glyphs other fonts lack; "" restores the
    // default (the first existing of the system CJK fonts).
    static void setFallbackFontPath(const std::string& path);
    static std::string getFallbackFontPath();
    // Forgets parsed bitmap fonts and rasterised TrueType glyphs.
    static void purgeCachedFonts();

    void setString(const std::string& utf8);
    const std::string& getString() const;
    // 0: no wrapping. Lines break at spaces, or anywhere between CJK glyphs.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const;
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const;
    // Fixed box for TTF labels (0 = fit the text).
    void setDimensions(float width, float height);
    void setBMFontFilePath(const std::string& fntFile);
    void setSystemFontSize(float size);
    float getSystemFontSize() const;
    void setTextColor(const Color4B& color);
    // Scales the bitmap font's glyphs (the font's own size is 1).
    void setBMFontSize(float size);
    float getBMFontSize() const;
    const Color4B& getTextColor() const;
    // Distance between baselines; 0 restores the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;
    size_t getLineCount() const;
    TextVAlignment getVerticalAlignment() const;
    const Size& getDimensions() const;
    size_t getStringLength() const;
    // A node per glyph is not kept; letter i's box in label space, for
    // per-letter animations. Returns false past the end.
    bool getLetterRect(size_t index, Rect& out) const;
    // A per-letter transform (scale and offset) applied when drawing, for
    // letter animations like the loading scene's hop.
    void setLetterTransform(size_t index, const Vec2& offset, const Vec2& scale);
    // A node standing for letter i: actions on it (scale, move) change the
    // letter. Null past the end. Owned by the label.
    Node* getLetter(size_t index);

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    Label();
    ~Label() override;
    bool initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align, int maxLineWidth);
    bool initTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment h, TextVAlignment v);
    bool initCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);

private:
    void relayout();

    struct Impl;
    Impl* m_impl;
};

}  // namespace engine
