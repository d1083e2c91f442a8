/*
 * Converts between UTF-8 bytes and 32-bit code points, and classifies code points for line
 * breaking. Decoding reads a lead byte for the sequence length, gathers the continuation bytes,
 * then range-checks the result. Encoding walks the other way and picks one to four bytes by
 * magnitude. Both directions replace what Unicode does not allow with the same replacement
 * character instead of failing, so neither reports an error. The classifiers keep no state and
 * look at one code point at a time.
 */
#include "engine/text/Utf8.h"

#include <algorithm>

namespace engine {
namespace {
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

std::u32string utf8ToCodePoints(const std::string& utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Smallest value that needs this many bytes; it exposes overlong forms. C0 80 decodes to
        // 0, below 0x80, and is refused.
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        // A well-formed but disallowed sequence is skipped whole, while a broken one is skipped up
        // to the byte that broke it. E2 82 41 stops at 41, so the result is one U+FFFD followed by
        // 'A'.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // resynchronise on the next lead byte rather than swallowing it
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

std::string codePointsToUtf8(const std::u32string& codePoints) {
    std::string out;
    for (char32_t cp : codePoints) {
        // Substituted before the length is chosen, so a surrogate comes out as the three bytes EF
        // BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool isCJKCodePoint(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF)      // radicals, punctuation, kana, ideographs
           || (cp >= 0xAC00 && cp <= 0xD7AF)   // hangul syllables
           || (cp >= 0xF900 && cp <= 0xFAFF)   // compatibility ideographs
           || (cp >= 0xFE30 && cp <= 0xFE4F)   // compatibility forms
           || (cp >= 0xFF00 && cp <= 0xFFEF)   // full-width forms
           || (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool isBreakingSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Covers ASCII closers and their full-width or CJK counterparts, plus the right curly quotes and
// the ellipsis; opening brackets are absent because they may start a line.
bool isNoBreakBefore(char32_t cp) {
    switch (cp) {
        case U',': case U'.': case U'!': case U'?': case U':': case U';': case U')': case U']': case U'}':
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A:
        case 0xFF1B: case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x201D:
        case 0x2019: case 0x2026: case 0xFF5E: case U'~':
            return true;
        default:
            return false;
    }
}

}  // namespace engine
