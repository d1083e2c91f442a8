// Touch delivery: who gets a touch first, swallowing, claimed touches, and
// changes to listeners and nodes while a touch is being delivered.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Fixture whose listeners write what happens to them into m_log, so that one comparison checks who
// was asked, in which order, and who was left out. "began" is written before the claim is decided,
// so on its own it only says that a listener was asked.
class TouchDispatchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
    }
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A 100 x 100 node at (x, y) whose listener claims touches inside it.
    Node* button(const std::string& name, Node* parent, float x, float y, int z = 0, bool swallow = true) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize(Size(100, 100));
        n->setPosition(x, y);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The test is made in the node's own space: a touch at (55, 20) on a node at (50, 50)
        // becomes (5, -30), which is outside, so the node declines and hears no more of that
        // touch.
        l->onTouchBegan = [this, n](Touch* t) {
            m_log.push_back(n->getName() + " began");
            Vec2 p = n->convertToNodeSpace(t->getLocation());
            return Rect(0, 0, 100, 100).containsPoint(p);
        };
        l->onTouchMoved = [this, n](Touch*) { m_log.push_back(n->getName() + " moved"); };
        l->onTouchEnded = [this, n](Touch*) { m_log.push_back(n->getName() + " ended"); };
        l->onTouchCancelled = [this, n](Touch*) { m_log.push_back(n->getName() + " cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    // Claims or declines by the flag alone, wherever the touch is, and is tied to no node.
    EventListenerTouchOneByOne* fixed(const std::string& name, int priority, bool claim) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name, claim](Touch*) {
            m_log.push_back(name + " began");
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*) { m_log.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }
    void tap(const Vec2& p) {
        dispatcher()->dispatchTouchBegan(1, p);
        dispatcher()->dispatchTouchEnded(1, p);
    }
    std::vector<std::string> m_log;
    Scene* m_scene = nullptr;
};

using Log = std::vector<std::string>;

// The second tap, at (55, 20), misses high, whose square starts at y = 50, and hits later. The
// third lies in both low and child, but low is above its child of z -1 and swallows, so child is
// not asked.
TEST_F(TouchDispatchTest, TheNodeDrawnOnTopGetsTheTouchFirst) {
    Node* low = button("low", m_scene, 0, 0, 0);
    button("high", m_scene, 50, 50, 2);
    button("later", m_scene, 50, 0, 0);   // same z as low, arrives later: above it
    button("child", low, 10, 10, -1);     // under its parent
    tap(Vec2(60, 60));
    EXPECT_EQ(m_log, (Log{"high began", "high ended"}));
    m_log.clear();
    tap(Vec2(55, 20));  // high is asked first but the touch is not on it
    EXPECT_EQ(m_log, (Log{"high began", "later began", "later ended"}));
    m_log.clear();
    tap(Vec2(20, 20));
    EXPECT_EQ(m_log, (Log{"high began", "later began", "low began", "low ended"}));
}

// Both squares cover all the points used. At equal z the later b is on top, and because it
// swallows, a is not even asked.
TEST_F(TouchDispatchTest, OverlappingSwallowersOnlyTheTopReacts) {
    button("a", m_scene, 0, 0);
    button("b", m_scene, 20, 20);
    dispatcher()->dispatchTouchBegan(1, Vec2(50, 50));
    dispatcher()->dispatchTouchMoved(1, Vec2(55, 55));
    dispatcher()->dispatchTouchEnded(1, Vec2(55, 55));
    EXPECT_EQ(m_log, (Log{"b began", "b moved", "b ended"}));
}

// Claiming and swallowing are separate: b still goes first, but a is asked too, and moves and ends
// reach both in that order.
TEST_F(TouchDispatchTest, WithoutSwallowingEveryClaimantFollowsTheTouch) {
    button("a", m_scene, 0, 0, 0, false);
    button("b", m_scene, 20, 20, 0, false);
    dispatcher()->dispatchTouchBegan(1, Vec2(50, 50));
    dispatcher()->dispatchTouchMoved(1, Vec2(60, 60));
    dispatcher()->dispatchTouchEnded(1, Vec2(60, 60));
    EXPECT_EQ(m_log, (Log{"b began", "a began", "b moved", "a moved", "b ended", "a ended"}));
}

// -10 and -1 come before the node and 5 after it. The fixed listeners decline, so the node alone
// gets the end.
TEST_F(TouchDispatchTest, FixedPrioritiesComeBeforeAndAfterNodes) {
    button("node", m_scene, 0, 0, 0, false);
    fixed("late", 5, false);
    fixed("first", -10, false);
    fixed("second", -1, false);
    tap(Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"first began", "second began", "node began", "late began", "node ended"}));
}

TEST_F(TouchDispatchTest, ATouchClaimedOutsideGoesNowhereElse) {
    button("a", m_scene, 0, 0);
    tap(Vec2(500, 500));
    EXPECT_EQ(m_log, (Log{"a began"}));
}

