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
        AppTest::SetUp();
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        for (int i = 0; i < 2; ++i) {
            ui::Button* b = ui::Button::create("res/BeginScene/begin_bt.png");
            b->setPosition(Vec2(200.f + 320.f * i, 600));
            scene->addChild(b);
            ButtonListenerAction(b, [this, i] { ++m_fired[i]; }, "music/button_click.mp3");
            m_buttons[i] = b;
        }
        frames(1);
    }
    Vec2 centre(int i) const { return m_buttons[i]->getPosition(); }
    int m_fired[2] = {0, 0};
    ui::Button* m_buttons[2] = {nullptr, nullptr};
};

TEST_F(ButtonListenerActionTest, PressShrinksReleaseRestoresThenFires) {
    backend().touchBegan(0, centre(0));
    seconds(0.25f);
    EXPECT_NEAR(m_buttons[0]->getScale(), 0.8f, 1e-3);
    backend().touchEnded(0, centre(0));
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

}  // namespace
}  // namespace apptest
