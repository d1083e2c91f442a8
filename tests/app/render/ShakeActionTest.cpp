/*
 * Checks that a shake moves a node by random offsets that grow with progress and then puts it back
 * exactly where it stood. Some tests let the engine step the action frame by frame, to cover the
 * ways it can end or be replaced; others call startWithTarget(), update() and stop() by hand, so
 * that the progress values are exact. The latter seed the global drand48 generator first, because
 * the offsets are drawn from it and the expected numbers depend on the order of the draws.
 */
#include "app/ShakeAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"
#include "app/render/RenderHelpersFixture.h"

namespace {

using engine::Vec2;

class ShakeActionTest : public renderhelperstest::RenderHelpersTest {
protected:
    engine::Node* addNode(const Vec2& at) {
        engine::Node* node = engine::Node::create();
        node->setPosition(at);
        scene()->addChild(node);
        return node;
    }
};

// Every way a shake can end puts the target back exactly where it started.
TEST_F(ShakeActionTest, EndsAtTheExactStartPosition) {
    struct Case {
        const char* how;
        int frames;       // frames run before the check
        bool stopEarly;   // stop the action by hand after those frames
        bool inSequence;  // run as the first part of a sequence (the callers' way)
    };
    const Case cases[] = {
        {"runs to its end", 40, false, false},
        {"stopped early", 7, true, false},
        {"stopped before its first step", 0, true, false},
        {"inside a sequence", 40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Both numbers are exact in binary floating point, and the checks below allow no
        // tolerance: a node brought back by subtracting offsets could miss by a rounding error.
        const Vec2 start(123.25f, 456.5f);
        engine::Node* node = addNode(start);
        ShakeAction* shake = ShakeAction::createWithStrength(0.5f, 10, 8);
        ASSERT_NE(shake, nullptr);
        // Points at whatever the node itself runs, the shake or the sequence around it, because
        // stopAction() needs that outer action.
        engine::Action* running = shake;
        if (c.inSequence) running = engine::Sequence::create(shake, engine::DelayTime::create(0.2f));
        node->runAction(running);
        stepFrames(c.frames);
        if (c.stopEarly) node->stopAction(running);
        if (!c.stopEarly) {
            // The 40 frames have to outlast the 0.5 s shake but not the 0.7 s sequence, which
            // still counts as one action during its delay. That holds for a frame length from 12.5
            // ms up to just under 17.5 ms.
            EXPECT_EQ(node->getNumberOfRunningActions(), c.inSequence ? 1u : 0u);
        }
        EXPECT_EQ(node->getPositionX(), start.x);
        EXPECT_EQ(node->getPositionY(), start.y);
        node->removeFromParent();
    }
}

TEST_F(ShakeActionTest, ShakesRunOnANodeOneAtATimeAndNeverWalkIt) {
    const Vec2 home(200.5f, 300.25f);
    engine::Node* node = addNode(home);
    for (int i = 0; i < 50; ++i) {
        // Each call interrupts the previous shake while the node is displaced. If the new shake
        // took that displaced position as its home, the errors would add up over the 50 rounds.
        ShakeAction::runOn(node, 0.5f, 10, 8);
        stepFrames(3);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    }
    stepFrames(40);
    EXPECT_EQ(node->getPosition(), home);
    EXPECT_EQ(ShakeAction::runOn(nullptr, 0.5f, 1, 1), nullptr);
}

TEST_F(ShakeActionTest, MovesWhileItRuns) {
    engine::Node* node = addNode(Vec2(100, 100));
    node->runAction(ShakeAction::create(1.f, 10));
    bool moved = false;
    for (int i = 0; i < 30 && !moved; ++i) {
        stepFrames(1);
        // Offsets are scaled by progress and so are tiny in the first frames; the loop gives the
        // shake up to 30 frames to show a movement.
        moved = !(node->getPosition() == Vec2(100, 100));
    }
    EXPECT_TRUE(moved);
}

// The offset at progress t is (r * 2 * s - s) * t for the next two numbers of
// the seeded generator, x first: a seeded run repeats exactly.
TEST_F(ShakeActionTest, OffsetFollowsTheSeededDrawsAndProgress) {
    engine::Node* node = addNode(Vec2(50, 60));
    ShakeAction* shake = ShakeAction::createWithStrength(1.f, 10, 4);
    const std::vector<float> progress = {0.f, 0.1f, 0.25f, 0.5f, 0.75f, 1.f};

    // Seeded before the start, so the match below also requires that startWithTarget() draws no
    // numbers itself.
    srand48(1234);
    shake->startWithTarget(node);
    std::vector<Vec2> seen;
    for (float t : progress) {
        shake->update(t);
        seen.push_back(node->getPosition());
    }
    shake->stop();

    srand48(1234);
    for (size_t i = 0; i < progress.size(); ++i) {
        SCOPED_TRACE(progress[i]);
        // Dividing by 2^31 maps a draw to the range from 0 up to, but not including, 1. For
        // example r1 = 0.75 at progress 0.5 gives (15 - 10) * 0.5 = 2.5, so x is 52.5. The pair is
        // drawn at progress 0 as well, where the offset is zero.
        double r1 = double(lrand48()) / 2147483648.0;
        double r2 = double(lrand48()) / 2147483648.0;
        EXPECT_NEAR(seen[i].x, 50 + (r1 * 20 - 10) * progress[i], 1e-4);
        EXPECT_NEAR(seen[i].y, 60 + (r2 * 8 - 4) * progress[i], 1e-4);
    }
    EXPECT_EQ(node->getPosition(), Vec2(50, 60));
}

// No movement at the start, at most strength x t on the way, close to the
// full strength at the end; a still axis stays still.
TEST_F(ShakeActionTest, AmplitudeGrowsWithProgressAndAZeroAxisStaysStill) {
    struct Case {
        float strengthX, strengthY;
    };
    for (const Case& c : {Case{10, 8}, Case{10, 0}, Case{0, 6}}) {
        SCOPED_TRACE(testing::Message() << c.strengthX << " x " << c.strengthY);
        engine::Node* node = addNode(Vec2(0, 0));
        ShakeAction* shake = ShakeAction::createWithStrength(1.f, c.strengthX, c.strengthY);
        // With a fixed seed the lower bound below cannot fail by chance from one run to the next.
        srand48(99);
        shake->startWithTarget(node);
        for (float t : {0.f, 0.2f, 1.f}) {
            float maxX = 0, maxY = 0;
            for (int i = 0; i < 400; ++i) {
                // Progress stays the same while the offset is drawn anew. It must be applied to
                // the start position, not the last one, or the sum would soon pass the bound: at
                // strength 10 and progress 0.2 that is 2, and the largest draw must reach 1.8.
                shake->update(t);
                maxX = std::max(maxX, std::fabs(node->getPositionX()));
                maxY = std::max(maxY, std::fabs(node->getPositionY()));
            }
            EXPECT_LE(maxX, c.strengthX * t + 1e-4f);
            EXPECT_LE(maxY, c.strengthY * t + 1e-4f);
            // 400 draws come within 10 % of the bound
            EXPECT_GE(maxX, c.strengthX * t * 0.9f);
            EXPECT_GE(maxY, c.strengthY * t * 0.9f);
        }
        shake->stop();
    }
}

TEST_F(ShakeActionTest, CloneKeepsDurationAndStrengthsAndThereIsNoReverse) {
    ShakeAction* shake = ShakeAction::createWithStrength(0.15f, 10, 0);
    ShakeAction* copy = shake->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.15f);
    EXPECT_EQ(copy->getStrengthX(), 10.f);
    EXPECT_EQ(copy->getStrengthY(), 0.f);
    EXPECT_EQ(shake->reverse(), nullptr);

    // The form with a single strength uses it for both axes.
    ShakeAction* even = ShakeAction::create(0.2f, 8);
    EXPECT_EQ(even->getStrengthX(), 8.f);
    EXPECT_EQ(even->getStrengthY(), 8.f);
}

}  // namespace
