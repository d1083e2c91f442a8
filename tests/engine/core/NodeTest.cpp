// The scene graph: child order, lookup, transforms, cascading colour and
// the enter/exit life cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The scene is already running when a test starts, so a node added below it enters at once.
class NodeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = runEmptyScene();
    }
    Node* named(const std::string& name, Node* parent, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    // Joins the names in the order the nodes are drawn, so a whole order can be compared as one
    // short string. Unnamed nodes leave no mark.
    static std::string drawOrder(Node* root) {
        std::string out;
        root->walkInDrawOrder([&](Node* n) {
            if (!n->getName().empty()) out += n->getName();
        });
        return out;
    }
    Scene* m_scene = nullptr;
};

// The core alone: a minimal action that moves its target right by 10 * t.
class Nudge : public ActionInterval {
public:
    static Nudge* create() { return createAutoreleased<Nudge>(); }
    bool init() { return initWithDuration(1); }
    // Moves the target as soon as progress is above 0, so a position still at 0 after some frames
    // proves that the action never ran.
    void update(float t) override { getTarget()->setPositionX(10 * t); }
    Nudge* clone() const override { return create(); }
    Nudge* reverse() const override { return nullptr; }
};

void expectNear(const Vec2& actual, const Vec2& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// "berdac" reads as b and e at z -1, then the parent r, then d at 0, then a and c at 1. Within one
// z the earlier arrival comes first.
TEST_F(NodeTest, ChildrenDrawByZOrderThenArrival) {
    Node* root = named("r", m_scene);
    named("a", root, 1);
    named("b", root, -1);
    Node* c = named("c", root, 1);
    named("d", root, 0);
    named("e", root, -1);
    // negative z below the parent, the rest above it
    EXPECT_EQ(drawOrder(root), "berdac");
    root->reorderChild(c, 1);  // same z, but arrives again: now last of z 1
    EXPECT_EQ(drawOrder(root), "berdac");
    // Reordering to the same z counts as a new arrival, so a moves behind c.
    root->reorderChild(root->getChildByName("a"), 1);
    EXPECT_EQ(drawOrder(root), "berdca");
    // At -5, c is drawn before b and e and so comes first of all.
    c->setLocalZOrder(-5);
    EXPECT_EQ(drawOrder(root), "cberda");
}

TEST_F(NodeTest, TheChildListIsInDrawingOrderWithoutAnyDrawing) {
    // logic that walks the children must see the order a drawn frame sees
    Node* root = named("r", m_scene);
    named("a", root, 2);
    Node* b = named("b", root, -1);
    named("c", root, 0);
    named("d", root, 2);
    auto listed = [&] {
        std::string out;
        for (Node* n : root->getChildren()) out += n->getName();
        return out;
    };
    EXPECT_EQ("bcad", listed());
    // b joins the nodes at z 2 as the latest arrival, behind a and d, giving "cadb". The reorder
    // of a below then moves it behind b in the same way.
    b->setLocalZOrder(2);
    EXPECT_EQ("cadb", listed());
    root->reorderChild(root->getChildByName("a"), 2);
    EXPECT_EQ("cdba", listed());
    root->removeChild(b, true);
    EXPECT_EQ("cda", listed());
    std::string drawn = drawOrder(root);
    // The walk includes the parent, which the child list does not, so its name is taken out before
    // comparing.
    drawn.erase(drawn.find('r'), 1);
    EXPECT_EQ(listed(), drawn);
}

TEST_F(NodeTest, LookupByNameTagAndDepth) {
    Node* root = named("root", m_scene);
    Node* a = named("a", root);
    Node* deep = named("deep", named("mid", a));
    Node* tagged = Node::create();
    root->addChild(tagged, 0, 42);
    named("deep", root);  // same name, later sibling: depth-first finds the first
    EXPECT_EQ(root->getChildByName("a"), a);
    // getChildByName looks at direct children only, so it finds the later "deep" and not the one
    // under mid. That one is last in the list because the siblings share z 0 and keep their order
    // of arrival.
    EXPECT_EQ(root->getChildByName("deep"), root->getChildren().back());
    EXPECT_EQ(root->getChildByTag(42), tagged);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
    EXPECT_EQ(root->findChildRecursive("deep"), deep);
    EXPECT_EQ(root->findChildRecursive("nobody"), nullptr);
    EXPECT_EQ(deep->getScene(), m_scene);
    root->removeChildByTag(42);
    root->removeChildByName("a");
    // Of a, the tagged node and the second "deep", only the last remains; a took its subtree
    // along.
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

// A refused call leaves the tree as it was: b stays under the scene when a tries to adopt it, and
// also when a is asked to remove it.
TEST_F(NodeTest, BadTreeChangesAreLoggedAndRefused) {
    LogCapture logs;
    Node* a = named("a", m_scene);
    Node* b = named("b", m_scene);
    a->addChild(nullptr);
    EXPECT_TRUE(logs.contains("Node::addChild: null child"));
    a->addChild(b);
    EXPECT_TRUE(logs.contains("already has a parent"));
    EXPECT_EQ(b->getParent(), m_scene);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    a->removeChild(b);  // not its child: nothing happens
    EXPECT_EQ(b->getParent(), m_scene);
}

TEST_F(NodeTest, WorldTransformRotatesClockwiseAroundTheAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    m_scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    parent->addChild(child);
    // the child's centre sits 10 to the parent's right; turned clockwise a
    // quarter, "right" points down
    expectNear(child->convertToWorldSpaceAR(Vec2()), Vec2(100, 90));
    // the child's bottom-left corner (-20, -10 from its centre) turns to (-10, +20)
    expectNear(child->convertToWorldSpace(Vec2()), Vec2(90, 110));
    // The centre is at (10, 0) and the size is 40 by 20, so the box starts at 10 - 20 = -10 and 0
    // - 10 = -10. The parent's rotation plays no part.
    Rect box = child->getBoundingBox();  // in the parent's space, unrotated
    EXPECT_NEAR(box.getMinX(), -10, 1e-4f);
    EXPECT_NEAR(box.getMinY(), -10, 1e-4f);
    EXPECT_NEAR(box.size.width, 40, 1e-4f);
    child->setRotation(90);
    // Scale applies along the node's own axes before it is turned: 40 by 20 becomes 80 by 20, and
    // the quarter turn makes the box 20 wide and 80 high.
    child->setScale(2, 1);
    box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 80, 1e-4f);
}

// Both nodes are moved, turned and scaled, one of them unevenly and around an off-centre anchor,
// so a wrong order of steps in either direction would show. Converting there and back is tried
// from both sides.
TEST_F(NodeTest, ConversionsRoundTrip) {
    Node* a = Node::create();
    a->setPosition(123, 456);
    a->setRotation(33);
    a->setScale(1.5f, 0.75f);
    a->setContentSize(Size(50, 30));
    a->setAnchorPoint(Vec2(0.2f, 0.7f));
    m_scene->addChild(a);
    Node* b = Node::create();
    b->setPosition(-20, 40);
    b->setRotation(-71);
    b->setScale(0.5f);
    a->addChild(b);
    for (Vec2 p : {Vec2(0, 0), Vec2(10, -5), Vec2(700, 1200)}) {
        expectNear(b->convertToWorldSpace(b->convertToNodeSpace(p)), p);
        expectNear(b->convertToNodeSpace(b->convertToWorldSpace(p)), p);
        expectNear(b->convertToWorldSpaceAR(b->convertToNodeSpaceAR(p)), p);
    }
    // a scene ignores its anchor: its origin is the screen's
    expectNear(m_scene->convertToWorldSpace(Vec2(5, 5)), Vec2(5, 5));
}

TEST_F(NodeTest, OpacityAndColourCascadeUnlessTurnedOff) {
    Node* parent = named("p", m_scene);
    Node* child = named("c", parent);
    Node* grandchild = named("g", child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 128, 0));
    child->setOpacity(128);
    // 128 * 128 / 255 is about 64. The grandchild has its own full 255 and so shows the same 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 128, 0));
    Node* late = named("l", child);  // a child added later picks it up too
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    // The switch governs what a node passes down, not what it takes in: the grandchild is back at
    // 255 while the child still shows 64 from its own parent.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    child->setCascadeColorEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE);
    // Cascading changes only the displayed value; the node's own opacity stays as set.
    EXPECT_EQ(grandchild->getOpacity(), 255);
}

