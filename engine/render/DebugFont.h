// A built-in 5 x 7 pixel ASCII font for placeholder names and debug text.
// Glyphs live in one small generated texture drawn with nearest sampling,
// so no font file is needed. Characters outside printable ASCII show as '?'.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

class Renderer;
class Texture2D;

class DebugFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;     // font pixels from one glyph to the next
    static constexpr int kLineHeight = 8;  // font pixels from one line to the next

    // The glyph atlas (white on transparent), made on first use.
    static Texture2D* getTexture();
    // Whether font pixel (x, y) of the glyph is set; y = 0 is the top row.
    static bool isGlyphPixelSet(char c, int x, int y);
    // Size of the text in points when each font pixel is `scale` points.
    static Size measureText(const std::string& text, float scale);
    // Draws the text with the bottom left of its box at `origin`, in the
    // content space that `transform` maps to design space. '\n' starts a line.
    static void drawText(Renderer* renderer, const AffineTransform& transform, const std::string& text,
                         const Vec2& origin, float scale, const Color4B& color);
};

}  // namespace engine
