/*
 * Turns the text of a .fnt file into an immutable font description and shares it through a cache.
 * load() resolves the path, looks in the cache and otherwise hands the file's text to parse(),
 * which splits each line into a tag and key/value pairs and stores them by tag. Glyphs are held
 * back until all lines are read, because they can be checked against the pages only then. The
 * cache is guarded by a mutex; a finished font is only read, through lookups that answer null, 0
 * or an empty string for unknown keys.
 */
#include "engine/text/BMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// One line of the file; values stay text until a caller asks for a number, and a key given twice
// keeps its last value.
struct Line {
    std::string tag;
    std::unordered_map<std::string, std::string> values;
};

// "char id=65 x=0 ..." -> tag and key/value pairs; quoted values may hold spaces.
Line tokenize(const std::string& text) {
    Line line;
    size_t i = 0;
    const size_t n = text.size();
    auto skipSpace = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skipSpace();
    while (i < n && text[i] != ' ' && text[i] != '\t') line.tag.push_back(text[i++]);
    // Each pass consumes at least one character, even for a stray "=" with no key, so the loop
    // ends on malformed text too. A key without "=" is stored with an empty value, which
    // parseInt() later rejects.
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t') key.push_back(text[i++]);
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') value.push_back(text[i++]);
                // Steps over the closing quote; an unclosed quote has simply taken the rest of the
                // line.
                if (i < n) ++i;
            } else {
                while (i < n && text[i] != ' ' && text[i] != '\t') value.push_back(text[i++]);
            }
        }
        if (!key.empty()) line.values[key] = value;
    }
    return line;
}

// Accepts a value only if the whole string is a decimal number that fits an int: "12" passes,
// while "12px", "" and "99999999999" fail. `out` is written only on success, so callers keep their
// defaults otherwise.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // errno reports overflow of long; the INT_MIN and INT_MAX tests are still needed where long is
    // wider than int.
    if (errno != 0 || end != s.c_str() + s.size() || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// Reads a required integer; false (and the failing key) when absent or bad.
bool field(const Line& line, const char* key, int& out, std::string& failed) {
    auto it = line.values.find(key);
    if (it == line.values.end() || !parseInt(it->second, out)) {
        failed = key;
        return false;
    }
    return true;
}

// An absent key is fine and leaves the default in `out`. A malformed one also leaves it but clears
// `ok`, which is never set back to true here, so several calls can share one flag.
void optionalField(const Line& line, const char* key, int& out, std::string& failed, bool& ok) {
    auto it = line.values.find(key);
    if (it == line.values.end()) return;
    if (!parseInt(it->second, out)) {
        failed = key;
        ok = false;
    }
}

// Packs the ordered pair into one map key, first in the high 32 bits and second in the low 32.
// (65, 86) and (86, 65) therefore give different keys, and kerning depends on the order.
uint64_t kerningKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | uint64_t(b); }

// Keeps the trailing slash so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/", and "a.fnt" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::mutex g_cacheMutex;
// Callers must hold g_cacheMutex while they use the returned map.
std::unordered_map<std::string, std::shared_ptr<const BMFontConfiguration>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const BMFontConfiguration>> c;
    return c;
}

}  // namespace

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::load(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(fntFile);
    if (full.empty()) {
        log("BMFont: cannot find font file \"%s\"", fntFile.c_str());
        return nullptr;
    }
    {
        // The lock covers only the lookup, not the reading and parsing below. Two threads may
        // therefore parse the same file at once; the later one replaces the cache entry, and both
        // results stay valid through their shared pointers.
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = cache().find(full);
        if (it != cache().end()) return it->second;
    }
    auto font = parse(files->getStringFromFile(full), full);
    // failures are not cached: the file may be fixed or replaced later
    if (font) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        cache()[full] = font;
    }
    return font;
}

