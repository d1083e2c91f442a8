// Timers and per-frame updates on the virtual clock: exact firing frames,
// repeats, changes made from inside callbacks, pausing, other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Fixture for tests that count frames. A node's timers only advance while the node is in the
// running scene, hence m_scene. stepFrames() moves the clock by 1/60 s a frame unless given
// another length, so 0.1 s is 6 frames below.
class SchedulerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
    }
    // Runs n frames and returns the frame numbers (1-based from now on) in
    // which `fired` grew.
    std::vector<int> framesFired(int n, const int& fired) {
        std::vector<int> at;
        for (int i = 1; i <= n; ++i) {
            int before = fired;
            stepFrames(1);
            for (int k = before; k < fired; ++k) at.push_back(i);
        }
        return at;
    }
    Scheduler* scheduler() { return director()->getScheduler(); }
    Scene* m_scene = nullptr;
};

using Frames = std::vector<int>;

struct TimerCase {
    const char* name;
    float interval;
    // Counts the firings after the first, so 2 means three in all and 0 means one.
    unsigned repeat;
    // Wait before the first firing. With 0 the first firing comes after one interval: 0.1 s gives
    // frame 6, not frame 1.
    float delay;
    Frames expected;  // within 60 frames
};

TEST_F(SchedulerTest, TimersFireOnExactFrames) {
    // A delay of 0.5 s is 30 frames and an interval of 0.25 s is 15, giving 30, 45, 60. Interval 0
    // means once a frame, so a 0.05 s delay gives frame 3, then 4 and 5.
    const TimerCase cases[] = {
        {"every 0.1 s", 0.1f, Scheduler::kRepeatForever, 0, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}},
        {"repeat 2 fires three times", 0.1f, 2, 0, {6, 12, 18}},
        {"delay, then repeat 2 more at the interval", 0.25f, 2, 0.5f, {30, 45, 60}},
        {"once after a delay", 0, 0, 0.2f, {12}},
        {"once at the next frame", 0, 0, 0, {1}},
        {"every frame, 3 times, after 0.05 s", 0, 2, 0.05f, {3, 4, 5}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        int fired = 0;
        Node* n = Node::create();
        m_scene->addChild(n);
        n->schedule([&](float) { ++fired; }, c.interval, c.repeat, c.delay, "t");
        EXPECT_EQ(framesFired(60, fired), c.expected);
        // The callback refers to this round's fired, so the timer must go before the round ends;
        // removal also unschedules it.
        n->removeFromParent();
    }
}

// The "frame" timer fires once with the whole 0.1 s. The "slow" one has gathered 0.1 s by then,
// and the 0.5 s frame brings it to 0.6 s: two ticks, with 0.1 s left over. A tick is handed its
// interval, not the length of the frame.
TEST_F(SchedulerTest, CallbackGetsTheTimeItStandsFor) {
    std::vector<float> got;
    Node* n = Node::create();
    m_scene->addChild(n);
    n->schedule([&](float dt) { got.push_back(dt); }, 0.25f, "slow");
    n->schedule([&](float dt) { got.push_back(dt); }, 0.f, 0, 0.f, "frame");
    // the scheduler's own catch-up, with the director's frame in one step
    director()->setMaxLogicStep(0.f);
    stepFrames(1, 0.1f);
    stepFrames(1, 0.5f);  // a long frame catches up: two 0.25 s ticks
    director()->setMaxLogicStep(1.f / 60.f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0], 0.1f);
    EXPECT_FLOAT_EQ(got[1], 0.25f);
    EXPECT_FLOAT_EQ(got[2], 0.25f);
}

