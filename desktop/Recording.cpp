/*
 * Turns a recorded run into lines of text and back. Each line is a verb followed by words split on
 * white space, so save files travel as base64 and no name or value may hold a space. The static
 * line functions each format one piece, which lets a recorder append as the run goes. toText()
 * uses the same functions to merge the three lists by frame. parse() is the way back: one pass
 * that fills the object and stops at the first line it cannot accept, with the line number in the
 * error.
 */
#include "Recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using Kind = engine::InputRecord::Kind;

// Indexed by the numeric value of Kind when writing and cast back to Kind when parsing, so the
// order here must stay that of the four touch kinds, starting at 0.
const char* const kTouchPhases[] = {"began", "moved", "ended", "cancelled"};
constexpr int kLargestKey = 64;       // key codes are small
// Far below UINT64_MAX, which toText() uses to mean "list used up", and low enough that adding to
// a parsed frame number does not overflow.
constexpr uint64_t kLargestFrame = 1ull << 40;
constexpr int kLargestCheckEvery = 1 << 20;

// Takes plain digits only: strtoull alone would also accept a sign, and would turn "-1" into a
// huge value. Twenty characters are enough for the largest 64-bit number. `out` is left untouched
// on failure.
bool toUnsigned(const std::string& word, uint64_t& out, uint64_t largest) {
    if (word.empty() || word.size() > 20) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    // strtoull reports overflow only through errno and never resets it, so a stale value would
    // refuse a good number. A word such as 99999999999999999999 passes the length and digit tests
    // and is caught here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(word.c_str(), &end, 10);
    if (errno || !end || *end || v > largest) return false;
    out = v;
    return true;
}

// The sign is left to strtoll; twenty characters just hold the lowest value, -9223372036854775808.
// A word with anything after the number is refused because `end` then stops short of the
// terminator.
bool toSigned(const std::string& word, int64_t& out) {
    if (word.empty() || word.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno || !end || *end) return false;
    out = v;
    return true;
}

// strtod also reads "inf" and "nan", which is why the value must be finite as well as in range
// before it is narrowed to a float.
bool toCoordinate(const std::string& word, float& out) {
    if (word.empty() || word.size() > 40) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // a touch lies on or near the 720 x 1280 design area
    if (!end || *end || !std::isfinite(v) || std::fabs(v) > 100000.0) return false;
    out = static_cast<float>(v);
    return true;
}

