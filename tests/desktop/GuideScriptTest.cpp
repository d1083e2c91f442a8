// A script follows the tutorial by tapping only where it points: the hub's
// dialog and star, the map; a tap beside the lit spot is refused.
#include <gtest/gtest.h>

#include "ScriptRunner.h"
#include "app/AppTestSupport.h"
#include "data/GameConfig.h"

namespace apptest {
namespace {

class GuideScriptTest : public AppTest {
protected:
    // The preset sits on the shared GameConfig instance, not in the fixture, so it is cleared here
    // before the base class tears down.
    void TearDown() override {
        GameConfig::getInstance()->clearGuidePreset();
        AppTest::TearDown();
    }
    // False means either that the text did not parse or that a command failed while running;
    // m_runner.error() tells which. The name given to parse() is the one that error messages begin
    // with.
    bool play(const std::string& text) {
        if (!m_runner.parse(text, "guide.txt")) return false;
        return m_runner.run(app(), backend());
    }
    ScriptRunner m_runner;
};

TEST_F(GuideScriptTest, AFreshSaveIsLedFromTheHubToTheFirstLevel) {
    GameConfig::getInstance()->setGuidePreset(0);  // the first launch's own step
    // The tap at 650 1150 has to change nothing: half a second later the step is still 15 and no
    // SignLayer is there. The next tap-guide then goes on from the same step.
    ASSERT_TRUE(play("wait 1.5\n"
                     "tap begin_bt\n"
                     "wait-scene Main 10\n"
                     "expect-guide-step 14\n"
                     "tap-guide\n"
                     "tap-guide\n"
                     "expect-guide-step 15\n"
                     "tap-at 650 1150\n"  // the sign-in button, under the veil
                     "wait 0.5\n"
                     "expect-guide-step 15\n"
                     "expect-no-widget SignLayer\n"
                     "tap-guide\n"
                     "wait-scene DuplicateChoice 10\n"
                     "tap-guide\n"
                     "tap-guide\n"
                     "expect-guide-step 17\n"
                     "tap-guide\n"
                     "wait-widget GameTaskLayer 5\n"
                     "expect-guide-step 18\n"))
        << m_runner.error();
}

TEST_F(GuideScriptTest, PastTheGuideNothingAsksForATap) {
    GameConfig::getInstance()->setGuidePreset(kGuideDoneStep);
    EXPECT_FALSE(play("wait 1.5\ntap begin_bt\nwait-scene Main 10\nexpect-guide-step 50\ntap-guide 0.5\n"));
    EXPECT_NE(m_runner.error().find("guide.txt:5: the guide asked for no tap within 1 s (scene Main, step 50)"),
              std::string::npos)
        << m_runner.error();
    EXPECT_FALSE(play("wait 1.5\ntap begin_bt\nwait-scene Main 10\nfollow-guide 51 0.5\n"));
    EXPECT_NE(m_runner.error().find("guide.txt:4: the guide did not reach step 51 within 1 s (scene Main, step 50)"),
              std::string::npos)
        << m_runner.error();
}

}  // namespace
}  // namespace apptest
