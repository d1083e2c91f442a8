// Single-property actions stepped frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Runs single-property actions on a node in a live scene and compares the node's state with
// hand-computed values after a chosen number of frames. The fixture supplies the scene and one
// plain node. A test sets the start state, starts the action and then steps the clock, where 30
// steps make half a second. Midway values get a tolerance because they come from float
// interpolation, while targets that an action must hit are mostly compared exactly. Later tests
// cover what holds across the action kinds: cloning, reversing and bad arguments.
constexpr float kDt = 1.f / 60.f;

// Gives each test a new node already attached to the running scene. Both pointers are plain
// references into the scene graph, so tests never delete them.
class IntervalActionsTest : public testsupport::EngineTest {
protected:
    // The base set-up has to come first because the scene is started on the engine it prepares.
    // The node joins the running scene so that stepping frames also advances its actions.
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

// Checks the axes separately so that a failure shows which one is off. Callers pass 1e-3 where
// several actions or a curve add up more rounding than the default allows.
void expectNear(const Vec2& actual, const Vec2& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Half of the 30 frames gives half the offset: (100 + 30, 200 - 15) = (130, 185).
TEST_F(IntervalActionsTest, MoveByIsExactFrameByFrameAndEndsOnTheDot) {
    m_node->setPosition(100, 200);
    m_node->runAction(MoveBy::create(0.5f, Vec2(60, -30)));
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(130, 185));
    // This makes 29 frames in total, one short of the end, so the action must still be counted as
    // running.
    stepFrames(14);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    // Compared exactly: thirty float steps may leave no rounding error behind, and the action must
    // be gone in the same frame that reaches the end.
    EXPECT_EQ(m_node->getPosition(), Vec2(160, 170));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

// Three relative moves share one position. Halfway x is 30 from the first move plus 15 from the
// jump, and y is 60 from the second move plus a jump height of 0.
TEST_F(IntervalActionsTest, ByMovesStackWithEachOtherAndWithDirectMoves) {
    m_node->setPosition(0, 0);
    m_node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    m_node->runAction(MoveBy::create(1.f, Vec2(0, 120)));
    m_node->runAction(JumpBy::create(1.f, Vec2(30, 0), 50, 2));
    stepFrames(30);
    // halfway, the jump is between its two hops: back on the ground
    expectNear(m_node->getPosition(), Vec2(45, 60), 1e-3f);
    // Relative actions have to build on the node's current position. If they rewrote it from a
    // remembered start, this push would be lost on the next frame. The final x is 60 + 30 + 1000 =
    // 1090.
    m_node->setPosition(m_node->getPosition() + Vec2(1000, 0));  // a push from game code
    stepFrames(30);
    expectNear(m_node->getPosition(), Vec2(1090, 120), 1e-3f);
}

// An absolute move owns its end point. If it only added the remaining third-to-end part of its
// offset after the jump to (500, 500), the node would finish near (567, 567) instead of (100,
// 100).
TEST_F(IntervalActionsTest, ToMovesReachTheirTargetWhateverElseMovesTheNode) {
    m_node->setPosition(0, 0);
    m_node->runAction(MoveTo::create(0.5f, Vec2(100, 100)));
    // A zero offset changes nothing itself, but it puts a second action on the same property while
    // the absolute move runs.
    m_node->runAction(MoveBy::create(0.5f, Vec2(0, 0)));
    stepFrames(10);
    m_node->setPosition(500, 500);
    stepFrames(20);
    EXPECT_EQ(m_node->getPosition(), Vec2(100, 100));
}

// With one hop the peak lies at half time: x is 10 + 50 = 60 and y is 10 + 60 = 70. At the end the
// height is 0 again, so only the target remains.
TEST_F(IntervalActionsTest, JumpRisesToItsHeightMidHop) {
    m_node->setPosition(10, 10);
    m_node->runAction(JumpTo::create(0.5f, Vec2(110, 10), 60, 1));
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(60, 70), 1e-3f);
    stepFrames(15);
    EXPECT_EQ(m_node->getPosition(), Vec2(110, 10));
}

// The three curve points are offsets from where the node stands when the curve starts. The reverse
// therefore has to start from (150, 50) and pass the same midpoint, (100, 125), on its way back.
TEST_F(IntervalActionsTest, BezierFollowsTheCubicAndItsReverseComesBack) {
    BezierConfig c;
    c.controlPoint1 = Vec2(0, 100);
    c.controlPoint2 = Vec2(100, 100);
    c.endPosition = Vec2(100, 0);
    m_node->setPosition(50, 50);
    auto* curve = BezierBy::create(0.5f, c);
    m_node->runAction(Sequence::create(curve, curve->reverse()));
    stepFrames(15);
    // at t = 0.5: 3/8 of each control point plus 1/8 of the end
    expectNear(m_node->getPosition(), Vec2(50 + 50, 50 + 75), 1e-3f);
    // Frame 30 is the seam of the sequence: the curve has reached its end and the reverse has not
    // yet moved the node away.
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(150, 50));
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(100, 125), 1e-3f);
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(50, 50));
}

