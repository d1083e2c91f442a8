// Movements on the engine clock: events, their timing, interpolation, and
// what callbacks may do mid-step.
#include <gtest/gtest.h>

#include "ArmatureFixture.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Records every event with the frame (update count) it came in.
class AnimationFixture : public armaturetest::ArmatureFixture {
protected:
    // The text is built to be compared whole, so tests look events up by exact string. A frame
    // event keeps the frame it was set on, not the one the animation had reached.
    struct Event {
        int update;
        std::string what;  // "START attack", "COMPLETE attack", "frame arm shoot 15"
    };

    // The base set-up has to make the "hero" data available before the armature is created, and
    // the scene has to run before the armature is added. Both callbacks stay in place for the
    // whole test unless a test replaces them.
    void SetUp() override {
        ArmatureFixture::SetUp();
        runEmptyScene();
        armature = Armature::create("hero");
        // A fatal failure here ends the set-up before the null pointer is used, and GoogleTest
        // then skips the test body.
        ASSERT_NE(armature, nullptr);
        director()->getRunningScene()->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature* a, MovementEventType type, const std::string& id) {
                EXPECT_EQ(a, armature);
                // Indexed by the numeric value of the event type, so the order must match the
                // enum.
                static const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
                events.push_back({updates, std::string(names[int(type)]) + " " + id});
                // The event is recorded before the hook runs, so it is kept even when the hook
                // starts another movement.
                if (onMovement) onMovement(type, id);
            });
        armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& name, int origin, int current) {
                events.push_back({updates, "frame " + bone->getName() + " " + name + " " + std::to_string(origin)});
                lastCurrentFrame = current;
            });
    }
    // Counts before stepping, so events from the first frame are marked 1. Frames go one at a time
    // because a single call for n frames would give all their events the same number.
    void step(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) {
            ++updates;
            stepFrames(1, dt);
        }
    }
    // Returns the first match only, or -1 when there is none. A test that plays a movement again
    // must clear the events and reset the counter first.
    int updateOf(const std::string& what) const {
        for (const Event& e : events)
            if (e.what == what) return e.update;
        return -1;
    }
    int countOf(const std::string& what) const {
        int n = 0;
        for (const Event& e : events) n += e.what == what;
        return n;
    }

    Armature* armature = nullptr;
    std::vector<Event> events;
    // Optional hook that lets a test act from inside a movement event; empty unless a test sets
    // it.
    std::function<void(MovementEventType, const std::string&)> onMovement;
    int updates = 0;
    // Stays -1 until a frame event arrives.
    int lastCurrentFrame = -1;
};

}  // namespace

// The number of updates is 0.5 s divided by the step: 30 at 1/60, 15 at 1/30, 5 at 0.1 and 1 at
// 0.5. The start event comes with the first update and not from play itself, and that update
// already counts its full time.
TEST_F(AnimationFixture, OnceMovementCompletesAfterExactlyItsFramesOverFps) {
    // attack: 30 frames at 60 fps = 0.5 s, whatever the step
    struct Case {
        float dt;
        int completeUpdate;
    };
    for (Case c : {Case{1.f / 60, 30}, Case{1.f / 30, 15}, Case{0.1f, 5}, Case{0.5f, 1}}) {
        events.clear();
        updates = 0;
        armature->getAnimation()->play("attack");
        EXPECT_TRUE(armature->getAnimation()->isPlaying());
        // Stops one update short of the end. For the 0.5 s step this runs no update at all.
        step(c.completeUpdate - 1, c.dt);
        EXPECT_EQ(updateOf("COMPLETE attack"), -1) << "dt " << c.dt;
        EXPECT_TRUE(armature->getAnimation()->isPlaying());
        step(1, c.dt);
        EXPECT_EQ(updateOf("START attack"), 1) << "dt " << c.dt;
        EXPECT_EQ(updateOf("COMPLETE attack"), c.completeUpdate) << "dt " << c.dt;
        EXPECT_FALSE(armature->getAnimation()->isPlaying());
        EXPECT_TRUE(armature->getAnimation()->isComplete());
        // Further updates after the end must not report completion again.
        step(10, c.dt);
        EXPECT_EQ(countOf("COMPLETE attack"), 1) << "completes once";
    }
}

// Two seconds cover 120 frames of a 30-frame movement. Events on frames passed over within the
// step are still delivered, in frame order and before the completion.
TEST_F(AnimationFixture, FrameEventsFireOnceWithTheirBoneEvenInOneLongStep) {
    armature->getAnimation()->play("attack");
    step(1, 2.f);  // far past the end
    // Fatal, because the lines below index the first four entries.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].what, "START attack");
    EXPECT_EQ(events[1].what, "frame arm shoot 15");
    EXPECT_EQ(events[2].what, "frame weapon flash 20");
    EXPECT_EQ(events[3].what, "COMPLETE attack");
}

