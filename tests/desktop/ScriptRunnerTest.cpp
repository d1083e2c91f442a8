// The headless script driver: what it accepts, and a whole title-to-hub run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DesktopOptions.h"
#include "ScriptRunner.h"
#include "app/AppTestSupport.h"

namespace apptest {
namespace {

// One script that must be refused while it is being read. The name becomes part of the test's
// name, so it has to be unique in the table and made of letters, digits or underscores.
struct BadLine {
    const char* name;
    const char* script;
    const char* message;  // part of the error
};

// Derives from the plain parameter fixture and not from AppTest: reading a script needs no running
// game.
class ScriptParseTest : public ::testing::TestWithParam<BadLine> {};

// The name given to parse is what the messages begin with, as in "t.txt:2:". The comparison looks
// for a part of the error, so a row may leave out the file and line.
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
                      BadLine{"BadLimit", "wait-scene Main never\n", "not a time limit"},
                      BadLine{"UnknownValue", "expect diamonds == 3\n", "t.txt:1: unknown value \"diamonds\" (gold, fish"},
                      BadLine{"StarsWithoutALevel", "expect stars:1 == 3\n", "unknown value \"stars:1\""},
                      BadLine{"UnknownComparison", "expect gold => 3\n", "unknown comparison \"=>\" (==, !=, <, <=, >, >=)"},
                      BadLine{"NotANumberToCompare", "expect gold == lots\n", "\"lots\" is not a number, a level (1-2) or a mark"},
                      BadLine{"StateOnlyForTheBattle", "expect gold == Paused\n", "\"Paused\" is not a number"},
                      BadLine{"BadMarkOffset", "expect gold == @g+x\n", "\"@g+x\" is not a number"},
                      BadLine{"BadMarkName", "remember my-gold gold\n", "\"my-gold\" is not a name for a mark"},
                      BadLine{"RememberUnknownValue", "remember g gems\n", "unknown value \"gems\""},
                      BadLine{"BadFrame", "frame 72by128\n", "\"72by128\" is not a frame size WIDTHxHEIGHT"},
                      BadLine{"TinyFrame", "frame 8x8\n", "is not a frame size"},
                      BadLine{"BadLanguage", "language chinese\n", "\"chinese\" is not a language code"},
                      BadLine{"BadAutoplay", "autoplay maybe\n", "\"autoplay\" takes on or off, not \"maybe\""},
                      BadLine{"BadLanguagePrefix", "[z1] wait 1\n", "\"[z1]\" is not a language in brackets"},
                      BadLine{"PrefixWithoutCommand", "[en]\n", "a command must follow the language"},
                      BadLine{"RestartTakesNothing", "restart now\n", "\"restart\" takes 0 argument(s), not 1"},
                      BadLine{"TextWithoutText", "expect-text star_title\n", "\"expect-text\" takes 2-64"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParseOkTest, CommentsAndBlankLinesAreSkipped) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.parse("# the title\n\n  tap begin_bt   # start\nwait 2.0\nexpect-scene Main\n"));
    ASSERT_EQ(runner.commands().size(), 3u);
    // The command stands on the third line of the text, after a comment and a blank one, so its
    // number is that of the file and not its index, which is 0.
    EXPECT_EQ(runner.commands()[0].line, 3);
    // The indentation and the trailing comment are gone, and the verb is kept apart from the
    // arguments.
    EXPECT_EQ(runner.commands()[0].args, std::vector<std::string>{"begin_bt"});
}

TEST(ScriptParseOkTest, AMissingFileIsReported) {
    ScriptRunner runner;
    EXPECT_FALSE(runner.load("/nonexistent/flow.txt"));
    EXPECT_NE(runner.error().find("cannot read"), std::string::npos);
}

TEST(ScriptParseOkTest, ValuesComparisonsAndLanguageLines) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.parse("expect frontier == 1-2\nexpect gold >= @g+105\nexpect mint == @m-1\n"
                             "expect battle-state == Paused\n[zh] expect-text * 第1关\nexpect-text * Level cleared!\n"))
        << runner.error();
    // The language in brackets is taken off the line and kept beside the command, so the verb is
    // the word after it.
    EXPECT_EQ(runner.commands()[4].language, "zh");
    EXPECT_EQ(runner.commands()[4].verb, "expect-text");
    // The words are stored one by one: "*", "Level" and "cleared!" make 3.
    EXPECT_EQ(runner.commands()[5].args.size(), 3u);  // the text is the rest of the line
}