// Here the points are positions, not offsets. Halfway x is 200/8 + 3 * 200/8 + 3 * 300/8 + 400/8 =
// 262.5. Read as offsets, the end would come out at (600, 400).
TEST_F(IntervalActionsTest, BezierToUsesParentCoordinates) {
    BezierConfig c;
    c.controlPoint1 = Vec2(200, 300);
    c.controlPoint2 = Vec2(300, 300);
    c.endPosition = Vec2(400, 200);
    m_node->setPosition(200, 200);
    m_node->runAction(BezierTo::create(0.5f, c));
    stepFrames(15);
    expectNear(m_node->getPosition(), Vec2(262.5f, 275));
    stepFrames(15);
    EXPECT_EQ(m_node->getPosition(), Vec2(400, 200));
}

// ScaleBy multiplies the current scale per axis, so (2, 1) times (0.5, 3) ends at (1, 3), with
// (1.5, 2) halfway. ScaleTo then starts from that result.
TEST_F(IntervalActionsTest, ScaleActionsKeepXAndYApart) {
    m_node->setScale(2, 1);
    m_node->runAction(ScaleBy::create(0.5f, 0.5f, 3));
    stepFrames(15);
    EXPECT_NEAR(m_node->getScaleX(), 1.5f, 1e-4f);
    EXPECT_NEAR(m_node->getScaleY(), 2.f, 1e-4f);
    stepFrames(15);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 3.f);
    m_node->runAction(ScaleTo::create(0.25f, 1.2f, 0.8f));
    stepFrames(15);
    // Exact, because the end value is the target itself and not a product that may be rounded.
    EXPECT_EQ(m_node->getScaleX(), 1.2f);
    EXPECT_EQ(m_node->getScaleY(), 0.8f);
}

// All angles are in degrees. The halfway value is the raw reading after 15 of 30 frames and may
// lie outside 0 to 360.
struct RotateCase {
    float start, target, halfway;
};

// Adds the parameter to the shared fixture, so every case runs as its own test with a fresh node.
class RotateToTest : public IntervalActionsTest, public ::testing::WithParamInterface<RotateCase> {};

// The turn covers at most half a circle, yet the end must read as the target given, not as an
// equal angle. Going from 350 to 10 passes 360, and the final reading is 10, not 370.
TEST_P(RotateToTest, TakesTheShortWayAndEndsOnTheTarget) {
    const RotateCase& c = GetParam();
    m_node->setRotation(c.start);
    m_node->runAction(RotateTo::create(0.5f, c.target));
    stepFrames(15);
    EXPECT_NEAR(m_node->getRotation(), c.halfway, 1e-3f);
    stepFrames(15);
    EXPECT_EQ(m_node->getRotation(), c.target);
}

