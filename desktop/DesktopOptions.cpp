/*
 * Turns the command line into a DesktopOptions and picks the seed of the game's random numbers.
 * The argument loop takes one option at a time, converts its value with the strict number and size
 * helpers, and stops at the first thing it cannot accept. Rules that join several options are
 * checked after the loop, so the order of the arguments does not matter to them. Failure is
 * reported through the error text alone, and the other fields may then be half filled, so a caller
 * has to look at error first.
 */
#include "DesktopOptions.h"

#include "data/GameGuideInfo.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>

namespace {
// Accepts a decimal number that fills the text to its end: "12" passes, while "12abc" and "0x10"
// are refused because strtoull stops early. A leading minus is refused up front, since strtoull
// would wrap "-1" to the largest 64-bit value. On failure out keeps its old value.
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-') return false;
    // strtoull sets errno on overflow but does not clear it on success, so a stale error from an
    // earlier call would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno || !end || *end) return false;
    out = v;
    return true;
}

// "432x768" splits at the first x into 432 and 768. "x768" fails on its empty left side and
// "432x768x2" on the leftover text of its right side. w and h are written together or not at all.
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    uint64_t a = 0, b = 0;
    if (x == std::string::npos || !parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b))
        return false;
    // The limits are checked on the 64-bit values, before the casts to int, so a huge number
    // cannot be cut down into the allowed range of 64 to 8192.
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}
}  // namespace

DesktopOptions parseDesktopOptions(const std::vector<std::string>& args) {
    DesktopOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing the loop's own index, so the loop does not see
        // the value as an option. The argument is taken as it stands, even when it starts with
        // dashes. On false the error is already set, and the caller's break leaves the whole loop.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) break;
            if (!parseUnsigned(v, o.frames)) o.error = "--frames needs a whole number";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) break;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) break;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) break;
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v)) break;
            // 4294967295 is the largest seed that passes. The range test comes before the cast,
            // which would otherwise silently drop the upper bits.
            if (!parseUnsigned(v, s) || s > 0xffffffffull) {
                o.error = "--seed needs a whole number below 2^32";
            } else {
                o.seed = uint32_t(s);
                // Seed 0 is a valid choice, so a separate flag has to tell it from no seed at all.
                o.hasSeed = true;
            }
        } else if (a == "--level") {
            if (!value(v)) break;
            const auto dash = v.find('-');
            uint64_t star = 0, level = 0;
            // "1-12" gives star 1 and level 12; in "1--2" the second part is "-2" and is refused.
            // Both numbers start at 1 because a startStar of 0 means that no battle was asked for.
            if (dash == std::string::npos || !parseUnsigned(v.substr(0, dash), star) ||
                !parseUnsigned(v.substr(dash + 1), level) || star < 1 || level < 1 || star > 99 || level > 999) {
                o.error = "--level needs STAR-LEVEL, e.g. 1-1";
            } else {
                o.startStar = int(star);
                o.startLevel = int(level);
            }
        } else if (a == "--script") {
            if (!value(o.script)) break;
        } else if (a == "--language") {
            if (!value(o.language)) break;
            bool letters = o.language.size() >= 2 && o.language.size() <= 3;
            // isalpha is undefined for negative values, which a plain char can hold for bytes
            // above 127, hence the cast.
            for (char ch : o.language) letters = letters && std::isalpha(static_cast<unsigned char>(ch));
            if (!letters) o.error = "--language needs a language code such as zh or en";
        } else if (a == "--script-from") {
            uint64_t line = 0;
            if (!value(v)) break;
            if (!parseUnsigned(v, line) || line == 0 || line > 1000000) o.error = "--script-from needs a line number";
            else o.scriptFrom = int(line);
        } else if (a == "--script-mark") {
            if (!value(v)) break;
            const size_t eq = v.find('=');
            char* end = nullptr;
            // Unlike the other numbers this one may be negative: "coins=-5" is stored as the pair
            // coins and -5. The split is at the first equals sign. "=5" has no name, and "coins="
            // leaves end where the number should start, so both are refused.
            const long long n = eq == std::string::npos ? 0 : std::strtoll(v.c_str() + eq + 1, &end, 10);
            if (eq == std::string::npos || eq == 0 || !end || *end || end == v.c_str() + eq + 1)
                o.error = "--script-mark needs NAME=NUMBER";
            else
                o.scriptMarks.emplace_back(v.substr(0, eq), int64_t(n));
        } else if (a == "--record") {
            if (!value(o.record)) break;
        } else if (a == "--replay") {
            if (!value(o.replay)) break;
        } else if (a == "--screenshot-every") {
            uint64_t n = 0;
            if (!value(v)) break;
            if (!parseUnsigned(v, n) || n == 0 || n > 1000000) {
                o.error = "--screenshot-every needs a number of frames above 0 and a folder";
            } else if (!value(o.screenshotDir)) {
                break;
            } else {
                o.screenshotEvery = int(n);
            }
        } else if (a == "--guide") {
            uint64_t step = 0;
            if (!value(v)) break;
            // The word and the number end up in the same field. Steps start at 1 because 0 leaves
            // the saved step alone.
            if (v == "done") {
                o.guideStep = kGuideDoneStep;
            } else if (!parseUnsigned(v, step) || step < 1 || step > 100000) {
                o.error = "--guide needs done or a step number";
            } else {
                o.guideStep = int(step);
            }
        } else if (a == "--window") {
            if (!value(v)) break;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) o.error = "--window needs WIDTHxHEIGHT";
        } else {
            o.error = "unknown option " + a;
        }
        // Stopping here keeps the first error from being overwritten by a later one.
        if (!o.error.empty()) break;
    }
    // From here on each check first makes sure that error is still empty, so one message about the
    // earliest problem comes out.
    if (o.error.empty() && !o.screenshot.empty() && !o.headless) o.error = "--screenshot needs --headless";
    if (o.error.empty() && !o.script.empty() && !o.headless) o.error = "--script needs --headless";
    if (o.error.empty() && (o.scriptFrom || !o.scriptMarks.empty()) && o.script.empty())
        o.error = "--script-from and --script-mark go with --script";
    // Options count as given here when they differ from their defaults, which works because the
    // loop refuses 0 for the star and the guide step.
    if (o.error.empty() && !o.replay.empty()) {
        // the recording says what the run was
        if (!o.record.empty()) o.error = "--replay and --record do not go together";
        else if (!o.script.empty() || o.autoplay || o.startStar || o.hasSeed || o.guideStep)
            o.error = "--replay takes the seed, the level and the input from the recording";
        else if (!o.screenshot.empty()) o.error = "--replay writes frames with --screenshot-every N DIR";
    }
    if (o.error.empty() && o.screenshotEvery && o.replay.empty()) o.error = "--screenshot-every needs --replay";
    // frames are drawn off screen
    if (o.screenshotEvery) o.headless = true;
    // an autoplayed battle runs to its end (ten minutes of game time at most)
    if (o.headless && o.frames == 0) o.frames = o.autoplay ? 36000 : 120;
    // A headless run has a nonzero frame count by now: an explicit --frames 0 is treated like a
    // missing one and becomes 120, or 36000 with autoplay.
    return o;
}