TEST_F(TouchDispatchTest, ListenerRemovedDuringDispatchIsSkipped) {
    button("a", m_scene, 0, 0, 0, false);
    Node* b = button("b", m_scene, 0, 0, 0, false);
    auto* remover = EventListenerTouchOneByOne::create();
    // Priority -1 puts this before both nodes. b is on top and would be asked next, but its
    // listener is gone by then.
    remover->onTouchBegan = [&](Touch*) {
        dispatcher()->removeEventListenersForTarget(b);
        m_log.push_back("remover began");
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(remover, -1);
    tap(Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"remover began", "a began", "a ended"}));
}

TEST_F(TouchDispatchTest, NodeDestroyedDuringDispatchIsSafe) {
    Node* top = button("top", m_scene, 0, 0, 1, false);
    Node* under = button("under", m_scene, 0, 0, 0, false);
    auto* l = EventListenerTouchOneByOne::create();
    // Both node listeners go while the touch is on its way to them. Their callbacks hold raw node
    // pointers, so neither may be called any more.
    l->onTouchBegan = [&](Touch*) {
        under->removeFromParent();  // its last owner: it dies now
        top->removeFromParent();
        return true;
    };
    dispatcher()->addEventListenerWithFixedPriority(l, -1);
    tap(Vec2(10, 10));
    stepFrames(1);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(TouchDispatchTest, OwnerRemovedWhileHoldingATouchGetsNoMore) {
    // The removal ends a's claim silently: no move, end or cancel is logged, unlike the scene
    // change tested further down.
    Node* a = button("a", m_scene, 0, 0);
    dispatcher()->dispatchTouchBegan(1, Vec2(10, 10));
    a->removeFromParent();
    dispatcher()->dispatchTouchMoved(1, Vec2(20, 20));
    dispatcher()->dispatchTouchEnded(1, Vec2(20, 20));
    EXPECT_EQ(m_log, (Log{"a began"}));
}

TEST_F(TouchDispatchTest, ListenerAddedAgainDoesNotKeepOldClaims) {
    Node* n = Node::create();
    m_scene->addChild(n);
    RefPtr<EventListenerTouchOneByOne> l = EventListenerTouchOneByOne::create();
    bool claim = true;
    l->onTouchBegan = [&](Touch*) { return claim; };
    l->onTouchMoved = [&](Touch*) { m_log.push_back("moved"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    dispatcher()->dispatchTouchBegan(1, Vec2(10, 10));  // claimed...
    dispatcher()->removeEventListener(l);               // ...and dropped mid-touch
    dispatcher()->dispatchTouchEnded(1, Vec2(10, 10));
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    // The callback reads this by reference, so it declines the second touch, which has the same
    // id. Had the claim on the first touch survived the removal, the move would be logged.
    claim = false;
    dispatcher()->dispatchTouchBegan(1, Vec2(10, 10));  // a new touch it declines
    dispatcher()->dispatchTouchMoved(1, Vec2(12, 12));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(TouchDispatchTest, NodesOutsideTheRunningSceneGetNothing) {
    Node* loose = Node::create();
    // Has a listener, but its parent was never added to the scene, so it is not even asked. The
    // paused node is just as silent until resume().
    button("inside", loose, 0, 0);
    Node* paused = button("paused", m_scene, 0, 0, 0, false);
    paused->pause();
    tap(Vec2(10, 10));
    EXPECT_TRUE(m_log.empty());
    paused->resume();
    tap(Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"paused began", "paused ended"}));
}

TEST_F(TouchDispatchTest, SceneChangeCancelsHeldTouches) {
    button("a", m_scene, 0, 0);
    dispatcher()->dispatchTouchBegan(1, Vec2(10, 10));
    director()->replaceScene(Scene::create());
    // By the end of this frame a has been told of the cancel. The touch is then over for it: the
    // end sent afterwards with the same id adds nothing.
    stepFrames(1);
    dispatcher()->dispatchTouchEnded(1, Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"a began", "a cancelled"}));
}

TEST_F(TouchDispatchTest, AllAtOnceListenersGetWhatIsNotSwallowed) {
    button("swallower", m_scene, 0, 0);
    int seen = 0;
    auto* all = EventListenerTouchAllAtOnce::create();
    // The node swallows the tap at (10, 10), so seen stays 0. At (400, 400) the node declines and
    // the touch arrives here.
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches) { seen += int(touches.size()); };
    dispatcher()->addEventListenerWithFixedPriority(all, 1);
    tap(Vec2(10, 10));
    EXPECT_EQ(seen, 0);
    tap(Vec2(400, 400));
    EXPECT_EQ(seen, 1);
}

// The delivery order is worked out once and kept until the tree changes:
// each change below must be seen by the very next touch.
struct TreeChange {
    // Also makes the test's name, so two entries must still differ once everything but letters and
    // digits has become an underscore.
    const char* what;
    std::function<void(Node* scene, Node* a, Node* b)> change;
    const char* top;  // who takes the touch afterwards
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TreeChange.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const TreeChange& c, std::ostream* os) { *os << c.what; }