// Reads the scripts without playing them, so a documented script with an unknown command, scene or
// value is noticed here, but not one whose expectations no longer hold.
TEST(ScriptParseOkTest, EveryScriptOfTheDocsIsUnderstood) {
    const std::string dir = std::string(VORNPAW_TEST_ASSETS) + "/../docs/scripts";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        ScriptRunner runner;
        EXPECT_TRUE(runner.load(entry.path().string())) << runner.error();
        ++scripts;
    }
    // A folder without scripts would pass the loop with nothing tested, so a least number is asked
    // for.
    EXPECT_GE(scripts, 6);
}

// The language is a bare code, so "zh_CN" with its region is refused. The start line and the marks
// are what a run continued after a restart is given: "gold=-5" becomes the pair gold and -5, so a
// mark may be negative. Lines count from 1, which makes 0 an error, and both options are refused
// without a script.
TEST(ScriptOptionTest, LanguageAndTheRestartOptions) {
    EXPECT_EQ(parseDesktopOptions({"--headless", "--language", "zh"}).language, "zh");
    EXPECT_EQ(parseDesktopOptions({"--language", "zh_CN"}).error, "--language needs a language code such as zh or en");
    const DesktopOptions resumed =
        parseDesktopOptions({"--headless", "--script", "a.txt", "--script-from", "12", "--script-mark", "gold=-5"});
    EXPECT_EQ(resumed.scriptFrom, 12);
    ASSERT_EQ(resumed.scriptMarks.size(), 1u);
    EXPECT_EQ(resumed.scriptMarks[0].first, "gold");
    EXPECT_EQ(resumed.scriptMarks[0].second, -5);
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script", "a.txt", "--script-mark", "gold"}).error,
              "--script-mark needs NAME=NUMBER");
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script", "a.txt", "--script-mark", "gold=many"}).error,
              "--script-mark needs NAME=NUMBER");
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script", "a.txt", "--script-from", "0"}).error,
              "--script-from needs a line number");
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script-from", "3"}).error, "--script-from and --script-mark go with --script");
}

TEST(ScriptOptionTest, NeedsAFileAndTheHeadlessRun) {
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script", "a.txt"}).script, "a.txt");
    EXPECT_EQ(parseDesktopOptions({"--headless", "--script"}).error, "--script needs a value");
    // The same file name is accepted two lines above with "--headless", so the missing option is
    // the reason for the error.
    EXPECT_EQ(parseDesktopOptions({"--script", "a.txt"}).error, "--script needs --headless");
}

// Plays a script against the game of the AppTest fixture, in the test's own process, so a test can
// afterwards ask the game's own objects about the result.
class ScriptRunTest : public AppTest {
protected:
    // False means either that the text was refused or that a command failed while running; error()
    // tells which. The name "run.txt" appears in the messages the tests expect.
    bool play(const std::string& text) {
        if (!m_runner.parse(text, "run.txt")) return false;
        return m_runner.run(app(), backend());
    }
    // Kept as a member so that the transcript, the marks, the language and the error can be read
    // after play has returned.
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
    // One entry for each of the script's eight commands, so none was passed over without a trace.
    EXPECT_EQ(m_runner.transcript().size(), 8u);
}

// The line for "xx" would fail if it were run, as mint is 5 and not 0; the script's success is the
// proof that it was skipped. The offset is checked in the same way: gold equals @g, so it must be
// below @g+1.
TEST_F(ScriptRunTest, TheProgressValuesAndMarksOfAFreshSave) {
    ASSERT_TRUE(play("wait 1.5\n"
                     "expect frontier == 1-1\n"
                     "expect stars:1-1 == 0\n"
                     "expect mint == 5\n"
                     "expect mint-due == 0\n"  // a full stock: the timer stands
                     "remember g gold\n"
                     "expect gold == @g\n"
                     "expect gold < @g+1\n"
                     "expect battle-state == -1\n"
                     "[xx] expect mint == 0\n"  // another language's line is skipped
                     "[zh] expect mint == 5\n"))
        << m_runner.error();
    // Compares with the value the game itself holds, as the script's own comparison with @g would
    // also hold if both sides were read wrongly in the same way.
    EXPECT_EQ(m_runner.marks().at("g"), GameConfig::getInstance()->getCurrentGold());
}

