/*
 * Checks how a list of command-line arguments becomes the desktop program's options, and how a
 * random seed is picked from those options and a clock reading. A refused command line comes back
 * as a filled error text in the returned options, so the tests look at that text as well as at the
 * fields. No state passes from one test to the next.
 */
#include <set>
#include <gtest/gtest.h>

#include "DesktopOptions.h"

namespace {

TEST(DesktopOptions, HeadlessRunWithScreenshotAndDataDir) {
    auto o = parseDesktopOptions({"--headless", "--frames", "30", "--screenshot", "a.png", "--data-dir", "saves/x"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30u);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.dataDir, "saves/x");
}

TEST(DesktopOptions, HeadlessDefaultsTo120Frames) {
    // The default depends on the mode: 120 frames with --headless, 0 without it.
    EXPECT_EQ(parseDesktopOptions({"--headless"}).frames, 120u);
    EXPECT_EQ(parseDesktopOptions({}).frames, 0u);
}

TEST(DesktopOptions, BadCommandLinesAreRefused) {
    // Any non-empty error passes, whatever its wording, so a new row should break one rule only.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},                         // missing value
        {"--frames", "-3"},                   // negative
        {"--frames", "12x"},                  // not a number
        {"--screenshot", "a.png"},            // needs --headless
        {"--seed", "99999999999"},            // too big
        {"--window", "10x10"},                // too small
        {"--window", "800"},                  // no height
        {"--fly"},                            // unknown
        {"--level", "3"},                     // no level
        {"--level", "0-1"},                   // stars count from 1
        {"--level", "a-b"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(parseDesktopOptions(args).error.empty()) << joined;
    }
}

TEST(DesktopOptions, LevelNamesStarAndLevel) {
    auto o = parseDesktopOptions({"--headless", "--level", "2-7"});
    ASSERT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.startStar, 2);
    EXPECT_EQ(o.startLevel, 7);
}

TEST(DesktopOptions, SeedAndWindow) {
    auto o = parseDesktopOptions({"--seed", "42", "--window", "540x960", "-v"});
    ASSERT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.verbose);
}

TEST(DesktopOptions, WithoutASeedEachGameDrawsItsOwnFromTheClock) {
    const auto seeded = parseDesktopOptions({"--seed", "42"});
    // A given seed wins over the clock: readings 1000 and 2000 both yield 42.
    EXPECT_EQ(randomSeedFor(seeded, 1000), 42u);
    EXPECT_EQ(randomSeedFor(seeded, 2000), 42u);

    const auto unseeded = parseDesktopOptions({});
    // readings a nanosecond apart give seeds far apart
    std::set<uint32_t> seeds;
    // The loop ends on the size of the set, not on a count of readings: a repeated seed fails the
    // expectation, leaves the size as it was and costs one more reading.
    for (uint64_t t = 1'766'000'000'000'000'000ull; seeds.size() < 100; ++t) {
        const uint32_t seed = randomSeedFor(unseeded, t);
        EXPECT_TRUE(seeds.insert(seed).second);
    }
    // Without --seed the result still depends on nothing but the reading passed in.
    EXPECT_EQ(randomSeedFor(unseeded, 5), randomSeedFor(unseeded, 5));
}

}  // namespace

TEST(DesktopOptions, AutoplayRunsTheBattleToItsEnd) {
    auto o = parseDesktopOptions({"--headless", "--level", "1-1", "--autoplay"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.autoplay);
    // 36000 is 60 * 600, ten minutes of play at 60 frames a second.
    EXPECT_EQ(o.frames, 36000u);  // a cap, not the short default
    // An explicit --frames replaces the autoplay cap, here 50 for 36000.
    EXPECT_EQ(parseDesktopOptions({"--headless", "--autoplay", "--frames", "50"}).frames, 50u);
    EXPECT_FALSE(parseDesktopOptions({"--headless"}).autoplay);
}

TEST(DesktopOptions, CheckContentIsAModeOfItsOwn) {
    const auto o = parseDesktopOptions({"--check-content", "--assets", "/some/tree"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.checkContent);
    EXPECT_EQ(o.assetsDir, "/some/tree");
    EXPECT_FALSE(parseDesktopOptions({"--headless"}).checkContent);
    EXPECT_NE(desktopUsage().find("--check-content"), std::string::npos);
}