// At 60 fps one update is one frame, so frame 15 falls exactly in update 15, neither earlier nor
// later.
TEST_F(AnimationFixture, FrameEventFiresInTheUpdateThatReachesItsFrame) {
    armature->getAnimation()->play("attack");
    step(14);
    EXPECT_EQ(countOf("frame arm shoot 15"), 0);
    step(1);
    EXPECT_EQ(updateOf("frame arm shoot 15"), 15);
    EXPECT_EQ(lastCurrentFrame, 15);
    // Carries on to update 35, past the end at 30, to show that the event does not repeat.
    step(20);
    EXPECT_EQ(countOf("frame arm shoot 15"), 1);
    EXPECT_EQ(updateOf("frame weapon flash 20"), 20);
}

TEST_F(AnimationFixture, LoopingMovementReportsEachLoopAndRefiresItsEvents) {
    // idle: 20 frames at 20 fps loops every second; "blink" at frame 5
    armature->getAnimation()->play("idle");
    // 180 updates are three seconds. The third loop ends exactly on the last update and must be
    // counted. Frame 5 at 20 fps is 0.25 s, which is update 15.
    step(180);
    EXPECT_EQ(countOf("LOOP_COMPLETE idle"), 3);
    EXPECT_EQ(updateOf("LOOP_COMPLETE idle"), 60);
    EXPECT_EQ(countOf("frame arm blink 5"), 3);
    EXPECT_EQ(updateOf("frame arm blink 5"), 15);
    EXPECT_EQ(countOf("COMPLETE idle"), 0);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());

    // the same three seconds in one step
    events.clear();
    // Playing the movement that is already running starts it over from its first frame.
    armature->getAnimation()->play("idle");
    // Each loop passed within the step has to report its own end and fire its frame event again,
    // not just the last one.
    step(1, 3.f);
    EXPECT_EQ(countOf("LOOP_COMPLETE idle"), 3);
    EXPECT_EQ(countOf("frame arm blink 5"), 3);
}

// The third argument decides over the exported flag: 0 plays the looping "idle" once, and 1 loops
// "attack", which otherwise ends.
TEST_F(AnimationFixture, LoopArgumentOverridesTheMovementsOwnFlag) {
    armature->getAnimation()->play("idle", -1, 0);
    step(60);
    EXPECT_EQ(updateOf("COMPLETE idle"), 60);
    EXPECT_EQ(countOf("LOOP_COMPLETE idle"), 0);

    events.clear();
    updates = 0;
    armature->getAnimation()->play("attack", -1, 1);
    // Loops of 30 frames end at updates 30 and 60, so the count is 2.
    step(61);
    EXPECT_EQ(countOf("LOOP_COMPLETE attack"), 2);
    EXPECT_EQ(countOf("COMPLETE attack"), 0);
}

// The switch comes at update 10, before frame 15 of "attack". The new name is reported at once,
// but its start event waits for the next update, 11.
TEST_F(AnimationFixture, PlayingAnotherMovementMidwayDropsTheFirst) {
    armature->getAnimation()->play("attack");
    step(10);
    armature->getAnimation()->play("idle");
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle");
    // Runs well past updates 15 and 30, where leftovers of the dropped movement would show up.
    step(60);
    EXPECT_EQ(countOf("COMPLETE attack"), 0);
    EXPECT_EQ(countOf("frame arm shoot 15"), 0);
    EXPECT_EQ(updateOf("START idle"), 11);
    // arm's rotation went back to rest: idle does not rotate it
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getRotation(), 0);
}

// A movement started from the completion event begins in the following update, which is why START
// comes at 31 and not at 30.
TEST_F(AnimationFixture, CallbackMayChainAMovementOrRemoveTheArmature) {
    onMovement = [this](MovementEventType type, const std::string& id) {
        if (type == MovementEventType::COMPLETE && id == "attack") armature->getAnimation()->play("idle");
    };
    armature->getAnimation()->play("attack");
    step(31);
    EXPECT_EQ(updateOf("COMPLETE attack"), 30);
    EXPECT_EQ(updateOf("START idle"), 31);

    // removal from inside a frame event must not touch freed memory
    armature->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string&, int, int) {
        armature->removeFromParent();
        armature = nullptr;
    });
    // The removal happens on frame 15, so the remaining five steps run with the armature gone.
    armature->getAnimation()->play("attack");
    step(20);
    // The pointer is cleared only inside the callback, so this also proves that the callback ran.
    EXPECT_EQ(armature, nullptr);
}