// Fonts still held by callers live on through their shared pointers; the next load() reads the
// file again.
void BMFontConfiguration::purgeCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    cache().clear();
}

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::parse(const std::string& text,
                                                                      const std::string& fntPath) {
    auto font = std::make_shared<BMFontConfiguration>();
    const char* name = fntPath.c_str();
    const std::string dir = directoryOf(fntPath);
    bool haveCommon = false;
    std::vector<std::pair<char32_t, BMFontGlyph>> glyphs;

    size_t pos = 0;
    int lineNo = 0;
    // The last line needs no newline: eol then becomes text.size() and pos moves one past it,
    // which ends the loop. A trailing newline only adds an empty line, which is skipped for having
    // no tag.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line = tokenize(raw);
        if (line.tag.empty()) continue;
        std::string failed;

        if (line.tag == "info") {
            auto face = line.values.find("face");
            if (face != line.values.end()) font->m_face = face->second;
            int size = 0;
            auto it = line.values.find("size");
            // bold fonts often carry a negative size (the "match char height" flag)
            if (it != line.values.end() && parseInt(it->second, size)) font->m_fontSize = size < 0 ? -size : size;
        } else if (line.tag == "common") {
            int lineHeight = 0;
            if (!field(line, "lineHeight", lineHeight, failed) || lineHeight <= 0) {
                log("BMFont %s:%d: bad or missing lineHeight", name, lineNo);
                return nullptr;
            }
            font->m_lineHeight = lineHeight;
            // Set before the optional read so that a font without a usable "base" puts its
            // baseline at the full line height.
            font->m_base = lineHeight;
            bool ok = true;
            optionalField(line, "base", font->m_base, failed, ok);
            optionalField(line, "scaleW", font->m_scaleW, failed, ok);
            optionalField(line, "scaleH", font->m_scaleH, failed, ok);
            // A bad optional value here is only logged, since the defaults still give a usable
            // font; in a char line it drops the glyph.
            if (!ok) log("BMFont %s:%d: bad value of \"%s\" in common line", name, lineNo, failed.c_str());
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = 0;
            auto file = line.values.find("file");
            if (!field(line, "id", id, failed) || id < 0 || file == line.values.end() || file->second.empty()) {
                log("BMFont %s:%d: bad page line skipped", name, lineNo);
                continue;
            }
            std::string path = file->second[0] == '/' ? file->second : dir + file->second;
            if (!FileUtils::getInstance()->isFileExist(path)) {
                log("BMFont %s: page %d image \"%s\" is missing; its glyphs use the fallback font", name, id,
                    path.c_str());
                continue;
            }
            font->m_pages[id] = path;
        } else if (line.tag == "char") {
            int id = 0;
            BMFontGlyph g;
            // The chain stops at the first bad field, so `failed` names that one in the log line.
            bool ok = field(line, "id", id, failed) && field(line, "x", g.x, failed) &&
                      field(line, "y", g.y, failed) && field(line, "width", g.width, failed) &&
                      field(line, "height", g.height, failed) && field(line, "xadvance", g.xadvance, failed);
            if (ok) {
                optionalField(line, "xoffset", g.xoffset, failed, ok);
                optionalField(line, "yoffset", g.yoffset, failed, ok);
                optionalField(line, "page", g.page, failed, ok);
            }
            // Limits ids to the Unicode range and rejects negative rectangles. The page number
            // needs no test here, as an unknown or negative one finds no entry in m_pages later.
            if (ok && (id < 0 || id > 0x10FFFF || g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0)) {
                failed = "id/size";
                ok = false;
            }
            if (!ok) {
                log("BMFont %s:%d: char line with bad or missing \"%s\" skipped", name, lineNo, failed.c_str());
                continue;
            }
            glyphs.emplace_back(char32_t(id), g);
        } else if (line.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!field(line, "first", first, failed) || !field(line, "second", second, failed) ||
                !field(line, "amount", amount, failed) || first < 0 || second < 0) {
                log("BMFont %s:%d: bad kerning line skipped", name, lineNo);
                continue;
            }
            font->m_kerning[kerningKey(char32_t(first), char32_t(second))] = amount;
        }
    }

    if (!haveCommon) {
        log("BMFont %s: no common line; the font is unusable", name);
        return nullptr;
    }
    // chars may come before their page lines; sort them out once all are read
    size_t dropped = 0;
    // A repeated code point takes the last entry whose page exists; one on a missing page does not
    // displace an earlier good one.
    for (auto& [cp, g] : glyphs) {
        if (font->m_pages.count(g.page) == 0) {
            ++dropped;
            continue;
        }
        font->m_glyphs[cp] = g;
    }
    if (dropped > 0) log("BMFont %s: %zu glyphs are on missing pages", name, dropped);
    return font;
}

// The pointer refers into the font's own map, so the caller must keep the shared pointer to the
// font for as long as it uses the glyph.
const BMFontGlyph* BMFontConfiguration::getGlyph(char32_t cp) const {
    auto it = m_glyphs.find(cp);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    if (m_kerning.empty()) return 0;
    auto it = m_kerning.find(kerningKey(first, second));
    return it == m_kerning.end() ? 0 : it->second;
}

std::string BMFontConfiguration::getPagePath(int page) const {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? std::string() : it->second;
}

}  // namespace engine
