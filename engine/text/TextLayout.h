// Line breaking and placement of a string's glyphs, independent of where
// the glyphs come from. Label feeds it per-letter metrics; tests feed it
// made-up ones.
//
// Rules: '\n' ends a line. With a maximum width, a line breaks after a
// space, or between two glyphs when either is CJK (never before closing
// punctuation); a word longer than the width breaks where it overflows.
// A line's width is the sum of its advances (kerning included), trailing
// spaces excluded. Lines stack downwards from the top of the box.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class Texture2D;

struct LayoutGlyph {
    float advance = 0;
    float xoffset = 0, yoffset = 0;  // picture's left edge from the pen, top edge from the line's top
    float width = 0, height = 0;
    float kerningBefore = 0;         // against the previous letter, when on the same line
    Texture2D* texture = nullptr;    // null: nothing to draw (space, missing glyph)
    Rect rectInPixels;
};

struct LayoutParams {
    float lineHeight = 0;
    float maxLineWidth = 0;  // 0: no wrapping
    Size dimensions;         // 0 in a direction: fit the text
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

struct LaidLetter {
    Rect rect;  // picture box in label space (origin bottom-left); pen box when nothing is drawn
    int line = 0;
    bool drawn = false;
};

struct TextLayoutResult {
    std::vector<LaidLetter> letters;  // one per code point
    std::vector<float> lineWidths;
    Size contentSize;
};

TextLayoutResult layoutText(const std::u32string& text, const std::vector<LayoutGlyph>& glyphs,
                            const LayoutParams& params);

}  // namespace engine