// Records the life-cycle calls of a tree.
class TracingNode : public Node {
public:
    // The trace is attached after the node is made and is used without a null check. It belongs to
    // the caller and must outlive the calls recorded in it.
    static TracingNode* create(const std::string& name, std::vector<std::string>* trace) {
        auto* n = createNode<TracingNode>();
        n->setName(name);
        n->m_trace = trace;
        return n;
    }
    // The base call enters the children, so recording after it puts them before their parent.
    void onEnter() override {
        Node::onEnter();
        m_trace->push_back("enter " + getName());
    }
    // Records before the base call passes the exit on, so a parent comes before its children.
    // cleanup below does the same.
    void onExit() override {
        m_trace->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        m_trace->push_back("cleanup " + getName());
        Node::cleanup();
    }

private:
    std::vector<std::string>* m_trace = nullptr;
};

TEST_F(NodeTest, EnterAndExitReachTheWholeTreeInOrder) {
    std::vector<std::string> trace;
    TracingNode* parent = TracingNode::create("p", &trace);
    parent->addChild(TracingNode::create("a", &trace));
    parent->addChild(TracingNode::create("b", &trace));
    EXPECT_TRUE(trace.empty());  // not in a running scene yet
    m_scene->addChild(parent);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter a", "enter b", "enter p"}));
    EXPECT_TRUE(parent->getChildByName("a")->isRunning());
    trace.clear();
    parent->removeFromParent();
    // The whole tree exits before any of it is cleaned up; the two passes are not mixed node by
    // node.
    EXPECT_EQ(trace, (std::vector<std::string>{"exit p", "exit a", "exit b", "cleanup p", "cleanup a", "cleanup b"}));
    EXPECT_FALSE(parent->getChildByName("b")->isRunning());
}

TEST_F(NodeTest, CleanupStopsActionsTimersAndUpdatesForGood) {
    Node* n = named("n", m_scene);
    // Removal takes away the parent's hold on n, so this reference carries it over until the scene
    // holds it again.
    n->retain();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.f, "t");
    n->runAction(Nudge::create());
    n->removeFromParent();
    m_scene->addChild(n);
    n->release();
    stepFrames(5);
    // Had the timer or the action survived the removal, or come back with the second enter, five
    // frames would have left ticks above 0 and moved the node.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, ExitCallbackThatRemovesSiblingsIsSafe) {
    Node* parent = named("p", m_scene);
    Node* a = named("a", parent);
    named("b", parent);
    named("c", parent);
    // The callback runs while removeAllChildren is working through the children and takes out c,
    // which has yet to be reached. The loop has to cope with its list shrinking under it and must
    // not trip over c.
    a->setOnExitCallback([parent] { parent->removeChildByName("c"); });
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
