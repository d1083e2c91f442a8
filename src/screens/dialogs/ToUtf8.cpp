#include "screens/dialogs/ToUtf8.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// Strict UTF-8: no stray continuation bytes, no truncated, overlong or
// surrogate sequences.
bool isValidUtf8(const unsigned char* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; min = 0x80; cp = c & 0x1Fu; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; min = 0x800; cp = c & 0x0Fu; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; min = 0x10000; cp = c & 0x07u; }
        else return false;
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}
}  // namespace

std::string toUtf8(const char* text) {
    if (!text) return std::string();
    const size_t length = std::strlen(text);
    // the text tables are written in UTF-8 already; only bytes that are not
    // UTF-8 are taken for the old code page (converting UTF-8 Chinese as
    // GB2312 would garble it)
    if (isValidUtf8(reinterpret_cast<const unsigned char*>(text), length)) return std::string(text, length);
    iconv_t converter = iconv_open("utf-8", "gb2312");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text, length);

    // every GB2312 character is one or two bytes and becomes at most three;
    // a buffer of 2 x (length + 1) holds any text of double-byte characters,
    // and plain ASCII stays one byte per byte, so it never overflows for
    // real GB2312. A text that would not fit is reported as a failure.
    std::vector<char> out(2 * (length + 1), '\0');
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    char* dst = out.data();
    size_t outLeft = out.size() - 1;  // keep the final zero
    const size_t result = iconv(converter, &in, &inLeft, &dst, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::string(text, length);
    return std::string(out.data(), static_cast<size_t>(dst - out.data()));
}
