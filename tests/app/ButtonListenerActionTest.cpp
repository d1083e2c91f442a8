/*
 * Checks the press, release and hold rules that ButtonListenerAction gives a button, using
 * simulated touches and stepped frames. The fixture puts two buttons in one scene and counts how
 * often each action runs; a test sends a touch, steps frames, then compares scale, count and hold.
 * The hold is asked of the class, not of one button, so an unfinished press on one shuts out the
 * other. The later tests cut a press short in different ways and then tap the second button to
 * prove that the hold was given up.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace apptest {
namespace {

class ButtonListenerActionTest : public AppTest {
protected:
    void SetUp() override {
        // Must come first: the base set-up clears a hold left by an earlier test and installs the
        // backend that the touches go through.
        AppTest::SetUp();
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        for (int i = 0; i < 2; ++i) {
            ui::Button* b = ui::Button::create("res/BeginScene/begin_bt.png");
            // The centres land at x = 200 and x = 520, both at y = 600, so a touch at one centre
            // is meant for that button alone.
            b->setPosition(Vec2(200.f + 320.f * i, 600));
            scene->addChild(b);
            // The index is captured by value because the callback runs long after the loop
            // variable has gone.
            ButtonListenerAction(b, [this, i] { ++m_fired[i]; }, "music/button_click.mp3");
            m_buttons[i] = b;
        }
        frames(1);
    }
    Vec2 centre(int i) const { return m_buttons[i]->getPosition(); }
    int m_fired[2] = {0, 0};
    // Plain pointers: the scene keeps the buttons alive, so a test that removes one must not call
    // centre() for it afterwards.
    ui::Button* m_buttons[2] = {nullptr, nullptr};
};

TEST_F(ButtonListenerActionTest, PressShrinksReleaseRestoresThenFires) {
    backend().touchBegan(0, centre(0));
    // 0.25 s is 15 frames at 60 per second, enough for the shrink to reach its end value of 0.8.
    seconds(0.25f);
    EXPECT_NEAR(m_buttons[0]->getScale(), 0.8f, 1e-3);
    backend().touchEnded(0, centre(0));
    // A single frame after the release is too short for the restoring animation, so the count must
    // still be 0 while the sound has already been asked for.
    frames(1);
    EXPECT_EQ(m_fired[0], 0) << "the action waits for the release animation";
    auto clicks = AudioEngine::getInstance()->getSilentBackend()->getCalls("playEffect");
    ASSERT_EQ(clicks.size(), 1u) << "the sound plays at once";
    seconds(0.25f);
    EXPECT_NEAR(m_buttons[0]->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(m_fired[0], 1);
    EXPECT_FALSE(ButtonListenerAction::isAnyButtonHeld());
}

TEST_F(ButtonListenerActionTest, TwoButtonsAtOnceOnlyTheFirstReacts) {
    backend().touchBegan(0, centre(0));
    frames(1);
    backend().touchBegan(1, centre(1));
    seconds(0.3f);
    EXPECT_NEAR(m_buttons[1]->getScale(), 1.0f, 1e-3) << "the second does not animate";
    // the second is released first: nothing, though the first is still held
    backend().touchEnded(1, centre(1));
    seconds(0.3f);
    EXPECT_EQ(m_fired[1], 0);
    EXPECT_TRUE(ButtonListenerAction::isAnyButtonHeld());
    backend().touchEnded(0, centre(0));
    seconds(0.3f);
    EXPECT_EQ(m_fired[0], 1);
    // free again: the second works now
    backend().tap(1, centre(1));
    seconds(0.3f);
    EXPECT_EQ(m_fired[1], 1);
}

TEST_F(ButtonListenerActionTest, CancelledPressFiresNothingAndFreesTheHold) {
    backend().touchBegan(0, centre(0));
    frames(2);
    // The release point is 400 above the centre, so the press ends as a cancel: the scale returns
    // to 1 and the action is skipped.
    backend().touchEnded(0, centre(0) + Vec2(0, 400));  // released off the button
    seconds(0.3f);
    EXPECT_EQ(m_fired[0], 0);
    EXPECT_NEAR(m_buttons[0]->getScale(), 1.0f, 1e-3);
    EXPECT_FALSE(ButtonListenerAction::isAnyButtonHeld());
}

TEST_F(ButtonListenerActionTest, AButtonRemovedWhileHeldDoesNotLockTheOthers) {
    backend().touchBegan(0, centre(0));
    frames(2);
    ASSERT_TRUE(ButtonListenerAction::isAnyButtonHeld());
    // Read before the removal, because centre() goes through the pointer that is cleared below.
    const Vec2 first = centre(0);
    m_buttons[0]->removeFromParent();
    m_buttons[0] = nullptr;
    frames(1);
    EXPECT_FALSE(ButtonListenerAction::isAnyButtonHeld());
    backend().touchEnded(0, first);
    backend().tap(1, centre(1));
    seconds(0.3f);
    EXPECT_EQ(m_fired[1], 1);
}

// A press that can no longer complete must end the hold: otherwise no button
// of the game reacts again until the stuck one is destroyed.
struct StuckPress {
    // Also serves as the suffix of the generated test name, so it may hold only letters and digits
    // and must differ between cases.
    const char* name;
    bool released;  // the finger was lifted (the release animation had started)
    enum class Stop { StopAllActions, ScreenClosed } stop;
};

class ButtonStuckPressTest : public ButtonListenerActionTest, public ::testing::WithParamInterface<StuckPress> {};

TEST_P(ButtonStuckPressTest, TheOtherButtonsReactAgain) {
    const StuckPress& c = GetParam();
    RefPtr<ui::Button> first(m_buttons[0]);  // kept alive, as a queued or cached screen would
    // Saved now because the later touches need the same point even after the button has left the
    // scene.
    const Vec2 at = centre(0);
    backend().touchBegan(0, at);
    frames(3);
    if (c.released) {
        backend().touchEnded(0, at);
        frames(3);  // the release animation is half way
        ASSERT_EQ(m_fired[0], 0);
    }
    ASSERT_TRUE(ButtonListenerAction::isAnyButtonHeld());
    if (c.stop == StuckPress::Stop::StopAllActions) {
        first->stopAllActions();
    } else {
        first->removeFromParent();  // the screen closed under the finger
    }
    frames(1);
    // Of the four cases only one keeps the hold: the finger is still down and just the animation
    // was stopped. A started release that is stopped, or a button taken off the screen, has to
    // free it within one frame.
    if (!c.released && c.stop == StuckPress::Stop::StopAllActions) {
        // still under the finger: the press can complete and must
        EXPECT_TRUE(ButtonListenerAction::isAnyButtonHeld());
        backend().touchEnded(0, at);
        seconds(0.3f);
        EXPECT_EQ(m_fired[0], 1);
    } else {
        EXPECT_FALSE(ButtonListenerAction::isAnyButtonHeld()) << "the press can no longer complete";
        // The finger is lifted late, over a button that has already gone; this must not bring the
        // cut-off press back to life.
        if (!c.released) backend().touchEnded(0, at);
        seconds(0.3f);
        EXPECT_EQ(m_fired[0], 0) << "a press that was cut off fires nothing";
    }
    backend().tap(1, centre(1));
    seconds(0.3f);
    EXPECT_EQ(m_fired[1], 1) << "the other button reacts";
    if (c.stop == StuckPress::Stop::StopAllActions) {
        // and the first works again on its own next press
        backend().tap(0, at);
        seconds(0.3f);
        // With a release cut off, the first press counted 0 and this tap makes 1; with a press
        // that was completed, it counted 1 and this tap makes 2.
        EXPECT_EQ(m_fired[0], c.released ? 1 : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ButtonStuckPressTest,
    ::testing::Values(StuckPress{"ReleaseStoppedMidway", true, StuckPress::Stop::StopAllActions},
                      StuckPress{"ScreenClosedMidRelease", true, StuckPress::Stop::ScreenClosed},
                      StuckPress{"ScreenClosedMidPress", false, StuckPress::Stop::ScreenClosed},
                      StuckPress{"PressAnimationStoppedStillCompletes", false, StuckPress::Stop::StopAllActions}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
