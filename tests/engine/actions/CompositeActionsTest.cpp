// Sequences, spawns and repeats: exact hand-over of time between parts and
// instant parts that run exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Records what ran in which frame (1 = the first frame after runAction).
class CompositeActionsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    // The counter goes up before the step, so a callback in the first frame logs 1. Tests must
    // advance through this helper, since a direct stepFrames would leave the logged numbers
    // behind.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) {
            ++m_frame;
            stepFrames(1, dt);
        }
    }
    // The name is captured by value because the callback runs long after the argument is gone,
    // while m_frame is read only when the callback fires.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { m_log.push_back(name + "@" + std::to_string(m_frame)); });
    }
    std::vector<std::string> m_log;
    int m_frame = 0;
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(CompositeActionsTest, CallbacksRunInOrderAtTheirMoments) {
    m_node->runAction(Sequence::create(mark("a"), MoveBy::create(0.25f, Vec2(10, 0)), mark("b"),
                                       DelayTime::create(0.5f), mark("c"), mark("d"), nullptr));
    // At 60 frames a second the move takes 15 frames and the delay 30, so b is due at frame 15 and
    // c and d together at 45.
    frames(14);
    EXPECT_EQ(m_log, (Log{"a@1"}));
    frames(1);
    EXPECT_EQ(m_log, (Log{"a@1", "b@15"}));
    frames(29);
    EXPECT_EQ(m_log.size(), 2u);
    frames(1);
    EXPECT_EQ(m_log, (Log{"a@1", "b@15", "c@45", "d@45"}));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    // Extra frames show that a finished sequence does not fire its callbacks again.
    frames(10);
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(CompositeActionsTest, InstantsBetweenZeroLengthPartsRunOnceEach) {
    m_node->runAction(Sequence::create(mark("a"), DelayTime::create(0), mark("b"), MoveBy::create(0, Vec2(5, 0)),
                                       mark("c"), Sequence::create(mark("d"), mark("e")), mark("f")));
    // With no part taking any time, the whole chain, nested sequence included, has to finish in
    // the first frame and in list order.
    frames(1);
    EXPECT_EQ(m_log, (Log{"a@1", "b@1", "c@1", "d@1", "e@1", "f@1"}));
    EXPECT_EQ(m_node->getPositionX(), 5.f);
    frames(3);
    EXPECT_EQ(m_log.size(), 6u);
}

TEST_F(CompositeActionsTest, APartEndingMidFrameHandsTheRestToTheNext) {
    // 0.1 s frames against 0.25 s parts: the first part ends half way through
    // frame 3, the second gets the other 0.05 s in the same frame
    m_node->setPosition(0, 0);
    m_node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100))));
    frames(3, 0.1f);
    EXPECT_NEAR(m_node->getPositionX(), 100, 1e-3f);
    // The 0.05 s handed over is a fifth of the second part's 0.25 s, hence 20 of 100.
    EXPECT_NEAR(m_node->getPositionY(), 20, 1e-3f);
    frames(2, 0.1f);
    EXPECT_NEAR(m_node->getPositionY(), 100, 1e-3f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, OneLongFrameRunsAWholeSequence) {
    m_node->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), mark("a"), MoveBy::create(0.3f, Vec2(0, 10)),
                                       mark("b")));
    // A 2 s frame covers the 0.5 s sequence four times over; the parts still end exactly on their
    // targets and the surplus is dropped.
    frames(1, 2.f);
    EXPECT_EQ(m_node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"a@1", "b@1"}));
}

TEST_F(CompositeActionsTest, ToPartsTakeTheirStartWhenTheirTurnComes) {
    m_node->setPosition(0, 0);
    m_node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveTo::create(0.25f, Vec2(100, 100))));
    // That is 15 frames for the first part and 7 of 15 for the second. Had the MoveTo taken its
    // start when the sequence was launched, at x = 0, x would now be back near 47.
    frames(22);
    // the second part started at x = 100 and only moves up
    EXPECT_NEAR(m_node->getPositionX(), 100, 1e-4f);
    EXPECT_NEAR(m_node->getPositionY(), 100.f * 7 / 15, 1e-3f);
}

