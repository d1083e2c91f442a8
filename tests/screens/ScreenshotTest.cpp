// Each screen drawn at the real frame size; with VORNPAW_SCREENSHOT_DIR set
// the frames are written there (docs/images holds the committed ones).
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "screens/main/GameMainScene.h"

namespace screenstest {
namespace {

class ScreenshotTest : public ScreensTest {
protected:
    void SetUp() override { setUpWith(true); }
};

TEST_F(ScreenshotTest, Hub) {
    launch(true);
    route(SceneTag::Login, SceneTag::Main);
    seconds(2.f);
    ASSERT_NE(layerOf<GameMainScene>(), nullptr);
    screenshot("hub.png");
}

}  // namespace
}  // namespace screenstest
