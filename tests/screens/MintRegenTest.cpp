/*
 * Runs the mint countdown and the two text formatters of the resource bar against tables of inputs
 * and expected results. Each timer row builds its own MintRegen from a stored begin and end, makes
 * a single call to catchUp or tick, then compares the mints granted and the begin and end left
 * behind. No row depends on another, and the current time is passed in, so no clock is read.
 */
#include <gtest/gtest.h>

#include "screens/main/MintRegen.h"
#include "screens/main/ResourceShow.h"

namespace {

constexpr int64_t T0 = 1766419200;  // any time will do; whole seconds

// A timer with begin equal to end is stopped; with end later, it is running with end - begin
// seconds to go. A full interval here is 720 s and the cap is 5 mints.
struct CatchUpCase {
    const char* what;
    int64_t begin, end;  // the stored timer
    int64_t now;
    int mint;
    int granted;
    int64_t begin2, end2;  // the timer afterwards
};

// Time away turns into whole intervals, and the remainder carries into the next one. Stopped 1000
// s ago with 2 held: 1000 = 720 + 280, so one mint is granted and 440 s remain. Three intervals
// away: ends fall at 720, 1440 and 2160, so at 2165 three are granted and the next is due at 2880.
TEST(MintRegenTest, CatchUpCountsTheTimeTheGameWasClosed) {
    const CatchUpCase cases[] = {
        {"never started: starts a full interval", 0, 0, T0, 3, 0, T0, T0 + 720},
        {"full: nothing changes", T0 - 9000, T0 - 9000, T0, 5, 0, T0 - 9000, T0 - 9000},
        {"more than full (bought): nothing changes", T0, T0 + 100, T0 + 5000, 7, 0, T0, T0 + 100},
        {"running, not due yet", T0 - 100, T0 + 620, T0, 2, 0, T0, T0 + 620},
        {"running, due just now", T0 - 720, T0, T0, 2, 1, T0, T0 + 720},
        // closed 100 s into a countdown, back 30 s after it ended: the mint is
        // there and the next one is 690 s away
        {"running, ended while closed", T0 + 100, T0 + 720, T0 + 750, 2, 1, T0 + 750, T0 + 1440},
        {"running, three intervals while closed", T0, T0 + 720, T0 + 720 * 3 + 5, 1, 3, T0 + 2165, T0 + 2880},
        {"running, far past: up to the cap", T0, T0 + 720, T0 + 86400, 1, 4, T0 + 86400, T0 + 86400},
        // stopped at full two hours ago, three left: two mints, capped
        {"stopped two hours ago, 3 held", T0 - 7200, T0 - 7200, T0, 3, 2, T0, T0},
        {"stopped 1000 s ago, 2 held", T0 - 1000, T0 - 1000, T0, 2, 1, T0, T0 + 440},
        {"stopped 100 s ago", T0 - 100, T0 - 100, T0, 4, 0, T0, T0 + 620},
        // the clock went back
        {"stopped in the future: nothing earned, a fresh interval", T0 + 5000, T0 + 5000, T0, 2, 0, T0, T0 + 720},
        {"running, clock set back a day: one interval at most", T0 + 86400, T0 + 86400 + 300, T0, 2, 0, T0,
         T0 + 720},
    };
    for (const CatchUpCase& c : cases) {
        MintRegen timer{c.begin, c.end};
        // The call rewrites the timer, so it has to come before begin and end are read.
        EXPECT_EQ(timer.catchUp(c.now, c.mint), c.granted) << c.what;
        EXPECT_EQ(timer.begin, c.begin2) << c.what;
        EXPECT_EQ(timer.end, c.end2) << c.what;
        EXPECT_GE(c.mint + c.granted, c.mint) << c.what;
        // Bought mints may exceed the cap, as the row holding 7 does, so the bound applies only to
        // rows that start below it.
        if (c.mint < MintRegen::kCap) {
            EXPECT_LE(c.mint + c.granted, MintRegen::kCap) << c.what;
        }
    }
}

struct TickCase {
    const char* what;
    int64_t begin, end;
    int64_t now;
    int mint;
    int granted;
    int64_t begin2, end2;
};

// While running, begin follows the clock and end stays put until it is due. After a 30 minute
// stop, 1800 = 2 * 720 + 360, so two mints are granted and the new end is 2160, 360 s ahead.
TEST(MintRegenTest, EachTickCountsDownOnTheWallClock) {
    const TickCase cases[] = {
        {"stopped below the cap: a new interval", T0, T0, T0 + 3, 4, 0, T0 + 3, T0 + 723},
        {"stopped at the cap stays stopped", T0, T0, T0 + 3, 5, 0, T0 + 3, T0 + 3},
        {"running, a second later", T0, T0 + 720, T0 + 1, 3, 0, T0 + 1, T0 + 720},
        {"running reaches its end", T0 + 719, T0 + 720, T0 + 720, 3, 1, T0 + 720, T0 + 1440},
        {"ends with four held: full and stopped", T0 + 719, T0 + 720, T0 + 720, 4, 1, T0 + 720, T0 + 720},
        {"frame loop stopped for 30 minutes", T0, T0 + 720, T0 + 1800, 1, 2, T0 + 1800, T0 + 2160},
        {"a mint bought while counting: stops", T0, T0 + 720, T0 + 10, 5, 0, T0 + 10, T0 + 10},
        {"clock set back an hour: still one interval at most", T0, T0 + 500, T0 - 3600, 2, 0, T0 - 3600,
         T0 - 3600 + 720},
    };
    for (const TickCase& c : cases) {
        MintRegen timer{c.begin, c.end};
        EXPECT_EQ(timer.tick(c.now, c.mint), c.granted) << c.what;
        EXPECT_EQ(timer.begin, c.begin2) << c.what;
        EXPECT_EQ(timer.end, c.end2) << c.what;
    }
}

// Parts are not padded with zeros, so 65 s reads 1:5, and hours appear only once reached. The
// order of the arguments does not matter: 100 and 40 give the same 60 s as 40 and 100.
TEST(MintRegenTest, TimesAndAmountsAreWrittenAsTheBarShowsThem) {
    struct TimeCase {
        int a, b;
        const char* text;
    };
    for (const TimeCase& c : {TimeCase{0, 720, "12:0"}, TimeCase{0, 65, "1:5"}, TimeCase{0, 30, "0:30"},
                              TimeCase{0, 3605, "1:0:5"}, TimeCase{100, 40, "1:0"}, TimeCase{5, 5, "0:0"}})
        EXPECT_EQ(formatTime(c.a, c.b), c.text) << c.a << " " << c.b;
    struct MoneyCase {
        int n;
        const char* text;
    };
    // 100000 is the last amount written in full. Above it comes thousands with two rounded
    // decimals: 123456 becomes 123.456, shown as 123.46K.
    for (const MoneyCase& c : {MoneyCase{0, "0"}, MoneyCase{100000, "100000"}, MoneyCase{100001, "100.00K"},
                               MoneyCase{123456, "123.46K"}, MoneyCase{-3, "-3"}})
        EXPECT_EQ(moneyToString(c.n), c.text) << c.n;
}

}  // namespace
