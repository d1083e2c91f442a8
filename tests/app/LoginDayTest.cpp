/*
 * Pins down when a login counts as a new day, by comparing a stored time with the current one
 * across the UTC+8 day boundary.
 */
#include <gtest/gtest.h>

#include "app/LoginScene.h"

namespace {

// Days are counted in UTC+8: a day starts at 16:00 UTC.
constexpr int64_t kDay = 86400;
// Adding the 8 hours gives 1766448000 = 20445 × 86400, an exact day boundary.
constexpr int64_t kMidnightUtc8 = 1766419200;  // 2025-12-22 16:00:00 UTC = 2025-12-23 00:00 UTC+8

TEST(LoginDay, NewDayRule) {
    struct Case {
        const char* what;
        int64_t stored, now;
        bool newDay;
    };
    // Elapsed time does not matter: one minute over the boundary is a new day, while almost 24
    // hours within one day is not. A stored day later than today is not new either.
    const Case cases[] = {
        {"first launch: nothing stored", 0, kMidnightUtc8 + 3600, true},
        {"same UTC+8 day, later", kMidnightUtc8 + 10, kMidnightUtc8 + kDay - 1, false},
        {"just past 16:00 UTC the next day", kMidnightUtc8 + kDay - 60, kMidnightUtc8 + kDay, true},
        {"same UTC day but across 16:00 UTC", kMidnightUtc8 - 3600, kMidnightUtc8 + 3600, true},
        {"clock set back to an earlier day", kMidnightUtc8 + 2 * kDay, kMidnightUtc8 + kDay, false},
        {"same instant", kMidnightUtc8, kMidnightUtc8, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LoginScene::isNewLoginDay(c.stored, c.now), c.newDay) << c.what;
}

TEST(LoginDay, DayBoundaryIsSixteenHundredUtc) {
    EXPECT_EQ(LoginScene::dayOf(kMidnightUtc8 - 1) + 1, LoginScene::dayOf(kMidnightUtc8));
    EXPECT_EQ(LoginScene::dayOf(kMidnightUtc8), LoginScene::dayOf(kMidnightUtc8 + kDay - 1));
}

}  // namespace