// From 10 to 350 the difference of 340 becomes -20, so halfway is 0. From 720 to 90 the full turns
// drop out, leaving +90 and a halfway of 765. From -90 to 180 the 270 becomes -90, giving -135.
INSTANTIATE_TEST_SUITE_P(Angles, RotateToTest,
                         ::testing::Values(RotateCase{0, 90, 45}, RotateCase{350, 10, 360}, RotateCase{10, 350, 0},
                                           RotateCase{0, -170, -85}, RotateCase{720, 90, 765},
                                           RotateCase{-90, 180, -135}));

// Nothing wraps the result: 30 - 90 stays -60 and does not become 300.
TEST_F(IntervalActionsTest, RotateByTurnsClockwiseByTheAngle) {
    m_node->setRotation(30);
    m_node->runAction(RotateBy::create(0.5f, -90));
    stepFrames(30);
    EXPECT_NEAR(m_node->getRotation(), -60, 1e-4f);
}

// Opacity and colour run side by side. Halfway opacity is (255 + 55) / 2 = 155. The expected
// colour needs a node that starts out white: green is (255 + 5) / 2 = 130 and blue (255 + 55) / 2
// = 155.
TEST_F(IntervalActionsTest, FadesAndTintsGoThroughTheNodesOpacityAndColour) {
    Node* child = Node::create();
    m_node->addChild(child);
    m_node->setOpacity(255);
    m_node->runAction(FadeTo::create(0.5f, 55));
    m_node->runAction(TintTo::create(0.5f, Color3B(255, 5, 55)));
    stepFrames(15);
    EXPECT_EQ(m_node->getOpacity(), 155);
    EXPECT_EQ(m_node->getColor(), Color3B(255, 130, 155));
    stepFrames(15);
    EXPECT_EQ(m_node->getOpacity(), 55);
    EXPECT_EQ(child->getDisplayedOpacity(), 55);  // cascades
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 5, 55));

    m_node->runAction(FadeIn::create(0.25f));
    // Starting from (255, 5, 55), red falls to 155 and green would reach 305, which a colour byte
    // cannot hold.
    m_node->runAction(TintBy::create(0.25f, -100, 300, 0));
    stepFrames(15);
    EXPECT_EQ(m_node->getOpacity(), 255);
    EXPECT_EQ(m_node->getColor(), Color3B(155, 255, 55));  // clamped at 255
    m_node->runAction(FadeOut::create(0.25f));
    stepFrames(15);
    EXPECT_EQ(m_node->getOpacity(), 0);
}

// Two blinks in a second take 30 frames each, hidden for the first 15 and shown for the next 15.
TEST_F(IntervalActionsTest, BlinkTogglesAndRestoresVisibility) {
    m_node->runAction(Blink::create(1.f, 2));
    std::vector<bool> seen;
    // Visibility is sampled after every frame, so seen[i] holds the state after frame i + 1.
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        seen.push_back(m_node->isVisible());
    }
    EXPECT_FALSE(seen[5]);   // first half of the first blink
    EXPECT_TRUE(seen[20]);   // second half
    EXPECT_FALSE(seen[35]);
    EXPECT_TRUE(m_node->isVisible());

    // Starting hidden tells restoring apart from simply showing. Four blinks last 15 frames each,
    // so frame 12 falls in a visible half, and only a restore on stop can make the node hidden
    // again.
    m_node->setVisible(false);
    auto* blink = m_node->runAction(Blink::create(1.f, 4));
    stepFrames(12);
    m_node->stopAction(blink);
    EXPECT_FALSE(m_node->isVisible());
}

