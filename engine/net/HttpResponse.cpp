/*
 * Reads the raw header block stored in a response. getHeaderLines splits it afresh on each call,
 * and getHeader and hasHeader both walk its result, cutting each line at the first colon and
 * comparing trimmed names without regard to case. Nothing is cached, so a replaced block takes
 * effect at the next call.
 */
#include "engine/net/HttpResponse.h"

#include <cctype>

namespace engine {

namespace {
// For a blank string b runs up to e, and the result is empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::vector<std::string> HttpResponse::getHeaderLines() const {
    std::vector<std::string> lines;
    std::string line;
    bool first = true;
    auto finish = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // the status line is not a header
        bool statusLine = first && line.compare(0, 5, "HTTP/") == 0;
        if (!line.empty() && !statusLine) lines.push_back(line);
        first = false;
        line.clear();
    };
    for (char c : m_header) {
        if (c == '\n') {
            finish();
        } else {
            line += c;
        }
    }
    // A block that does not end in a newline still yields its last line.
    if (!line.empty()) finish();
    return lines;
}

// The value may hold colons itself: "X: a:b" gives "a:b". An empty value also gives "", so use
// hasHeader to tell it from an absent one.
std::string HttpResponse::getHeader(const std::string& name) const {
    for (const auto& line : getHeaderLines()) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (equalsIgnoreCase(trim(line.substr(0, colon)), name)) return trim(line.substr(colon + 1));
    }
    return "";
}

bool HttpResponse::hasHeader(const std::string& name) const {
    for (const auto& line : getHeaderLines()) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && equalsIgnoreCase(trim(line.substr(0, colon)), name)) return true;
    }
    return false;
}

}  // namespace engine
