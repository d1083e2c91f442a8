// UTF-8 text as code points, and the character classes line breaking needs.
#pragma once

#include <string>

namespace engine {

// Malformed bytes (stray continuation bytes, truncated or overlong sequences,
// surrogates) each become U+FFFD, so a bad string still lays out.
std::u32string utf8ToCodePoints(const std::string& utf8);
std::string codePointsToUtf8(const std::u32string& codePoints);

// Ideographs, kana, hangul and full-width forms: text in which a line may
// break between any two glyphs.
bool isCJKCodePoint(char32_t cp);
// Spaces a line may break at (and that are not counted at a line's end).
bool isBreakingSpace(char32_t cp);
// Closing punctuation that must not start a line (，。！？ and friends).
bool isNoBreakBefore(char32_t cp);

}  // namespace engine