class TouchOrderFollowsTreeTest : public TouchDispatchTest, public ::testing::WithParamInterface<TreeChange> {};

TEST_P(TouchOrderFollowsTreeTest, TheNextTouchSeesTheChange) {
    Node* groupA = Node::create();
    Node* groupB = Node::create();
    m_scene->addChild(groupA);
    m_scene->addChild(groupB);
    // a and b cover the same square, so only the order decides. The groups have equal z and groupB
    // was added later, so b starts on top.
    Node* a = button("a", groupA, 0, 0);
    Node* b = button("b", groupB, 0, 0);
    tap(Vec2(10, 10));  // the order is worked out here...
    ASSERT_EQ(m_log, (Log{"b began", "b ended"}));
    m_log.clear();
    GetParam().change(m_scene, a, b);
    tap(Vec2(10, 10));  // ...and must not be reused stale here
    const std::string top = GetParam().top;
    // Must be fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.front(), top + " began") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TouchOrderFollowsTreeTest,
    ::testing::Values(
        TreeChange{"a's group raised", [](Node*, Node* a, Node*) { a->getParent()->setLocalZOrder(3); }, "a"},
        TreeChange{"b's group lowered below its parent",
                   [](Node* scene, Node*, Node* b) { scene->reorderChild(b->getParent(), -1); }, "a"},
        TreeChange{"b removed", [](Node*, Node*, Node* b) { b->removeFromParent(); }, "a"},
        TreeChange{"b moved under a",
                   [](Node*, Node* a, Node* b) {
                       // Keeps b alive between leaving one parent and joining the next. With z -1
                       // it then lies beneath a in the same group.
                       RefPtr<Node> keep(b);
                       b->removeFromParentAndCleanup(false);
                       a->getParent()->addChild(b, -1);
                   },
                   "a"},
        TreeChange{"a moved to the top group",
                   [](Node*, Node* a, Node* b) {
                       // Held for the same reason. The removal must also leave a's listener in
                       // place, since a has to answer the next touch; added last, it lands above
                       // b.
                       RefPtr<Node> keep(a);
                       a->removeFromParentAndCleanup(false);
                       b->getParent()->addChild(a);
                   },
                   "a"},
        TreeChange{"nothing", [](Node*, Node*, Node*) {}, "b"}),
    [](const ::testing::TestParamInfo<TreeChange>& info) {
        std::string name;
        // gtest takes letters, digits and underscores in a test name: "b removed" becomes
        // "b_removed". The cast is needed because std::isalnum is undefined for negative values,
        // which a plain char can hold.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(TouchDispatchTest, ANewSceneIsOrderedAfresh) {
    button("old", m_scene, 0, 0);
    // Has an order worked out for the old scene first, so that a leftover one would show after the
    // change.
    tap(Vec2(10, 10));
    m_log.clear();
    Scene* next = Scene::create();
    director()->replaceScene(next);
    stepFrames(1);
    button("new", next, 0, 0);
    tap(Vec2(10, 10));
    EXPECT_EQ(m_log, (Log{"new began", "new ended"}));
}

// A node that shows its children only left of x = 50 in world space.
class LeftHalfClip : public Node {
public:
    static LeftHalfClip* create() { return createAutoreleased<LeftHalfClip>(); }
    // The bound is strict: x = 50 itself is already clipped.
    bool clipContainsPoint(const Vec2& p) const override { return p.x < 50; }
};

TEST_F(TouchDispatchTest, ATouchClippedAwayPassesToWhatIsBelow) {
    button("below", m_scene, 0, 0, 0);
    LeftHalfClip* clip = LeftHalfClip::create();
    m_scene->addChild(clip, 1);
    // The clip node has z 1, so inner lies over below. At (80, 20) both squares cover the point,
    // but the clip rules inner out before its callback runs.
    Node* inner = button("inner", clip, 0, 0);
    tap(Vec2(20, 20));
    EXPECT_EQ(m_log, (Log{"inner began", "inner ended"}));
    m_log.clear();
    tap(Vec2(80, 20));  // on inner's rectangle, but clipped away: never asked
    EXPECT_EQ(m_log, (Log{"below began", "below ended"}));
    m_log.clear();
    // the clip applies to the children, not to the clipping node itself
    auto* own = EventListenerTouchOneByOne::create();
    // Belongs to the clip node itself, so it is asked even at x = 80. It declines, and the touch
    // goes on to below.
    own->onTouchBegan = [&](Touch*) {
        m_log.push_back("clip began");
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(own, clip);
    inner->setVisible(false);
    tap(Vec2(80, 20));
    EXPECT_EQ(m_log, (Log{"clip began", "below began", "below ended"}));
}

}  // namespace
