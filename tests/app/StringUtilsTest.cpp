/*
 * Pins down how text is cut at separators and how pieces become integers, edge cases included:
 * empty text, empty pieces, a separator that is absent or empty, and pieces that are no number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StringUtils.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(StringUtils, SplitsKeepsEveryPieceEmptyOnesIncluded) {
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", ";", {""}},                     // nothing still gives one entry
        {"a", ";", {"a"}},
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;b;", ";", {"a", "b", ""}},       // a trailing separator ends with an empty entry
        {";a", ";", {"", "a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"1:2|3:4", "|", {"1:2", "3:4"}},
        {"a--b--", "--", {"a", "b", ""}},    // separators longer than one character
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splits(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

TEST(StringUtils, SplitsOnceCutsAtTheFirstSeparatorOnly) {
    // The separator matches as a whole: the later colons have no space after them and stay in the
    // value.
    EXPECT_EQ(splitsOnce("Location: http://x/y:z", ": "), std::make_pair(std::string("Location"), std::string("http://x/y:z")));
    EXPECT_EQ(splitsOnce("no separator", "="), std::make_pair(std::string("no separator"), std::string()));
    EXPECT_EQ(splitsOnce("=v", "="), std::make_pair(std::string(), std::string("v")));
}

TEST(StringUtils, StrVecIntAppendsAndReadsBadPiecesAsZero) {
    std::vector<int> out{7};
    // Five pieces give five numbers after the 7 already there; "x" and the empty piece each keep
    // their place as 0.
    strVecInt("1,-2,x,,40", out);
    EXPECT_EQ(out, (std::vector<int>{7, 1, -2, 0, 0, 40}));
    EXPECT_EQ(intToString(-120), "-120");
    EXPECT_EQ(intToString(0), "0");
}

}  // namespace
