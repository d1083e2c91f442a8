// Actions and the life of their targets: tags, pausing, removal during a
// step, and nodes that are not in a running scene yet.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Runs actions on nodes of an empty running scene and checks what happens when the target is
// paused, removed or destroyed around them. Time moves only through stepFrames, at a sixtieth of a
// second per frame by default, so a one-second action takes 60 frames. The scene and node pointers
// are plain ones that do not keep their objects alive. Where a node must really be freed, a
// CountedNode reports its destruction through a counter in the test.
class ActionLifecycleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

// A node that counts its destruction.
class CountedNode : public Node {
public:
    // The counter is written from the destructor, so it must outlive the node.
    static CountedNode* create(int* deaths) {
        auto* n = createNode<CountedNode>();
        n->m_deaths = deaths;
        return n;
    }
    ~CountedNode() override { ++*m_deaths; }

private:
    int* m_deaths = nullptr;
};

TEST_F(ActionLifecycleTest, StopByTagStopsOnlyThatAction) {
    m_node->setPosition(0, 0);
    Action* a = MoveBy::create(1, Vec2(60, 0));
    a->setTag(7);
    Action* b = MoveBy::create(1, Vec2(0, 60));
    b->setTag(8);
    Action* c = RotateBy::create(1, 60);
    c->setTag(7);
    m_node->runAction(a);
    m_node->runAction(b);
    m_node->runAction(c);
    // Tag 7 is on both a and c, and the lookup gives the one that was started first.
    EXPECT_EQ(m_node->getActionByTag(7), a);
    stepFrames(30);
    // Only the first match is stopped. The move along x ends at 30 of 60, while c keeps turning
    // and becomes the action found under tag 7.
    m_node->stopActionByTag(7);
    EXPECT_EQ(m_node->getActionByTag(7), c);
    stepFrames(30);
    EXPECT_NEAR(m_node->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(m_node->getPositionY(), 60, 1e-3f);
    EXPECT_NEAR(m_node->getRotation(), 60, 1e-3f);

    m_node->runAction(MoveBy::create(1, Vec2(1, 0)))->setTag(3);
    m_node->runAction(FadeOut::create(1))->setTag(3);
    m_node->stopAllActionsByTag(3);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    m_node->stopActionByTag(99);  // nothing with that tag: nothing happens
}

TEST_F(ActionLifecycleTest, PauseHoldsActionsAndTimersAndResumeGoesOn) {
    m_node->setPosition(0, 0);
    m_node->runAction(MoveBy::create(1, Vec2(60, 0)));
    int ticks = 0;
    // An interval of 0 fires once per frame, so ticks counts the frames in which the node was not
    // paused.
    m_node->schedule([&](float) { ++ticks; }, 0.f, "tick");
    stepFrames(30);
    m_node->pause();
    stepFrames(30);
    EXPECT_NEAR(m_node->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(ticks, 30);
    // an action run while paused waits too
    m_node->runAction(MoveBy::create(0.5f, Vec2(0, 10)));
    stepFrames(10);
    EXPECT_EQ(m_node->getPositionY(), 0.f);
    m_node->resume();
    // The paused frames are not made up for: the first move does its remaining 30 frames, the
    // second its full 0.5 s, and the timer goes from 30 to 60 ticks.
    stepFrames(30);
    EXPECT_NEAR(m_node->getPositionX(), 60, 1e-3f);
    EXPECT_NEAR(m_node->getPositionY(), 10, 1e-3f);
    EXPECT_EQ(ticks, 60);
}

TEST_F(ActionLifecycleTest, ActionsOnANodeOutsideTheSceneWaitUntilItEnters) {
    Node* later = Node::create();
    later->setPosition(0, 0);
    later->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    stepFrames(20);
    EXPECT_EQ(later->getPositionX(), 0.f);
    m_scene->addChild(later);
    // The 20 frames spent outside did not count: 15 of the move's 30 frames give 15 of 30 units.
    stepFrames(15);
    EXPECT_NEAR(later->getPositionX(), 15, 1e-3f);
    // and stop again while it is out, without cleanup
    later->retain();
    // Passing false keeps the action on the node. The retain is needed because the parent gives up
    // its reference here; it is released once the scene holds the node again.
    later->removeFromParentAndCleanup(false);
    stepFrames(15);
    EXPECT_NEAR(later->getPositionX(), 15, 1e-3f);
    m_scene->addChild(later);
    later->release();
    stepFrames(15);
    EXPECT_EQ(later->getPositionX(), 30.f);
}

TEST_F(ActionLifecycleTest, RemoveSelfFreesTheNodeSafely) {
    int deaths = 0;
    Node* n = CountedNode::create(&deaths);
    m_scene->addChild(n);
    // The delay ends at frame 15 and the removal follows in that same frame. It also stops the
    // sequence, so the FAIL callback must never be reached.
    n->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(), CallFunc::create([] { FAIL(); })));
    n->runAction(RotateBy::create(1, 90));
    stepFrames(15);
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);  // m_node alone
    // The node left the scene at frame 15, but its destruction is only required by frame 17.
    stepFrames(2);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ActionLifecycleTest, CallbackThatRemovesTheTargetAndRunsOtherActionsIsSafe) {
    int deaths = 0;
    Node* n = CountedNode::create(&deaths);
    m_scene->addChild(n);
    int after = 0;
    // The callback runs inside the sequence it destroys: it adds an action to its own target,
    // starts one on another node, then removes the target. The sequence's second callback must not
    // run, which is why after ends at 1 and not 2.
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      n->runAction(MoveBy::create(1, Vec2(1, 1)));
                                      m_node->runAction(CallFunc::create([&] { ++after; }));
                                      n->removeFromParent();
                                  }),
                                  CallFunc::create([&] { ++after; })));
    stepFrames(1);
    EXPECT_EQ(after, 0);   // the action run in this frame starts next frame
    stepFrames(2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ActionLifecycleTest, RemovingAnotherNodeMidPassIsSafe) {
    int deaths = 0;
    Node* victim = CountedNode::create(&deaths);
    m_scene->addChild(victim);
    Node* killer = Node::create();
    m_scene->addChild(killer);
    victim->runAction(MoveBy::create(1, Vec2(10, 0)));
    // The victim has two actions running when this callback removes it in the middle of the
    // manager's pass.
    killer->runAction(CallFunc::create([&] { victim->removeFromParent(); }));
    victim->runAction(RotateBy::create(1, 10));
    stepFrames(3);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ActionLifecycleTest, RemovedActionIsStoppedAndItsTargetReleased) {
    int deaths = 0;
    Node* n = CountedNode::create(&deaths);
    m_scene->addChild(n);
    n->setVisible(true);
    // Five blinks in one second last 12 frames each, so frame 3 falls in the hidden first half.
    n->runAction(Blink::create(1, 5));
    stepFrames(3);  // inside the first blink: hidden
    EXPECT_FALSE(n->isVisible());
    n->removeFromParent();  // cleanup stops the blink: visible again
    // The node is read after the scene let go of it, so this relies on its destruction coming no
    // earlier than the next frame.
    EXPECT_TRUE(n->isVisible());
    stepFrames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 0u);
}

TEST_F(ActionLifecycleTest, NullActionIsLoggedAndIgnored) {
    LogCapture logs;
    EXPECT_EQ(m_node->runAction(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("Node::runAction: null action"));
    m_node->stopAction(nullptr);
    // A frame is run to show that neither null call left anything behind for the manager to trip
    // over.
    stepFrames(1);
}

}  // namespace