TEST_F(CompositeActionsTest, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    m_node->setPosition(0, 0);
    m_node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.25f, Vec2(10, 0)), Sequence::create(DelayTime::create(0.5f), mark("inner")),
                      ScaleTo::create(0.5f, 2), mark("start")),
        mark("after")));
    // Halfway through the spawn the short move is already complete, and the scale is halfway from
    // 1 to 2.
    frames(15);
    EXPECT_EQ(m_node->getPositionX(), 10.f);
    EXPECT_NEAR(m_node->getScale(), 1.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(m_node->getScale(), 2.f);
    // The spawn lasts as long as its longest part, 30 frames, so the callback after it shares that
    // frame with the inner one but comes second.
    EXPECT_EQ(m_log, (Log{"start@1", "inner@30", "after@30"}));
}

TEST_F(CompositeActionsTest, SpawnReverseEndsShortPartsTogetherWithLongOnes) {
    m_node->setPosition(0, 0);
    auto* spawn = Spawn::create(MoveBy::create(0.25f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    m_node->runAction(Sequence::create(spawn, spawn->reverse()));
    // These are 30 frames forward and 15 of the reverse, so y is halfway back from 10.
    frames(45);
    // the reversed short move waits for the first half of the reverse
    EXPECT_NEAR(m_node->getPositionX(), 10, 1e-4f);
    EXPECT_NEAR(m_node->getPositionY(), 5, 1e-3f);
    // The short move uses just these last 15 frames, so both parts reach their start together.
    frames(15);
    EXPECT_NEAR(m_node->getPositionX(), 0, 1e-4f);
    EXPECT_NEAR(m_node->getPositionY(), 0, 1e-4f);
}

TEST_F(CompositeActionsTest, RepeatCarriesLeftoverTimeIntoTheNextLoop) {
    m_node->setPosition(0, 0);
    m_node->runAction(Sequence::create(Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), mark("loop")), 3),
                                       mark("done")));
    frames(4, 0.1f);
    // loop 1 ended at 0.25; 0.15 s of loop 2 are done: 10 + 6
    EXPECT_NEAR(m_node->getPositionX(), 16, 1e-3f);
    frames(4, 0.1f);
    EXPECT_NEAR(m_node->getPositionX(), 30, 1e-3f);
    // The loops end at 0.25, 0.5 and 0.75 s, which fall in frames 3, 5 and 8 of 0.1 s each.
    // Without the carried time every loop would need three whole frames and the last would end at
    // frame 9.
    EXPECT_EQ(m_log, (Log{"loop@3", "loop@5", "loop@8", "done@8"}));
}

TEST_F(CompositeActionsTest, RepeatOfAnInstantRunsItThatManyTimes) {
    m_node->runAction(Repeat::create(mark("x"), 3));
    // A count of 0 finishes without running its action at all.
    m_node->runAction(Repeat::create(mark("never"), 0));
    frames(2);
    // A counted repeat of an instant does all its rounds in one frame, unlike RepeatForever, which
    // does one round per frame.
    EXPECT_EQ(m_log, (Log{"x@1", "x@1", "x@1"}));
}