// The line for "zh" asks for a text the title does not show, so the run succeeds just when English
// was chosen and that line was skipped.
TEST_F(ScriptRunTest, TheFirstLinesChooseTheLanguageTheGameStartsIn) {
    ASSERT_TRUE(play("language en\n"
                     "wait 1.5\n"
                     "tap begin_bt\n"
                     "wait-scene Main 10\n"
                     "wait 1\n"
                     "[en] expect-text star_title World 1\n"
                     "[zh] expect-text star_title nothing\n"))
        << m_runner.error();
    EXPECT_EQ(m_runner.language(), "en");
    // The script uses the short code, while the game's locale carries the region: "en" has become
    // "en_US".
    EXPECT_EQ(LocaleManager::getInstance()->getCurrentLanguage(), "en_US");
}

TEST_F(ScriptRunTest, ARestartStopsTheRunAndSaysWhereToGoOn) {
    ASSERT_TRUE(play("wait 1.5\nremember m mint\nrestart\n\n# after the restart\nexpect mint == @m\n")) << m_runner.error();
    EXPECT_EQ(m_runner.restartLine(), 6);
    // the restarted run starts on that line with the marks it was given
    ScriptRunner again;
    ASSERT_TRUE(again.parse("wait 1.5\nremember m mint\nrestart\n\n# after the restart\nexpect mint == @m\n", "run.txt"));
    again.setStartLine(6);
    again.setMark("m", 4);
    EXPECT_FALSE(again.runCommands(app(), backend()));
    EXPECT_NE(again.error().find("run.txt:6: expected mint == 4 (@m), but it is"), std::string::npos) << again.error();
}

// The widget sound_bt serves as the sign that the settings are open: it must be there after the
// first tap and gone after the second. The pauses give the game time to react to each tap.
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

// The counterpart of BadLine for scripts that are well formed and fail while they are played.
struct Failure {
    const char* name;
    const char* script;
    const char* message;
};

// ScriptRunTest already brings the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ScriptFailTest : public ScriptRunTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ScriptFailTest, StopsWithAClearMessage) {
    EXPECT_FALSE(play(GetParam().script));
    EXPECT_NE(m_runner.error().find(GetParam().message), std::string::npos) << m_runner.error();
}

// A failed comparison is reported with the operand as written and the value it stood for: with m
// remembered as 5, "@m-1" appears as 4 beside the actual 5. A mark that was not remembered is
// noticed during the run and not while reading. The star's title is expected in Chinese because
// that script chooses no language.
INSTANTIATE_TEST_SUITE_P(
    Runs, ScriptFailTest,
    ::testing::Values(
        Failure{"WidgetNotOnScreen", "wait 1.5\ntap Button_nowhere\n", "run.txt:2: no widget \"Button_nowhere\" on screen (scene Login)"},
        // the menu is built under the logo: not there in the first frames
        Failure{"TooEarly", "expect-widget begin_bt\n", "run.txt:1: expected the widget \"begin_bt\" on screen"},
        Failure{"WrongScene", "wait 1.5\nexpect-scene Main\n", "expected the scene Main, but Login is on screen"},
        Failure{"NeverComes", "wait-scene Gaming 0.5\n", "the scene Gaming did not come within 1 s"},
        Failure{"Unwritable", "screenshot /nonexistent/dir/x.png\n", "cannot write the screenshot"},
        // the values of the progress, read as the game holds them
        Failure{"ValueDiffers", "wait 1.5\nexpect mint == 4\n", "run.txt:2: expected mint == 4 (4), but it is 5"},
        Failure{"FrontierDiffers", "wait 1.5\nexpect frontier > 1-1\n", "expected frontier > 1-1 (1-1), but it is 1-1"},
        Failure{"MarkDiffers", "wait 1.5\nremember m mint\nexpect mint == @m-1\n",
                "run.txt:3: expected mint == 4 (@m-1), but it is 5"},
        Failure{"NoSuchMark", "wait 1.5\nexpect gold == @before\n", "run.txt:2: no mark \"before\" (remember it first)"},
        Failure{"NoBattle", "wait 1.5\nexpect battle-state == Playing\n", "expected battle-state == Playing (Playing), but it is -1"},
        Failure{"TextDiffers", "wait 1.5\ntap begin_bt\nwait-scene Main 10\nwait 1\nexpect-text star_title World 9\n",
                "run.txt:5: \"star_title\" does not show \"World 9\" (it shows \"第1颗星球\")"},
        Failure{"TextOfNoWidget", "wait 1.5\nexpect-text nowhere x\n", "run.txt:2: no widget \"nowhere\" on screen"},
        Failure{"NoAutoplayToSwitch", "autoplay on\n", "run.txt:1: this run has no autoplay to switch"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
