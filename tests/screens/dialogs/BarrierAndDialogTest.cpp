/*
 * Checks the modal backdrop, the opening and closing animation of dialogs, the confirmation dialog
 * and the queue that shows dialogs one after another. Simulated touches go in through the backend,
 * and a counter in the fixture tells whether any of them got through to the screen beneath. Layers
 * are put on the scene and given a frame before they are touched, and animations and the queue
 * advance only as frames are run. A dialog leaves its parent when it closes, so tests that look at
 * it afterwards hold a reference of their own.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "battle/bonus/BarrierLayer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/DialogAlert.h"
#include "screens/dialogs/PopDialog.h"

using namespace engine;

namespace dialogtest {
namespace {

// ---- modal backdrop --------------------------------------------------------

TEST_F(DialogTest, BarrierDimsTheWholeWindow) {
    BarrierLayer* barrier = BarrierLayer::create();
    ASSERT_NE(barrier, nullptr);
    LayerColor* dim = barrier->getDimLayer();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor(), Color3B(25, 25, 25));
    EXPECT_EQ(dim->getOpacity(), 125);
    EXPECT_EQ(dim->getContentSize(), director()->getWinSize());
    EXPECT_TRUE(barrier->getTouchListener()->isSwallowTouches());
}

TEST_F(DialogTest, TwoTapsOnABarrierNeitherReachesTheScreenBeneath) {
    m_scene->addChild(BarrierLayer::create(), 5);
    frames(1);
    backend().tap(0, Vec2(360, 640));
    frames(1);
    // A second place, near the corner and with the first touch already over, so neither the
    // position nor an earlier tap opens a way through.
    backend().tap(0, Vec2(20, 20));
    frames(1);
    EXPECT_EQ(m_touchesBeneath, 0);
}

TEST_F(DialogTest, TheScreenBeneathIsReachableAgainOnceTheBarrierGoes) {
    BarrierLayer* barrier = BarrierLayer::create();
    m_scene->addChild(barrier, 5);
    frames(1);
    barrier->removeFromParent();
    frames(1);
    // The same spot that is blocked while a barrier is up. The count of 1 also shows that the
    // counter works, which gives the zeros in the other tests their meaning.
    backend().tap(0, Vec2(360, 640));
    frames(1);
    EXPECT_EQ(m_touchesBeneath, 1);
}

TEST_F(DialogTest, ContentAboveTheBarrierStillGetsItsTouches) {
    Layer* modal = Layer::create();
    m_scene->addChild(modal, 5);
    // The barrier goes in before the button, so the button lies above it in the same layer and is
    // offered the touch first.
    modal->addChild(BarrierLayer::create());
    ui::Button* button = ui::Button::create("dialog/buttonOk.png");
    button->setPosition(Vec2(360, 640));
    modal->addChild(button);
    int pressed = 0;
    button->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
        // One tap sends several event types to the listener; counting just the end makes one tap
        // one press.
        if (t == ui::Widget::TouchEventType::ENDED) ++pressed;
    });
    frames(1);
    backend().tap(0, Vec2(360, 640));
    frames(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(m_touchesBeneath, 0);
}

// ---- open and close animation ----------------------------------------------

TEST_F(DialogTest, OpenGrowsFromFourFifthsAndFadesIn) {
    Node* node = Node::create();
    // A scale other than 1 shows that the animation works relative to the node's own scale: it
    // starts at 2 x 0.8 = 1.6 and returns to 2, not to 1.
    node->setScale(2.f);
    m_scene->addChild(node);
    DialogAction::openDialog(node);
    // Checked before any frame runs: the small, invisible start state is set by the call itself,
    // so the dialog never flashes at full size.
    EXPECT_FLOAT_EQ(node->getScale(), 1.6f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    seconds(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(DialogTest, CloseShrinksFadesAndRemovesAfterATenth) {
    // Closing takes the node off the scene, which may hold the last reference, so the test keeps
    // one to read the final scale and opacity.
    RefPtr<Node> node(Node::create());
    node->setScale(2.f);
    m_scene->addChild(node.get());
    DialogAction::closeDialog(node.get());
    frames(3);  // 0.05 s: still there, on its way
    EXPECT_EQ(node->getParent(), m_scene);
    EXPECT_LT(node->getScale(), 2.f);
    EXPECT_GT(node->getScale(), 1.2f);
    // Eight frames in all, about 0.13 s, which is past the tenth of a second that closing takes.
    // The end scale is 2 x 0.6 = 1.2.
    frames(5);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_NEAR(node->getScale(), 1.2f, 1e-4);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(DialogTest, CloseRightAfterOpenStillRemovesTheDialog) {
    RefPtr<Node> node(Node::create());
    m_scene->addChild(node.get());
    DialogAction::openDialog(node.get());
    // Stops inside the 0.2 s of the opening, so the closing has to win over an animation that is
    // still running.
    frames(2);
    DialogAction::closeDialog(node.get());
    DialogAction::closeDialog(node.get());  // a second tap on close
    seconds(0.3f);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(DialogTest, AllNodeActionVisitsEveryNodeOnceEvenWhenChildrenAreRemoved) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* a1 = Node::create();
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    int visits = 0;
    DialogAction::allNodeAction(root, [&](Node* n) {
        ++visits;
        if (n == a) b->removeFromParent();  // the held copy still visits b
    });
    // Root, a, a1 and b make four. Taking b out during the walk neither skips it nor visits
    // another node twice.
    EXPECT_EQ(visits, 4);
    // A null root is accepted and visits nothing.
    DialogAction::allNodeAction(nullptr, [&](Node*) { ++visits; });
    EXPECT_EQ(visits, 4);
}

// ---- confirmation ----------------------------------------------------------

class DialogAlertTest : public DialogTest {
protected:
    void SetUp() override {
        // The base fixture comes first because it provides the scene the alert is added to. The
        // scene then owns the alert, and the member is a plain pointer.
        DialogTest::SetUp();
        m_alert = DialogAlert::create([this] { ++m_oks; });
        ASSERT_NE(m_alert, nullptr);
        m_scene->addChild(m_alert, 10);
        frames(1);
    }
    // Button positions are relative to the background they sit on, while touches are given in
    // world coordinates.
    Vec2 worldOf(ui::Button* b) const { return b->getParent()->convertToWorldSpace(b->getPosition()); }
    DialogAlert* m_alert = nullptr;
    int m_oks = 0;
};

TEST_F(DialogAlertTest, ButtonsSitOnTheBackgroundWhereTheLayoutSays) {
    const Size back = m_alert->getBackground()->getContentSize();
    EXPECT_EQ(m_alert->getOkButton()->getPosition(), Vec2(140, 80));
    EXPECT_EQ(m_alert->getCancelButton()->getPosition(), Vec2(back.width - 140, 80));
    EXPECT_EQ(m_alert->getBackground()->getPosition(), Vec2(360, 640));
}

struct PressCase {
    const char* name;
    bool ok;
    int oks;
};

class DialogAlertPressTest : public DialogAlertTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DialogAlertPressTest, ActsOnThePressClicksAndCloses) {
    const PressCase& c = GetParam();
    RefPtr<DialogAlert> hold(m_alert);
    // Just a press is sent and no release, so anything seen after the next frame was caused by the
    // press alone.
    backend().touchBegan(0, worldOf(c.ok ? m_alert->getOkButton() : m_alert->getCancelButton()));
    frames(1);
    EXPECT_EQ(m_oks, c.oks);
    EXPECT_EQ(m_alert->getParent(), nullptr) << "closed on the press, before any release";
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(m_touchesBeneath, 0);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Buttons, DialogAlertPressTest,
                         ::testing::Values(PressCase{"Ok", true, 1}, PressCase{"Cancel", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogAlertTest, ATouchElsewhereIsSwallowedAndChangesNothing) {
    backend().tap(0, Vec2(10, 10));
    frames(1);
    EXPECT_EQ(m_touchesBeneath, 0);
    EXPECT_EQ(m_alert->getParent(), m_scene);
    EXPECT_EQ(m_oks, 0);
}

TEST_F(DialogAlertTest, WithSoundOffNoClick) {
    GameConfig::getInstance()->setSoundOn(false);
    backend().touchBegan(0, worldOf(m_alert->getCancelButton()));
    frames(1);
    EXPECT_EQ(clicks(), 0);
    // The setting lives in a shared instance, so it is switched back on for the tests that follow.
    GameConfig::getInstance()->setSoundOn(true);
}

TEST_F(DialogAlertTest, AnEmptyCallbackOnlyCloses) {
    DialogAlert* bare = DialogAlert::create(nullptr);
    // Lies above the alert from the fixture, which has order 10. The press must act on the upper
    // dialog alone.
    m_scene->addChild(bare, 20);
    RefPtr<DialogAlert> hold(bare);
    frames(1);
    backend().touchBegan(0, worldOf(bare->getOkButton()));
    frames(1);
    EXPECT_EQ(bare->getParent(), nullptr);
    EXPECT_EQ(m_alert->getParent(), m_scene) << "the dialog under it keeps its place";
}

TEST_F(DialogAlertTest, TextIsShownAsUtf8) {
    // Both inputs must end as the same UTF-8 bytes: the first is converted, and the second is
    // recognised and not converted again.
    m_alert->setText("\xc4\xe3\xba\xc3");  // GB2312
    EXPECT_EQ(m_alert->getText(), "\xe4\xbd\xa0\xe5\xa5\xbd");
    m_alert->setText("\xe4\xbd\xa0\xe5\xa5\xbd");  // UTF-8 already
    EXPECT_EQ(m_alert->getText(), "\xe4\xbd\xa0\xe5\xa5\xbd");
}

// ---- dialog queue ----------------------------------------------------------

class PopDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_queue = PopDialog::create();
        // The queue has to be on the scene to be updated, and its updates are what notice that a
        // dialog has closed. The dialogs themselves get no parent until the queue shows them.
        m_scene->addChild(m_queue.get());
        for (auto& d : m_dialogs) d = Layer::create();
    }
    RefPtr<PopDialog> m_queue;  // held: an empty queue removes itself
    RefPtr<Layer> m_dialogs[2];
};

TEST_F(PopDialogTest, TheSecondShowsOnlyAfterTheFirstIsClosed) {
    m_queue->push(m_dialogs[0].get(), m_scene);
    m_queue->push(m_dialogs[1].get(), m_scene);
    m_queue->begin();
    EXPECT_EQ(m_dialogs[0]->getParent(), m_scene);
    EXPECT_EQ(m_dialogs[0]->getLocalZOrder(), 10);
    seconds(1.f);
    EXPECT_EQ(m_dialogs[1]->getParent(), nullptr) << "waits while the first is open";

    DialogAction::closeDialog(m_dialogs[0].get());
    seconds(0.3f);
    EXPECT_EQ(m_dialogs[1]->getParent(), m_scene);
    // The dialog on show still counts as queued; it is dropped from the queue only when it is
    // found to have left its parent.
    EXPECT_EQ(m_queue->getQueueSize(), 1u);

    // Removed directly, without the closing animation: the queue goes by the missing parent and
    // not by how the dialog was closed.
    m_dialogs[1]->removeFromParent();
    frames(2);
    EXPECT_EQ(m_queue->getQueueSize(), 0u);
    frames(1);
    EXPECT_EQ(m_queue->getParent(), nullptr) << "an empty queue removes itself";
}

TEST_F(PopDialogTest, TheDelayHoldsTheFirstCheck) {
    m_queue->push(m_dialogs[0].get(), m_scene);
    m_queue->push(m_dialogs[1].get(), m_scene);
    m_queue->setDelayTime(1.f);
    m_queue->begin();
    // The first dialog is gone at once, yet the second must wait for the delay. At 0.5 s it is
    // still hidden, and at 1.1 s, just past the delay of 1 s, it is shown.
    m_dialogs[0]->removeFromParent();
    seconds(0.5f);
    EXPECT_EQ(m_dialogs[1]->getParent(), nullptr);
    seconds(0.6f);
    EXPECT_EQ(m_dialogs[1]->getParent(), m_scene);
}

TEST_F(PopDialogTest, ADialogNotYetShownIsNotTakenForClosed) {
    // pushed, never begun: nothing is dropped however long it waits
    m_queue->push(m_dialogs[0].get(), m_scene);
    // The dialog has no parent yet, just like a closed one, so the queue must tell the two apart
    // by whether it has been shown.
    seconds(0.5f);
    EXPECT_EQ(m_queue->getQueueSize(), 1u);
    m_queue->begin();
    EXPECT_EQ(m_dialogs[0]->getParent(), m_scene);
}

TEST_F(PopDialogTest, ANewParentReplacesTheHeldOne) {
    Layer* other = Layer::create();
    m_scene->addChild(other);
    m_queue->push(m_dialogs[0].get(), m_scene);
    m_queue->push(m_dialogs[1].get(), other);
    EXPECT_EQ(m_queue->getParentNode(), other);
    m_queue->begin();
    // The parent belongs to the whole queue and not to each entry, so the dialog pushed earlier
    // for the scene also appears on the new one.
    EXPECT_EQ(m_dialogs[0]->getParent(), other);
    m_queue->push(nullptr, m_scene);  // logged and ignored
    EXPECT_EQ(m_queue->getQueueSize(), 2u);
}

TEST_F(PopDialogTest, AScreenClosedWithDialogsStillQueuedLetsGoOfThemAndOfItself) {
    Layer* screen = Layer::create();
    m_scene->addChild(screen);
    RefPtr<Layer> watched(screen);
    m_queue->removeFromParentAndCleanup(false);
    screen->addChild(m_queue.get());  // the queue lives on the screen it shows dialogs on
    m_queue->push(m_dialogs[0].get(), screen);
    m_queue->push(m_dialogs[1].get(), screen);
    m_queue->begin();
    // Taken while the second dialog waits, so the count includes the queue's own reference. One
    // less after the screen closes means that the queue gave it up.
    const unsigned before = m_dialogs[1]->getReferenceCount();
    screen->removeFromParent();  // closed with the second dialog still waiting
    EXPECT_EQ(m_queue->getQueueSize(), 0u);
    EXPECT_EQ(m_queue->getParentNode(), nullptr);
    EXPECT_EQ(m_dialogs[1]->getReferenceCount(), before - 1) << "the waiting dialog is let go";
    frames(1);  // the frame's autorelease pool lets go of what was created in it
    // The screen holds the queue as its child, and the queue holds its parent node. Unless the
    // queue lets go when the screen closes, the two keep each other alive and the count stays
    // above 1.
    EXPECT_EQ(watched->getReferenceCount(), 1u) << "nothing but this test holds the closed screen";
}

TEST_F(PopDialogTest, AnEmptyQueueRemovesItselfOnItsFirstUpdate) {
    // Nothing was pushed and the queue was never begun, so being empty is enough for it to leave
    // the scene.
    frames(2);
    EXPECT_EQ(m_queue->getParent(), nullptr);
}

}  // namespace
}  // namespace dialogtest
