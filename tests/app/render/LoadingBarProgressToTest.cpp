/*
 * Runs progress fills on a loading bar in fixed time steps and compares the percentage with values
 * worked out by hand. A fill takes its starting percentage from the bar it runs on, not from its
 * creation, so the tests set the bar first and then run the action. Replacing a running fill,
 * copying one and running one on a plain node are covered too.
 */
#include "app/LoadingBarProgressTo.h"

#include <gtest/gtest.h>

#include "engine/actions/EaseActions.h"
#include "engine/base/Log.h"
#include "engine/ui/LoadingBar.h"
#include "app/render/RenderHelpersFixture.h"

namespace {

constexpr int kProgressTag = 101;  // the battle's progress bar action

class LoadingBarProgressToTest : public renderhelperstest::RenderHelpersTest {
protected:
    engine::ui::LoadingBar* addBar(float percent) {
        engine::ui::LoadingBar* bar = engine::ui::LoadingBar::create();
        bar->setPercent(percent);
        scene()->addChild(bar);
        return bar;
    }
};

TEST_F(LoadingBarProgressToTest, FillsLinearlyToTheTarget) {
    engine::ui::LoadingBar* bar = addBar(20);
    bar->runAction(LoadingBarProgressTo::create(1.f, 70));
    const float expected[] = {30, 40, 50, 60, 70};  // every 0.2 s
    for (float e : expected) {
        // Two frames of 0.1 s cover a fifth of the duration, and a fifth of the way from 20 to 70
        // is 10 points.
        stepFrames(2, 0.1f);
        EXPECT_NEAR(bar->getPercent(), e, 1e-3);
    }
    stepFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 70);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}

// The battle stops the running fill (tag 101) and starts a new one: the new
// one begins where the bar stands, not where the old one started or aimed.
TEST_F(LoadingBarProgressToTest, AFillStartedDuringAnotherStartsWhereTheBarStands) {
    engine::ui::LoadingBar* bar = addBar(0);
    engine::Action* first = LoadingBarProgressTo::create(1.f, 100);
    first->setTag(kProgressTag);
    bar->runAction(first);
    // After 0.4 s of a linear fill to 100 the bar stands near 40, well apart from both the old
    // start and the old aim.
    stepFrames(4, 0.1f);
    const float standing = bar->getPercent();
    ASSERT_GT(standing, 10.f);
    ASSERT_LT(standing, 90.f);

    bar->stopActionByTag(kProgressTag);
    engine::Action* second = engine::EaseSineIn::create(LoadingBarProgressTo::create(1.f, 50));
    // The tag goes on the easing wrapper, since that is the action the bar runs.
    second->setTag(kProgressTag);
    bar->runAction(second);
    // One millisecond starts the new fill but hardly moves it, so the bar still shows the value it
    // began from.
    stepFrames(1, 0.001f);
    EXPECT_NEAR(bar->getPercent(), standing, 0.1);
    stepFrames(20, 0.1f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
}

TEST_F(LoadingBarProgressToTest, CloneAimsTheSameAndThereIsNoReverse) {
    LoadingBarProgressTo* fill = LoadingBarProgressTo::create(0.75f, 42);
    LoadingBarProgressTo* copy = fill->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.75f);
    EXPECT_FLOAT_EQ(copy->getTargetPercent(), 42);
    EXPECT_EQ(fill->reverse(), nullptr);

    // the copy starts afresh from the bar it runs on
    engine::ui::LoadingBar* bar = addBar(80);
    // This fill runs downwards, from 80 to 42; ten frames make 1 s, past the 0.75 s duration.
    bar->runAction(copy);
    stepFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 42);
}

TEST_F(LoadingBarProgressToTest, OnANodeThatIsNoBarItLogsAndDoesNothing) {
    engine::LogCapture log;
    engine::Node* node = engine::Node::create();
    scene()->addChild(node);
    node->runAction(LoadingBarProgressTo::create(0.5f, 60));
    stepFrames(40, 0.1f);
    EXPECT_TRUE(log.contains("LoadingBarProgressTo: the target is not a loading bar"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
