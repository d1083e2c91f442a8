// The dialogs drawn at the real frame size over the title; with
// VORNPAW_SCREENSHOT_DIR set the frames are written there (docs/images holds
// the committed ones).
#include <gtest/gtest.h>

#include "../ScreensTestSupport.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SoftwareRenderer.h"
#include "screens/dialogs/DialogAlert.h"
#include "screens/dialogs/RoleUpLvDialog.h"
#include "screens/dialogs/SetingLayer.h"
#include "screens/dialogs/WaitDialog.h"

using namespace engine;

namespace screenstest {
namespace {

// in each language: the Chinese pictures are dialog-NAME.png, the English
// ones dialog-NAME_en.png
class DialogScreenshotTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        m_language = GetParam();
        setUpWith(true);
        launch(true);
        seconds(1.5f);  // the title's menu is up
        m_title = director()->getRunningScene();
        ASSERT_NE(m_title, nullptr);
    }
    Color4B pixel(float x, float y) { return backend().getSoftwareRenderer().getPixelAtDesign(Vec2(x, y)); }
    // the title's sky is blue-violet; a dialog's plate is night blue with a cream rim
    void expectDimmedCorner() {
        const Color4B corner = pixel(20, 1000);
        EXPECT_LT(corner.r + corner.g + corner.b, 3 * 60) << "the screen beneath is dimmed";
    }
    void shot(const std::string& name) { screenshot(name + (m_language == "en" ? "_en" : "") + ".png"); }
    Scene* m_title = nullptr;
};

TEST_P(DialogScreenshotTest, Settings) {
    m_title->addChild(SetingLayer::create(), 10);
    seconds(0.3f);
    expectDimmedCorner();
    shot("dialog-settings");
}

TEST_P(DialogScreenshotTest, Confirmation) {
    auto* alert = DialogAlert::create([] {});
    m_title->addChild(alert, 10);
    seconds(0.3f);
    const Color4B plate = pixel(360, 560);
    EXPECT_GT(plate.b, plate.r) << "the night-blue plate";
    shot("dialog-confirm");
}

TEST_P(DialogScreenshotTest, VideoCountdown) {
    UserDefault::getInstance()->setIntegerForKey(WaitDialog::kLastPlayKey, static_cast<int>(kNoonUtc8 - 1000));
    WaitDialog* wait = WaitDialog::create();
    ASSERT_NE(wait, nullptr);
    m_title->addChild(wait, 10);
    seconds(0.4f);
    EXPECT_EQ(wait->getCountdownText().substr(0, 5), "13:20");
    shot("dialog-countdown");
}

TEST_P(DialogScreenshotTest, LevelUp) {
    GameConfig* config = GameConfig::getInstance();
    RoleUpLvDialog* up = RoleUpLvDialog::create(config->getNextLevelExp(config->getCurrentLevel() + 1) + 30);
    ASSERT_NE(up, nullptr);
    m_title->addChild(up, 10);
    seconds(1.2f);
    EXPECT_EQ(up->getShownLevel(), config->getCurrentLevel() + 1);
    shot("dialog-levelup");
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogScreenshotTest, ::testing::Values("zh", "en"));

}  // namespace
}  // namespace screenstest
