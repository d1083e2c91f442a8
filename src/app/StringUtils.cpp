/*
 * Cuts texts into pieces and turns numbers to and from text; strVecInt builds on splits and so
 * inherits its empty pieces.
 */
#include "app/StringUtils.h"

#include <cstdio>
#include <cstdlib>

std::vector<std::string> splits(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    // An empty separator is found at every position without moving start, so the loop below would
    // never end.
    if (separator.empty()) {
        out.push_back(text);
        return out;
    }
    // The added separator closes the last piece: "a,,b" becomes "a,,b," and gives "a", "" and "b".
    const std::string all = text + separator;
    size_t start = 0;
    for (size_t pos = all.find(separator); pos != std::string::npos; pos = all.find(separator, start)) {
        out.push_back(all.substr(start, pos - start));
        start = pos + separator.size();
    }
    return out;
}

std::pair<std::string, std::string> splitsOnce(const std::string& text, const std::string& separator) {
    size_t pos = separator.empty() ? std::string::npos : text.find(separator);
    if (pos == std::string::npos) return {text, std::string()};
    return {text.substr(0, pos), text.substr(pos + separator.size())};
}

// An empty text still appends one 0, from its single empty piece.
void strVecInt(const std::string& text, std::vector<int>& out) {
    for (const std::string& piece : splits(text, ",")) out.push_back(std::atoi(piece.c_str()));
}

std::string intToString(int value) {
    // The longest value, -2147483648, needs 12 bytes with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}
