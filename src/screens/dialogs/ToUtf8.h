// Built-in Chinese texts stored in the GB2312 code page, converted to UTF-8
// before they are shown.
#pragma once

#include <string>

// The text converted from GB2312 to UTF-8; the text unchanged when the
// converter cannot be opened or the bytes are not GB2312 (text that is
// already UTF-8 or plain ASCII passes through untouched). Null gives "".
std::string toUtf8(const char* text);