TEST_F(SchedulerTest, UnscheduleInsideTheCallbackStopsIt) {
    int fired = 0;
    Node* n = Node::create();
    m_scene->addChild(n);
    n->schedule([&](float) {
        if (++fired == 3) n->unschedule("t");
    }, 0.f, "t");
    stepFrames(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(SchedulerTest, SchedulingFromACallbackStartsNextFrame) {
    Node* n = Node::create();
    m_scene->addChild(n);
    int inner = 0, outer = 0;
    // Interval 0 does not make the two new timers due in the frame that adds them. Both first run
    // in frame 2, taking outer to 2 and inner to 1.
    n->scheduleOnce([&](float) {
        ++outer;
        n->schedule([&](float) { ++inner; }, 0.f, "inner");
        n->scheduleOnce([&](float) { ++outer; }, 0.f, "again");  // a new key
    }, 0.f, "outer");
    stepFrames(1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    stepFrames(1);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    std::vector<int> order;
    int a, b, c, d;
    scheduler()->scheduleUpdate(&a, 5, false, [&](float) { order.push_back(1); });
    scheduler()->scheduleUpdate(&b, -1, false, [&](float) { order.push_back(2); });
    scheduler()->scheduleUpdate(&c, 5, false, [&](float) { order.push_back(3); });
    // Lower numbers run first, and equal ones in the order they were added. That alone would give
    // 2, 4, 1, 3, but this callback removes c before its turn.
    scheduler()->scheduleUpdate(&d, 0, false, [&](float) {
        order.push_back(4);
        scheduler()->unscheduleUpdate(&c);  // later in this frame: skipped at once
    });
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1}));
    scheduler()->unscheduleUpdate(&a);
    scheduler()->unscheduleUpdate(&b);
    scheduler()->unscheduleUpdate(&d);
}

TEST_F(SchedulerTest, PauseAndResumeArePerTarget) {
    Node* a = Node::create();
    Node* b = Node::create();
    m_scene->addChild(a);
    m_scene->addChild(b);
    int fa = 0, fb = 0;
    a->schedule([&](float) { ++fa; }, 0.1f, "t");
    b->schedule([&](float) { ++fb; }, 0.1f, "t");
    // Half of the 0.1 s interval passes before the pause and is kept, so three frames after
    // resume() complete it. b runs for 33 frames and fires at 6, 12, 18, 24 and 30.
    stepFrames(3);
    a->pause();
    stepFrames(30);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(fb, 5);
    a->resume();
    stepFrames(3);  // the paused frames did not count
    EXPECT_EQ(fa, 1);
}

TEST_F(SchedulerTest, NodeOutsideTheSceneWaitsAndCleanupUnschedules) {
    RefPtr<Node> n = Node::create();  // timers do not keep their node alive
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.f, "t");
    n->scheduleUpdate();
    stepFrames(5);
    EXPECT_EQ(fired, 0);
    m_scene->addChild(n);
    stepFrames(5);
    EXPECT_EQ(fired, 5);
    // The RefPtr still owns the node after this, so it can be asked what is left. Both the timer
    // and the per-frame update must be gone.
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("t"));
    EXPECT_FALSE(scheduler()->isUpdateScheduled(n.get()));
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoCallbackBehind) {
    int fired = 0;
    {
        Node* n = Node::create();
        n->retain();
        m_scene->addChild(n);
        n->schedule([&](float) { ++fired; }, 0.f, "t");
        // False skips the cleanup of a plain removal, which leaves it to the node's destruction to
        // drop the timer.
        n->removeFromParentAndCleanup(false);
        m_scene->addChild(n);
        n->removeFromParentAndCleanup(false);
        n->release();  // dies here, never cleaned up
    }
    stepFrames(3);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, RunOnMainThreadFromOtherThreadsRunsAtTheNextFrame) {
    std::atomic<int> posted{0};
    // A plain int will do: the functions run inside stepFrames() on the test's own thread, after
    // the four threads are joined.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                director()->runOnMainThread([&] { ++ran; });
                ++posted;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(scheduler()->pendingMainThreadFunctions(), 200u);
    stepFrames(1);
    EXPECT_EQ(ran, 200);
    EXPECT_EQ(scheduler()->pendingMainThreadFunctions(), 0u);
}