// Bone rotation and position read here include the parents, not just the bone's own offset. The
// weapon therefore shows 90 degrees although it is the arm that has the key.
TEST_F(AnimationFixture, BonesFollowInterpolatedKeysThroughTheirParents) {
    armature->getAnimation()->play("attack");
    step(15);  // arm at its 90 degree key
    Bone* arm = armature->getBone("arm");
    Bone* weapon = armature->getBone("weapon");
    EXPECT_FLOAT_EQ(arm->getRotation(), 90);
    EXPECT_FLOAT_EQ(weapon->getRotation(), 90) << "the child turns with its parent";
    // weapon sits 30 along the arm, which starts at (10, 20) and now points down
    EXPECT_NEAR(weapon->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(weapon->getPositionY(), -10, 1e-4);
    step(15);  // back to 0 at frame 30, linearly through 45 at frame 22.5
    EXPECT_NEAR(arm->getRotation(), 0, 1e-4);

    armature->getAnimation()->play("idle");
    step(1, 0.25f);  // frame 5 of idle: body halfway to y 10, opacity toward 55
    Bone* body = armature->getBone("body");
    EXPECT_NEAR(body->getPositionY(), 5, 1e-4);
    // Opacity is halfway from 255 to 55, so 155.
    EXPECT_EQ(body->getOpacity(), 155);
}

TEST_F(AnimationFixture, KeysThatNameADisplaySwitchIt) {
    Bone* arm = armature->getBone("arm");
    // Kept to check later that the same node comes back, not a rebuilt one.
    Node* first = arm->getDisplayAt(0);
    armature->getAnimation()->play("idle");
    // A step of 12/20 s at 20 fps lands exactly on frame 12, and the next one of 4/20 s on frame
    // 16.
    step(1, 12.f / 20);  // frame 12 names the empty display
    EXPECT_EQ(arm->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
    step(1, 4.f / 20);  // frame 16 goes back
    EXPECT_EQ(arm->getCurrentDisplayIndex(), 0);
    EXPECT_EQ(arm->getDisplayRenderNode(), first);
}

TEST_F(AnimationFixture, PauseStopSpeedAndUnknownNames) {
    ArmatureAnimation* anim = armature->getAnimation();
    anim->play("attack");
    step(5);
    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    // Paused updates still count in the fixture but do not move the animation.
    step(100);
    EXPECT_EQ(countOf("COMPLETE attack"), 0);
    anim->resume();
    anim->setSpeedScale(2);
    step(12);  // 5 + 12 * 2 = 29 frames
    EXPECT_EQ(countOf("COMPLETE attack"), 0);
    step(1);
    // 5 + 100 paused + 12 + 1 = 118 updates, while the animation itself has gone 5 + 13 * 2 = 31
    // frames, past its end at 30.
    EXPECT_EQ(updateOf("COMPLETE attack"), 118);

    anim->play("attack");
    anim->stop();
    step(40);
    // The count of 1 is from the earlier run; the movement stopped before its first update adds
    // nothing.
    EXPECT_EQ(countOf("COMPLETE attack"), 1) << "a stopped movement never completes";
    EXPECT_FALSE(anim->isPlaying());

    LogCapture logs;
    // An unknown name is logged and leaves the current movement as it was.
    anim->play("dance");
    EXPECT_TRUE(logs.contains("ArmatureAnimation: hero has no movement dance"));
    EXPECT_EQ(anim->getCurrentMovementID(), "attack");
    EXPECT_EQ(anim->getMovementCount(), 2);
    EXPECT_TRUE(anim->hasMovement("idle"));
    EXPECT_FALSE(anim->hasMovement("hit"));
    anim->playWithIndex(1);
    EXPECT_EQ(anim->getCurrentMovementID(), "idle");
}

// Playing while detached sends no event, not even the start. The request is kept, though, and runs
// in full once the armature is back in the scene.
TEST_F(AnimationFixture, NothingPlaysOutsideTheRunningScene) {
    // The scene's reference goes away with the removal, so the test holds its own until the
    // armature has a parent again.
    armature->retain();
    armature->removeFromParent();
    armature->getAnimation()->play("attack");
    step(60);
    EXPECT_TRUE(events.empty());
    director()->getRunningScene()->addChild(armature);
    armature->release();
    step(30);
    EXPECT_EQ(countOf("COMPLETE attack"), 1);
}
