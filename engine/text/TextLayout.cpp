/*
 * Breaks a string into lines and gives each code point a box, using glyph metrics alone.
 * layoutText splits at newlines, then fills lines greedily up to the width limit, asking
 * breakAllowedBefore where a cut may fall. Closing a line fixes its pen positions and width; a
 * last pass aligns the lines in the box and turns pens into rectangles.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct LineSpan {
    size_t begin = 0, end = 0;  // code points [begin, end), the ending '\n' excluded
};

// Needs i of at least 1, which the caller ensures. A preceding space is tested first, so it allows
// a break even before closing punctuation.
bool breakAllowedBefore(const std::u32string& text, size_t i) {
    const char32_t prev = text[i - 1], c = text[i];
    if (isBreakingSpace(prev)) return true;
    if (isNoBreakBefore(c) || isBreakingSpace(c)) return false;
    return isCJKCodePoint(c) || isCJKCodePoint(prev);
}

}  // namespace

TextLayoutResult layoutText(const std::u32string& text, const std::vector<LayoutGlyph>& glyphs,
                            const LayoutParams& params) {
    TextLayoutResult result;
    const size_t n = std::min(text.size(), glyphs.size());
    result.letters.resize(n);

    float maxWidth = params.maxLineWidth;
    if (params.dimensions.width > 0 && (maxWidth <= 0 || params.dimensions.width < maxWidth))
        maxWidth = params.dimensions.width;

    // per letter: x of the pen within its line
    std::vector<float> penX(n, 0.f);
    std::vector<LineSpan> lines;
    auto advanceOf = [&](size_t i, size_t lineStart) {
        return glyphs[i].advance + (i > lineStart ? glyphs[i].kerningBefore : 0.f);
    };
    auto closeLine = [&](size_t begin, size_t end) {
        float pen = 0, width = 0;
        for (size_t i = begin; i < end; ++i) {
            pen += i > begin ? glyphs[i].kerningBefore : 0.f;
            penX[i] = pen;
            result.letters[i].line = int(lines.size());
            pen += glyphs[i].advance;
            // With advances 10, 10 and 5 for "ab ", the pen ends at 25 but the width stays 20.
            if (!isBreakingSpace(text[i])) width = pen;
        }
        lines.push_back({begin, end});
        result.lineWidths.push_back(width);
    };

    size_t hardStart = 0;
    // Runs to n inclusive so that the last line is closed without a newline.
    for (size_t hardEnd = 0; hardEnd <= n; ++hardEnd) {
        if (hardEnd < n && text[hardEnd] != U'\n') continue;
        size_t lineStart = hardStart;
        size_t lastBreak = lineStart;  // == lineStart: no break seen yet
        float pen = 0;
        for (size_t i = lineStart; i < hardEnd;) {
            const float adv = advanceOf(i, lineStart);
            const bool canBreakHere = i > lineStart && breakAllowedBefore(text, i);
            // Requiring i > lineStart puts at least one glyph on each line, so the loop always
            // advances. The small tolerance absorbs float rounding.
            if (maxWidth > 0 && i > lineStart && !isBreakingSpace(text[i]) && pen + adv > maxWidth + 1e-3f) {
                // With advances of 10 and a limit of 45, "ab cde" overflows at 'd'; the cut goes
                // back to 'c', which is measured again on the new line.
                const size_t cut = canBreakHere ? i : (lastBreak > lineStart ? lastBreak : i);
                closeLine(lineStart, cut);
                lineStart = cut;
                lastBreak = cut;
                pen = 0;
                i = cut;
                continue;
            }
            if (canBreakHere) lastBreak = i;
            pen += adv;
            ++i;
        }
        closeLine(lineStart, hardEnd);
        if (hardEnd < n) {
            // the '\n' sits at the end of the line it closes
            result.letters[hardEnd].line = int(lines.size()) - 1;
            penX[hardEnd] = result.lineWidths.back();
        }
        hardStart = hardEnd + 1;
    }
    // The loop closes one empty line even for empty text; dropping it gives zero lines and height.
    if (n == 0) {
        lines.clear();
        result.lineWidths.clear();
    }

    float widest = 0;
    for (float w : result.lineWidths) widest = std::max(widest, w);
    const float lineHeight = std::max(0.f, params.lineHeight);
    const float textHeight = lineHeight * float(lines.size());
    const float boxW = params.dimensions.width > 0 ? params.dimensions.width : widest;
    const float boxH = params.dimensions.height > 0 ? params.dimensions.height : textHeight;
    float top = boxH;
    if (params.dimensions.height > 0) {
        // For a box of 100 and text of 40, the first line's top is at 70 when centred and 40 at
        // the bottom.
        if (params.vAlign == TextVAlignment::Center) top = boxH - (boxH - textHeight) * 0.5f;
        else if (params.vAlign == TextVAlignment::Bottom) top = textHeight;
    }
    result.contentSize = Size(boxW, boxH);

    for (size_t i = 0; i < n; ++i) {
        LaidLetter& L = result.letters[i];
        const size_t line = size_t(L.line);
        const float lineWidth = line < result.lineWidths.size() ? result.lineWidths[line] : 0.f;
        float lineX = 0;
        if (params.hAlign == TextHAlignment::Center) lineX = (boxW - lineWidth) * 0.5f;
        else if (params.hAlign == TextHAlignment::Right) lineX = boxW - lineWidth;
        const float lineTop = top - lineHeight * float(line);
        const LayoutGlyph& g = glyphs[i];
        const float x = lineX + penX[i];
        L.drawn = g.texture != nullptr && g.width > 0 && g.height > 0 && text[i] != U'\n';
        if (L.drawn) {
            // The y axis points up: line top 70, offset 6 and height 20 put the bottom edge at 44.
            L.rect = Rect(x + g.xoffset, lineTop - g.yoffset - g.height, g.width, g.height);
        } else {
            L.rect = Rect(x, lineTop - lineHeight, text[i] == U'\n' ? 0.f : g.advance, lineHeight);
        }
    }
    return result;
}

}  // namespace engine
