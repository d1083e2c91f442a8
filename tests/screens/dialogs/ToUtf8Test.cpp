#include <gtest/gtest.h>

#include "screens/dialogs/ToUtf8.h"

namespace {

struct Utf8Case {
    const char* name;
    const char* in;
    const char* out;
};

class ToUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ToUtf8Test, Converts) { EXPECT_EQ(toUtf8(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ToUtf8Test,
    ::testing::Values(Utf8Case{"Empty", "", ""}, Utf8Case{"Ascii", "Level 3!", "Level 3!"},
                      // "你好" in the old code page
                      Utf8Case{"Gb2312", "\xc4\xe3\xba\xc3", "\xe4\xbd\xa0\xe5\xa5\xbd"},
                      Utf8Case{"Mixed", "Lv\xb5\xc8\xbc\xb6 5", "Lv\xe7\xad\x89\xe7\xba\xa7 5"},
                      // already UTF-8: passes unchanged, not garbled
                      Utf8Case{"AlreadyUtf8", "\xe4\xbd\xa0\xe5\xa5\xbd", "\xe4\xbd\xa0\xe5\xa5\xbd"},
                      // neither: a truncated double byte comes back as it was
                      Utf8Case{"Truncated", "ok\xc4", "ok\xc4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToUtf8NullTest, NullGivesEmpty) { EXPECT_EQ(toUtf8(nullptr), ""); }

}  // namespace