TEST_F(CompositeActionsTest, RepeatForeverKeepsGoingWithoutDrift) {
    m_node->setPosition(0, 0);
    auto* forever = RepeatForever::create(
        Sequence::create(MoveBy::create(0.25f, Vec2(40, 0)), MoveBy::create(0.25f, Vec2(-40, 0)), mark("lap")));
    m_node->runAction(forever);
    // One lap is 0.5 s or 30 frames, so 1200 frames make 40 laps, and any error per lap would add
    // up here.
    frames(60 * 20);  // 40 laps
    EXPECT_EQ(m_log.size(), 40u);
    EXPECT_EQ(m_log.back(), "lap@1200");
    EXPECT_NEAR(m_node->getPositionX(), 0, 1e-2f);
    frames(15);
    EXPECT_NEAR(m_node->getPositionX(), 40, 1e-2f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    // Lap 41 is only at its turning point, so it is not counted yet.
    EXPECT_EQ(forever->getLoopsDone(), 40u);
    // frames that do not divide the loop still hand over their leftover
    // 0.25 + 0.7 s: lap 41 ends, lap 42 is 0.2 s into its way back
    frames(7, 0.1f);
    // On the way back 0.2 of 0.25 s are done, so 32 of the 40 units are undone and 8 remain.
    EXPECT_NEAR(m_node->getPositionX(), 8, 1e-2f);
}

TEST_F(CompositeActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    // The loop has no length, so repeating it until the frame's time is used up would never end;
    // one round per frame is the rule.
    m_node->runAction(RepeatForever::create(Sequence::create(mark("tick"))));
    frames(3);
    EXPECT_EQ(m_log, (Log{"tick@1", "tick@2", "tick@3"}));
}

TEST_F(CompositeActionsTest, APartThatStopsItsSequenceEndsItThere) {
    // The callback stops the very sequence that is running it, so the sequence must notice this
    // before going on to b and the move.
    m_node->runAction(Sequence::create(mark("a"), CallFunc::create([this] { m_node->stopAllActions(); }), mark("b"),
                                       MoveBy::create(1, Vec2(10, 0))));
    frames(5);
    EXPECT_EQ(m_log, (Log{"a@1"}));
    EXPECT_EQ(m_node->getPositionX(), 0.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, SequenceDrivenThroughAnEaseStillRunsEveryInstantOnce) {
    m_node->setPosition(0, 0);
    // This curve dips below 0 early and passes 1 before its end, so the sequence is driven
    // backwards and beyond its length. Even so, a is not repeated, and b waits for the real end at
    // frame 30.
    m_node->runAction(EaseBackInOut::create(Sequence::create(mark("a"), MoveBy::create(0.5f, Vec2(100, 0)), mark("b"))));
    frames(40);
    EXPECT_EQ(m_log, (Log{"a@1", "b@30"}));
    EXPECT_EQ(m_node->getPositionX(), 100.f);
}

TEST_F(CompositeActionsTest, ClonesRunLikeTheOriginalOnAnotherNode) {
    Node* other = Node::create();
    m_scene->addChild(other);
    auto* seq = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), RotateBy::create(0.25f, 90), mark("x"));
    m_node->runAction(seq);
    // The clone keeps its own progress and target, but its callback writes to the same log, which
    // gives two entries for frame 30.
    other->runAction(seq->clone());
    frames(30);
    EXPECT_EQ(m_node->getPosition(), other->getPosition());
    EXPECT_EQ(other->getRotation(), 90.f);
    EXPECT_EQ(m_log, (Log{"x@30", "x@30"}));
}

TEST_F(CompositeActionsTest, NullsInListsAreSkippedWithALogLine) {
    LogCapture logs;
    auto* seq = Sequence::create(std::vector<FiniteTimeAction*>{nullptr, mark("a"), nullptr});
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getPartCount(), 1u);
    EXPECT_TRUE(logs.contains("Sequence: null action in the list skipped"));
    // A repeat with nothing to repeat gives null, not an empty action, so callers have to check
    // the result.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("RepeatForever: null action"));
    // An empty list, on the other hand, gives a sequence that can be run and is over within the
    // first frame.
    auto* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    m_node->runAction(seq);
    m_node->runAction(empty);
    frames(1);
    EXPECT_EQ(m_log, (Log{"a@1"}));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, ReverseOfASequenceWithAToPartIsNull) {
    LogCapture logs;
    // A MoveTo cannot be reversed, and one such part makes the result null for the whole sequence.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), MoveTo::create(1, Vec2()))->reverse(), nullptr);
    EXPECT_TRUE(logs.contains("Sequence: a part has no reverse"));
    // A callback does have a reverse, so this sequence keeps its full duration of 1 s.
    auto* r = Sequence::create(mark("a"), MoveBy::create(1, Vec2(1, 1)))->reverse();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getDuration(), 1.f);
}

TEST_F(CompositeActionsTest, SpeedScalesTime) {
    m_node->setPosition(0, 0);
    m_node->runAction(Speed::create(MoveBy::create(1, Vec2(100, 0)), 2));
    // At double speed 15 frames count as 0.5 s of the one-second move, which is therefore over
    // after 30 frames.
    frames(15);
    EXPECT_NEAR(m_node->getPositionX(), 50, 1e-3f);
    frames(15);
    EXPECT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

}  // namespace