// The defaults quoted in this text are typed by hand; the 120 frames, for one, are set in
// parseDesktopOptions and have to be changed in both places.
std::string desktopUsage() {
    return "usage: vornpaw [options]\n"
           "  --headless            run without a window on the virtual clock\n"
           "  --frames N            stop after N frames (headless default 120)\n"
           "  --screenshot FILE     with --headless: write the last frame as PNG\n"
           "  --data-dir DIR        where the save files live (also $VORNPAW_DATA_DIR)\n"
           "  --assets DIR          the asset tree (also $VORNPAW_ASSETS)\n"
           "  --seed N              seed of the game's random numbers\n"
           "  --window WxH          window frame size in pixels (default 432x768)\n"
           "  --level STAR-LEVEL    go straight into that battle (e.g. 1-1)\n"
           "  --autoplay            aim at the lowest monster, hold fire and use the\n"
           "                        skills (past the tutorial, which fires them\n"
           "                        itself); a headless run ends with the battle\n"
           "                        and prints its outcome\n"
           "  --check-content       check the asset tree's tables and art, print every\n"
           "                        problem (status 1 when there is one)\n"
           "  --script FILE         with --headless: play the script's taps, waits and\n"
           "                        checks (docs/headless-scripts.md); exit 1 on a failure\n"
           "  --language CODE       the device language the game sees (zh, en; default\n"
           "                        from LC_ALL, LC_MESSAGES or LANG)\n"
           "  --script-from LINE    with --script: start at that line (a script's restart)\n"
           "  --script-mark N=V     with --script: a value the script remembered\n"
           "  --record FILE         write the seed, the save, every input, clock reading\n"
           "                        and a check of the state every 60 frames to FILE\n"
           "                        (docs/recording-format.md); the logic steps 1/60 s\n"
           "  --replay FILE         play a recording back in a fresh data folder and\n"
           "                        compare; exit 0 matched, 1 desync, 2 a bad file\n"
           "  --screenshot-every N DIR  with --replay: every N-th frame as a PNG in DIR\n"
           "  --guide done|STEP     start at that tutorial step whatever the save says;\n"
           "                        done: past the tutorial (also $VORNPAW_GUIDE)\n"
           "  --verbose, -v         print the log\n";
}

uint32_t randomSeedFor(const DesktopOptions& options, uint64_t clockTicks) {
    if (options.hasSeed) return options.seed;
    // every bit of the reading counts, the fast-changing ones most
    uint64_t x = clockTicks + 0x9E3779B97F4A7C15ull;
    // These are the mixing steps of SplitMix64: shifts and odd multipliers spread a small change
    // over the whole word, so two close clock readings give unrelated seeds even though just the
    // low 32 bits are returned.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(x ^ (x >> 31));
}