// A By action can be reversed from its own arguments. A To action cannot, since its way back
// depends on a start it does not know before it runs, so it returns null.
TEST_F(IntervalActionsTest, ReversesAndClonesMatchTheirOriginals) {
    struct Case {
        const char* name;
        FiniteTimeAction* action;
        bool hasReverse;
    };
    BezierConfig c{Vec2(10, 0), Vec2(0, 10), Vec2(10, 10)};
    const Case cases[] = {
        {"MoveBy", MoveBy::create(1, Vec2(1, 2)), true},
        {"MoveTo", MoveTo::create(1, Vec2(1, 2)), false},
        {"ScaleBy", ScaleBy::create(1, 2), true},
        {"ScaleTo", ScaleTo::create(1, 2), false},
        {"RotateBy", RotateBy::create(1, 20), true},
        {"RotateTo", RotateTo::create(1, 20), false},
        {"FadeIn", FadeIn::create(1), true},
        {"FadeOut", FadeOut::create(1), true},
        {"FadeTo", FadeTo::create(1, 20), false},
        {"TintBy", TintBy::create(1, 1, 2, 3), true},
        {"TintTo", TintTo::create(1, Color3B::RED), false},
        {"JumpBy", JumpBy::create(1, Vec2(1, 0), 5, 2), true},
        {"JumpTo", JumpTo::create(1, Vec2(1, 0), 5, 2), false},
        {"BezierBy", BezierBy::create(1, c), true},
        {"BezierTo", BezierTo::create(1, c), false},
        {"DelayTime", DelayTime::create(1), true},
        {"Blink", Blink::create(1, 3), true},
    };
    for (const Case& k : cases) {
        // Names the table row in any failure below, which otherwise would point to the same line
        // for all rows.
        SCOPED_TRACE(k.name);
        FiniteTimeAction* copy = k.action->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, k.action);
        EXPECT_EQ(copy->getDuration(), k.action->getDuration());
        FiniteTimeAction* r = k.action->reverse();
        EXPECT_EQ(r != nullptr, k.hasReverse);
        if (r) {
            EXPECT_EQ(r->getDuration(), k.action->getDuration());
        }
    }
}

// Plays five relative changes together and then their reverses. After the first half the node is
// at (55, 35) with scale 6, rotation 115 and colour (150, 50, 100). No colour channel reaches a
// limit, where clamping would lose part of the change.
TEST_F(IntervalActionsTest, ReverseOfAByActionUndoesIt) {
    m_node->setPosition(10, 10);
    m_node->setScale(2);
    m_node->setRotation(15);
    m_node->setColor(Color3B(100, 100, 100));
    auto* all = Spawn::create(MoveBy::create(0.5f, Vec2(40, 20)), ScaleBy::create(0.5f, 3),
                              RotateBy::create(0.5f, 100), TintBy::create(0.5f, 50, -50, 0),
                              JumpBy::create(0.5f, Vec2(5, 5), 30, 3));
    m_node->runAction(Sequence::create(all, all->reverse()));
    stepFrames(60);
    expectNear(m_node->getPosition(), Vec2(10, 10));
    EXPECT_NEAR(m_node->getScale(), 2.f, 1e-4f);
    EXPECT_NEAR(m_node->getRotation(), 15.f, 1e-3f);
    EXPECT_EQ(m_node->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

// The log capture has to exist before the first create call, because the messages are written
// while the actions are built.
TEST_F(IntervalActionsTest, BadArgumentsAreLoggedAndMadeSafe) {
    LogCapture logs;
    auto* jump = JumpBy::create(0.5f, Vec2(10, 0), 10, 0);
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(logs.contains("JumpBy: 0 jumps"));
    auto* blink = Blink::create(0.5f, -3);
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(logs.contains("Blink: -3 blinks"));
    // Undoing a scale means dividing by its factor, which a factor of 0 does not allow, so there
    // is no reverse.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_TRUE(logs.contains("ScaleBy: a factor of 0"));
    auto* negative = MoveBy::create(-1, Vec2(5, 5));
    // A negative duration becomes zero, and the action still applies its whole offset when run.
    EXPECT_EQ(negative->getDuration(), 0.f);
    m_node->setPosition(0, 0);
    m_node->runAction(negative);
    m_node->runAction(jump);
    stepFrames(30);
    // The instant move gives (5, 5) and the corrected jump adds (10, 0), so both actions remain
    // usable.
    EXPECT_EQ(m_node->getPosition(), Vec2(15, 5));
}

}  // namespace
