// A committed recording, made drawing every frame, replayed in this process
// with nothing drawn: the game must play the same, touch for touch, since
// the simulator and the autoplay tests play it undrawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Replayer.h"
#include "app/AppTestSupport.h"

namespace apptest {
namespace {

class UndrawnReplayTest : public AppTest {
protected:
    // Replays the file as `vornpaw --replay FILE --headless` does; false
    // when it cannot be read.
    bool replay(const std::string& file, bool drawing, Replayer& replayer) {
        if (!replayer.load(file) || !replayer.prepare()) return false;
        AppDelegate app;
        int star = 0, level = 0;
        if (std::sscanf(replayer.recording().option("level").c_str(), "%d-%d", &star, &level) == 2)
            app.setStartLevel(star, level);
        GameClock::setNowForTesting(-1);  // the recording answers the clock
        engine::HeadlessBackend small(72, 128);
        replayer.setDrawing(drawing);
        replayer.run(app, small);
        return true;
    }
};

#ifdef VORNPAW_RECORDINGS
TEST_F(UndrawnReplayTest, AWonLevelReplaysMatchedWithNothingDrawn) {
    Replayer replayer;
    ASSERT_TRUE(replay(std::string(VORNPAW_RECORDINGS) + "/won-level.rec", false, replayer)) << replayer.error();
    EXPECT_TRUE(replayer.matched()) << replayer.report();
    EXPECT_EQ("win", replayer.outcome()) << replayer.report();
    EXPECT_EQ(replayer.recording().lastFrame(), replayer.framesPlayed()) << replayer.report();
}
#endif

}  // namespace
}  // namespace apptest
