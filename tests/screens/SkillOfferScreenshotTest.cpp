// The offer of a skill charge drawn at the real frame size; with
// VORNPAW_SCREENSHOT_DIR set the frame is written there.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "battle/skills/GameSkillExchangeLayer.h"
#include "engine/render/SoftwareRenderer.h"

using namespace engine;

namespace screenstest {
namespace {

class SkillOfferScreenshotTest : public ScreensTest {};

TEST_F(SkillOfferScreenshotTest, TheOfferShowsItsPanelOverADimmedScreen) {
    setUpWith(true);
    launch(true);
    seconds(1.5f);
    Scene* title = director()->getRunningScene();
    ASSERT_NE(title, nullptr);
    GameSkillExchangeLayer* offer = GameSkillExchangeLayer::create(SkillInfo::SkillFreeze);
    ASSERT_NE(offer, nullptr);
    title->addChild(offer, 10);
    seconds(0.3f);
    const Color4B corner = backend().getSoftwareRenderer().getPixelAtDesign(Vec2(20, 1000));
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 60) << "the screen beneath is dimmed";
    // the panel's night-blue plate in the middle of the window
    const Color4B plate = backend().getSoftwareRenderer().getPixelAtDesign(Vec2(360, 900));
    EXPECT_GT(plate.b, plate.r) << "the offer's plate is drawn";
    screenshot("skill-offer.png");
}

}  // namespace
}  // namespace screenstest
