// The headless script driver: what it accepts, and a whole title-to-hub run.
#include <gtest/gtest.h>

#include <fstream>

#include "DesktopOptions.h"
#include "ScriptRunner.h"
#include "app/AppTestSupport.h"

namespace apptest {
namespace {

struct BadLine {
    const char* name;
    const char* script;
    const char* message;  // part of the error
};

class ScriptParseTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseTest, NamesTheLineAndWhy) {
    ScriptRunner runner;
    EXPECT_FALSE(runner.parse(GetParam().script, "t.txt"));
    EXPECT_NE(runner.error().find(GetParam().message), std::string::npos) << runner.error();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(BadLine{"UnknownVerb", "wait 1\njump Button_start\n", "t.txt:2: unknown command \"jump\""},
                      BadLine{"MissingArgument", "tap\n", "t.txt:1: \"tap\" takes 1 argument(s), not 0"},
                      BadLine{"ExtraArgument", "wait 1 2\n", "\"wait\" takes 1"},
                      BadLine{"NotANumber", "wait soon\n", "\"soon\" is not a number"},
                      BadLine{"NegativeWait", "wait -1\n", "\"-1\" is not a number of 0 or more"},
                      BadLine{"UnknownScene", "# c\n\nexpect-scene Shop\n", "t.txt:3: unknown scene \"Shop\""},
                      BadLine{"BadLimit", "wait-scene Main never\n", "not a time limit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParseOkTest, CommentsAndBlankLinesAreSkipped) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.parse("# the title\n\n  tap begin_bt   # start\nwait 2.0\nexpect-scene Main\n"));
    ASSERT_EQ(runner.commands().size(), 3u);
    EXPECT_EQ(runner.commands()[0].line, 3);
    EXPECT_EQ(runner.commands()[0].args, std::vector<std::string>{"begin_bt"});
}

TEST(ScriptParseOkTest, AMissingFileIsReported) {
    ScriptRunner runner;
    EXPECT_FALSE(runner.load("/nonexistent/flow.txt"));
    EXPECT_NE(runner.error().find("cannot read"), std::string::npos);
}

TEST(ScriptOptionTest, NeedsAFileAndTheHeadlessRun) {
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script", "a.txt"}).script, "a.txt");
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script"}).error, "--script needs a value");
    EXPECT_EQ(parseDesktopOptions({"--script", "a.txt"}).error, "--script needs --headless");
}

class ScriptRunTest : public AppTest {
protected:
    bool play(const std::string& text) {
        if (!m_runner.parse(text, "run.txt")) return false;
        return m_runner.run(app(), backend());
    }
    ScriptRunner m_runner;
};

TEST_F(ScriptRunTest, TitleToHub) {
    const std::string shot = writableDir() + "hub.png";
    ASSERT_TRUE(play("wait 1.5\n"
                     "expect-scene Login\n"
                     "expect-widget begin_bt\n"
                     "tap begin_bt\n"
                     "wait-scene Loading 2\n"
                     "wait-scene Main 10\n"
                     "expect-no-widget begin_bt\n"
                     "screenshot " + shot + "\n"))
        << m_runner.error();
    EXPECT_TRUE(std::ifstream(shot).good());
    EXPECT_EQ(m_runner.transcript().size(), 8u);
}

TEST_F(ScriptRunTest, TheSettingsOpenAndCloseFromTheTitle) {
    ASSERT_TRUE(play("wait 1.5\n"
                     "tap set_bt\n"
                     "wait 0.5\n"
                     "expect-widget sound_bt\n"
                     "tap Button_3\n"
                     "wait 0.5\n"
                     "expect-no-widget sound_bt\n"
                     "expect-scene Login\n"))
        << m_runner.error();
}

struct Failure {
    const char* name;
    const char* script;
    const char* message;
};

class ScriptFailTest : public ScriptRunTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ScriptFailTest, StopsWithAClearMessage) {
    EXPECT_FALSE(play(GetParam().script));
    EXPECT_NE(m_runner.error().find(GetParam().message), std::string::npos) << m_runner.error();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScriptFailTest,
    ::testing::Values(
        Failure{"WidgetNotOnScreen", "wait 1.5\ntap Button_nowhere\n", "run.txt:2: no widget \"Button_nowhere\" on screen (scene Login)"},
        // the menu is built under the logo: not there in the first frames
        Failure{"TooEarly", "expect-widget begin_bt\n", "run.txt:1: expected the widget \"begin_bt\" on screen"},
        Failure{"WrongScene", "wait 1.5\nexpect-scene Main\n", "expected the scene Main, but Login is on screen"},
        Failure{"NeverComes", "wait-scene Gaming 0.5\n", "the scene Gaming did not come within 1 s"},
        Failure{"Unwritable", "screenshot /nonexistent/dir/x.png\n", "cannot write the screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