TEST_F(SchedulerTest, StoppedAnimationRunsOnlyHandedOverWork) {
    Node* n = Node::create();
    m_scene->addChild(n);
    int ticks = 0, handed = 0;
    n->schedule([&](float) { ++ticks; }, 0.f, "t");
    // Stopping holds timers back but still empties the queue of handed-over functions. The one
    // posted here runs once, although three frames are stepped.
    director()->stopAnimation();
    director()->runOnMainThread([&] { ++handed; });
    stepFrames(3);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(ticks, 0);
    director()->startAnimation();
    stepFrames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SchedulerTest, TheFrameStartHookLandsWorkAskedLateInAFrameAtTheNextOne) {
    // a timer late in frame 1 starts slow work on another thread; waiting for
    // it at the start of each frame delivers it at frame 2, however slow
    Node* n = Node::create();
    m_scene->addChild(n);
    std::thread worker;
    int deliveredAt = 0, frame = 0;
    n->scheduleOnce([&](float) {
        worker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            director()->runOnMainThread([&] { deliveredAt = frame; });
        });
    }, 0.f, "ask");
    std::vector<int> hookFrames;
    director()->setFrameStartHook([&] {
        hookFrames.push_back(frame);
        // In frame 1 there is no thread yet and joinable() is false. In frame 2 the join waits
        // until the worker has posted its function, which the same frame then runs.
        if (worker.joinable()) worker.join();
    });
    for (frame = 1; frame <= 3; ++frame) stepFrames(1);
    EXPECT_EQ(2, deliveredAt);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), hookFrames) << "once a frame, first";
    // The hook refers to locals of this test, so it is cleared before they go.
    director()->setFrameStartHook(nullptr);
    stepFrames(1);
    EXPECT_EQ(3u, hookFrames.size());
}

TEST_F(SchedulerTest, TimeScaleSpeedsUpTime) {
    Node* n = Node::create();
    m_scene->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.1f, "t");
    // A frame now counts as 2/60 s, so 0.1 s is reached in 3 frames instead of 6.
    scheduler()->setTimeScale(2.f);
    stepFrames(3);
    EXPECT_EQ(fired, 1);
    scheduler()->setTimeScale(1.f);
}

}  // namespace

namespace {

// Pausing is kept per target however the targets come and go: a paused
// target stays paused when another paused one leaves, and a target that
// left while paused comes back running.
TEST_F(SchedulerTest, PausedTargetsStayPausedWhileOthersComeAndGo) {
    int a = 0, b = 0, c = 0;
    // Used only by address, as three distinct targets with no node behind them.
    int keyA = 0, keyB = 0, keyC = 0;
    Scheduler* s = scheduler();
    s->schedule([&](float) { ++a; }, &keyA, 0.f, false, "a");
    s->schedule([&](float) { ++b; }, &keyB, 0.f, false, "b");
    s->schedule([&](float) { ++c; }, &keyC, 0.f, true, "c");  // made paused
    s->pauseTarget(&keyA);
    s->pauseTarget(&keyA);  // twice: still one paused target
    s->pauseTarget(&keyB);
    stepFrames(2);
    EXPECT_EQ(a + b + c, 0);
    s->unscheduleAllForTarget(&keyA);  // leaves while paused
    stepFrames(2);
    EXPECT_EQ(b + c, 0) << "the others are still paused";
    s->resumeTarget(&keyB);
    s->resumeTarget(&keyB);
    stepFrames(2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);
    s->resumeTarget(&keyC);
    s->schedule([&](float) { ++a; }, &keyA, 0.f, false, "a");  // back, running
    stepFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
    s->pauseTarget(&keyC);
    s->unscheduleAll();
    // unscheduleAll() must forget the pause of keyC along with its timer: c goes from 1 to 2 in
    // one frame.
    s->schedule([&](float) { ++c; }, &keyC, 0.f, false, "c");
    stepFrames(1);
    EXPECT_EQ(c, 2) << "a target that left paused comes back as scheduled";
}

}  // namespace