// For example 0.1f is written as 0.100000001, which toCoordinate() turns back into the same float,
// so a touch replays at exactly the recorded point.
std::string number(float v) {
    char text[48];
    // nine significant digits read back to the same float
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Runs of white space count as one gap, so an empty word cannot be expressed: an option with an
// empty value comes back as two words, and an empty save needs a "-" in its place.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. The padding sign gives -1 like any other foreign character;
// fromBase64() deals with it before calling here.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// parse() refuses any other name. The replay appends these names to its data folder when it writes
// the saves, so an entry added here must be a plain file name without a folder.
const std::vector<std::string>& Recording::saveFileNames() {
    static const std::vector<std::string> names = {"GameData.udat", "GameData.db", "UserDefault.xml"};
    return names;
}

std::string Recording::toBase64(const std::string& bytes) {
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The detour through uint8_t matters where char is signed: a byte of 0x80 or more would
        // otherwise widen to a negative number and set the bits of its neighbours.
        const unsigned v = (unsigned(uint8_t(bytes[i])) << 16) | (unsigned(uint8_t(bytes[i + 1])) << 8) |
                           unsigned(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. "M" (0x4D) gives the sextets 19 and 16 and so "TQ=="; "Ma"
    // gives "TWE=". The missing bytes count as zero bits.
    if (i < bytes.size()) {
        unsigned v = unsigned(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= unsigned(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// An empty text is valid and gives no bytes. On failure `bytes` may hold the groups decoded so
// far, so callers must go by the result.
bool Recording::fromBase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the last group; anywhere else the sign
            // falls through to base64Value() and fails.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad) return false;  // data after padding
            v[k] = base64Value(c);
            if (v[k] < 0) return false;
        }
        const unsigned all = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        // Each padding sign takes away one byte: "TWE=" has one and yields two bytes, "TQ==" has
        // two and yields one.
        bytes += char((all >> 16) & 0xff);
        if (pad < 2) bytes += char((all >> 8) & 0xff);
        if (pad < 1) bytes += char(all & 0xff);
    }
    return true;
}

// The magic and version must come first because parse() judges the file by them; the other head
// lines could come in any order. Option keys and values must be free of white space, or the line
// splits into more words than parse() allows.
std::string Recording::headerLines(uint32_t seed, const std::string& content,
                                   const std::vector<std::pair<std::string, std::string>>& options, int checkEvery,
                                   const std::vector<SaveFile>& saves) {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    out += "content " + content + "\n";
    for (const auto& [key, value] : options) out += "option " + key + " " + value + "\n";
    out += "check-every " + std::to_string(checkEvery) + "\n";
    for (const SaveFile& s : saves) {
        // Absent and empty are different states: an absent file is not created for the replay,
        // while an empty one is written with size 0 and "-" standing in for the bytes.
        if (!s.present)
            out += "save " + s.name + " absent\n";
        else
            out += "save " + s.name + " " + std::to_string(s.bytes.size()) + " " +
                   (s.bytes.empty() ? std::string("-") : toBase64(s.bytes)) + "\n";
    }
    return out;
}

// Gives lines such as "touch 12 p began 0 360 640" or "key 12 u down 5". The letter after the
// frame keeps apart input that came before the frame's update (p) and inside it (u), since the
// replay delivers the two at different points.
std::string Recording::inputLine(const Input& input) {
    const std::string head = std::to_string(input.frame) + (input.inUpdate ? " u " : " p ");
    const engine::InputRecord& r = input.record;
    switch (r.kind) {
        case Kind::TouchBegan:
        case Kind::TouchMoved:
        case Kind::TouchEnded:
        case Kind::TouchCancelled:
            return "touch " + head + kTouchPhases[static_cast<int>(r.kind)] + " " + std::to_string(r.id) + " " +
                   number(r.location.x) + " " + number(r.location.y) + "\n";
        case Kind::KeyPressed:
        case Kind::KeyReleased:
            return "key " + head + (r.kind == Kind::KeyPressed ? "down " : "up ") + std::to_string(r.key) + "\n";
        case Kind::Background: return "app " + head + "background\n";
        case Kind::Foreground: return "app " + head + "foreground\n";
    }
    return "";
}

std::string Recording::clockLine(const ClockReading& reading) {
    return "clock " + std::to_string(reading.frame) + " " + std::to_string(reading.seconds) + "\n";
}

// A value may contain "=", because parse() splits at the first one, but a name may not. A check
// without fields would be written but refused on reading.
std::string Recording::checkLine(const Check& check) {
    std::string out = "check " + std::to_string(check.frame);
    for (const auto& [name, value] : check.fields) out += " " + name + "=" + value;
    return out + "\n";
}

std::string Recording::endLine(uint64_t frame, const std::string& outcome) {
    return "end " + std::to_string(frame) + " " + outcome + "\n";
}

// A three-way merge that relies on each list being in frame order already, as parse() demands.
// With a check at frame 4 and an input and a clock reading at frame 5, the check goes out first,
// then the input, then the reading.
std::string Recording::toText() const {
    std::string out = headerLines(seed, content, options, checkEvery, saves);
    // in frame order; at one frame the input before the clock readings and
    // the check, as a frame takes them
    size_t i = 0, c = 0, k = 0;
    while (i < inputs.size() || c < clock.size() || k < checks.size()) {
        // A list that is used up reports the largest number, so it cannot win against one that
        // still has entries.
        const uint64_t fi = i < inputs.size() ? inputs[i].frame : UINT64_MAX;
        const uint64_t fc = c < clock.size() ? clock[c].frame : UINT64_MAX;
        const uint64_t fk = k < checks.size() ? checks[k].frame : UINT64_MAX;
        if (fi <= fc && fi <= fk)
            out += inputLine(inputs[i++]);
        else if (fc <= fk)
            out += clockLine(clock[c++]);
        else
            out += checkLine(checks[k++]);
    }
    if (ended) out += endLine(endFrame, outcome);
    return out;
}

// The first entry wins when a key is given twice, as parse() keeps both. An option given without a
// value cannot be told from one that is missing.
std::string Recording::option(const std::string& key) const {
    for (const auto& [k, v] : options)
        if (k == key) return v;
    return "";
}

// Without an end line, as after a crash, the result is one past the last entry: the replay runs
// while its frame count is below this number, so the frame of that entry is still played. With no
// entries at all it is 1.
uint64_t Recording::lastFrame() const {
    if (ended) return endFrame;
    uint64_t last = 0;
    if (!inputs.empty()) last = std::max(last, inputs.back().frame);
    if (!clock.empty()) last = std::max(last, clock.back().frame);
    if (!checks.empty()) last = std::max(last, checks.back().frame);
    return last + 1;
}

// Starts from a blank object, so nothing of an earlier recording remains. After a failure the
// object holds whatever was read before the bad line and should not be used.
bool Recording::parse(const std::string& text, std::string& error) {
    *this = Recording();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool sawHeader = false, sawSeed = false, sawContent = false;
    uint64_t lastInput = 0, lastClock = 0, lastCheck = 0;
    // Returns false itself, so a branch can set the message and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, raw)) {
        // Blank lines and "#" lines count too, so the number in a message matches what an editor
        // shows.
        ++number;
        // getline leaves the carriage return of a file with Windows line ends.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        const std::vector<std::string> w = words(raw);
        if (w.empty()) continue;
        const std::string& verb = w[0];
        if (!sawHeader) {
            uint64_t version = 0;
            if (w.size() != 2 || verb != kMagic) return fail("not a recording (the first line is not \"" + std::string(kMagic) + " N\")");
            if (!toUnsigned(w[1], version, 1000)) return fail("the version \"" + w[1] + "\" is not a number");
            if (version != kVersion)
                return fail("version " + w[1] + " is not known (this build reads version " + std::to_string(kVersion) + ")");
            sawHeader = true;
            continue;
        }
        // Only blank and "#" lines may follow the end line; this also rules out a second end.
        if (ended) return fail("\"" + verb + "\" after the end line");
        uint64_t frame = 0;
        const bool timed = verb == "touch" || verb == "key" || verb == "app" || verb == "clock" || verb == "check" ||
                           verb == "end";
        if (timed) {
            if (w.size() < 2 || !toUnsigned(w[1], frame, kLargestFrame)) return fail("\"" + verb + "\" needs a frame number");
        }
        if (verb == "seed") {
            uint64_t s = 0;
            if (w.size() != 2 || !toUnsigned(w[1], s, 0xffffffffull)) return fail("the seed is not a number below 2^32");
            seed = uint32_t(s);
            sawSeed = true;
        } else if (verb == "content") {
            if (w.size() != 2) return fail("\"content\" needs the digest");
            content = w[1];
            sawContent = true;
        } else if (verb == "option") {
            if (w.size() < 2 || w.size() > 3) return fail("\"option\" needs a name and at most one value");
            options.emplace_back(w[1], w.size() == 3 ? w[2] : "");
        } else if (verb == "check-every") {
            uint64_t n = 0;
            // Zero is refused as an interval, and the upper bound keeps the value within an int.
            if (w.size() != 2 || !toUnsigned(w[1], n, kLargestCheckEvery) || n == 0)
                return fail("\"check-every\" needs a number of frames above 0");
            checkEvery = int(n);
        } else if (verb == "save") {
            SaveFile s;
            if (w.size() < 3) return fail("\"save\" needs a file name and its contents");
            s.name = w[1];
            bool known = false;
            for (const std::string& n : saveFileNames()) known = known || n == s.name;
            if (!known) return fail("\"" + s.name + "\" is not a save file (GameData.udat, GameData.db, UserDefault.xml)");
            // A second entry would overwrite the first when the replay writes the files, so which
            // bytes count would depend on the order.
            for (const SaveFile& other : saves)
                if (other.name == s.name) return fail("\"" + s.name + "\" is given twice");
            if (w.size() == 3 && w[2] == "absent") {
                s.present = false;
            } else {
                uint64_t size = 0;
                if (w.size() != 4 || !toUnsigned(w[2], size, 1ull << 30)) return fail("\"save\" needs absent, or the size and the base64 bytes");
                // "-" stands for no bytes only together with size 0; with another size it goes to
                // fromBase64(), which fails on its length of 1.
                if (!(w[3] == "-" && size == 0) && !fromBase64(w[3], s.bytes)) return fail("the bytes of \"" + s.name + "\" are not base64");
                // Catches a line cut between two groups, which is still valid base64: six bytes
                // take eight characters, and the first four alone decode to three bytes.
                if (s.bytes.size() != size)
                    return fail("\"" + s.name + "\" holds " + std::to_string(s.bytes.size()) + " bytes, not " + w[2]);
                s.present = true;
            }
            saves.push_back(std::move(s));
        } else if (verb == "touch" || verb == "key" || verb == "app") {
            Input in;
            in.frame = frame;
            if (w.size() < 4 || (w[2] != "p" && w[2] != "u")) return fail("\"" + verb + "\" needs p or u after the frame");
            in.inUpdate = w[2] == "u";
            if (verb == "touch") {
                int phase = -1;
                for (int k = 0; k < 4; ++k)
                    if (w[3] == kTouchPhases[k]) phase = k;
                uint64_t id = 0;
                if (phase < 0) return fail("\"" + w[3] + "\" is not began, moved, ended or cancelled");
                if (w.size() != 7 || !toUnsigned(w[4], id, 1000) || !toCoordinate(w[5], in.record.location.x) ||
                    !toCoordinate(w[6], in.record.location.y))
                    return fail("\"touch\" needs a touch number and a position");
                in.record.kind = static_cast<Kind>(phase);
                in.record.id = int(id);
            } else if (verb == "key") {
                uint64_t code = 0;
                if (w.size() != 5 || (w[3] != "down" && w[3] != "up") || !toUnsigned(w[4], code, kLargestKey))
                    return fail("\"key\" needs down or up and a key code");
                in.record.kind = w[3] == "down" ? Kind::KeyPressed : Kind::KeyReleased;
                in.record.key = int(code);
            } else {
                if (w.size() != 4 || (w[3] != "background" && w[3] != "foreground"))
                    return fail("\"app\" needs background or foreground");
                in.record.kind = w[3] == "background" ? Kind::Background : Kind::Foreground;
            }
            // Order is demanded within each list, not across the three, so a check may stand
            // before a clock reading of an earlier frame. Equal frames are fine. The replay walks
            // each list with an index that only goes forward and would stall or skip on entries
            // out of order.
            if (frame < lastInput) return fail("input of frame " + w[1] + " after frame " + std::to_string(lastInput));
            lastInput = frame;
            inputs.push_back(in);
        } else if (verb == "clock") {
            ClockReading r;
            r.frame = frame;
            if (w.size() != 3 || !toSigned(w[2], r.seconds)) return fail("\"clock\" needs the seconds read");
            if (frame < lastClock) return fail("a clock reading of frame " + w[1] + " after frame " + std::to_string(lastClock));
            lastClock = frame;
            clock.push_back(r);
        } else if (verb == "check") {
            Check c;
            c.frame = frame;
            for (size_t k = 2; k < w.size(); ++k) {
                const size_t eq = w[k].find('=');
                if (eq == std::string::npos || eq == 0) return fail("\"" + w[k] + "\" is not name=value");
                c.fields.emplace_back(w[k].substr(0, eq), w[k].substr(eq + 1));
            }
            if (c.fields.empty()) return fail("\"check\" holds no values");
            if (frame < lastCheck) return fail("a check of frame " + w[1] + " after frame " + std::to_string(lastCheck));
            lastCheck = frame;
            checks.push_back(std::move(c));
        } else if (verb == "end") {
            if (w.size() != 3) return fail("\"end\" needs the frame and the outcome");
            ended = true;
            endFrame = frame;
            outcome = w[2];
        } else {
            return fail("unknown line \"" + verb + "\"");
        }
    }
    if (!sawHeader) {
        error = "empty file (not a recording)";
        return false;
    }
    // The seed and the digest have no usable default. Options, saves and the check interval may be
    // left out.
    if (!sawSeed || !sawContent) {
        error = std::string("the recording has no ") + (!sawSeed ? "seed" : "content digest");
        return false;
    }
    // The end line is last in the file but its frame could still be too small. Entries on the end
    // frame itself are accepted.
    if (ended && (lastInput > endFrame || lastClock > endFrame || lastCheck > endFrame)) {
        error = "the recording holds frames after its end (frame " + std::to_string(endFrame) + ")";
        return false;
    }
    return true;
}
