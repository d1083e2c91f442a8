/*
 * Sends presses, moves and releases through the event dispatcher to widgets in a running scene and
 * checks which events the widgets report. A recorder turns a widget's callbacks into a string, so
 * that kind, number and order of events are compared at once: "BEK" is a press, a release inside
 * and the click that follows. One table of touch paths covers a single button in different states;
 * the separate tests deal with overlap, clipping, removal, cloning and the highlight.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records what a widget reports, as one letter per event: B M E C, and K
// for a click.
struct Recorder {
    std::string events;
    // The listeners capture this, so a recorder has to stay where it is and outlive the touches
    // sent to the widget.
    void attach(Widget* w) {
        w->addTouchEventListener([this](Ref*, Widget::TouchEventType t) {
            // Indexed by the event's enum value, so the letters must stay in the order of
            // TouchEventType.
            static const char letters[] = {'B', 'M', 'E', 'C'};
            events += letters[int(t)];
        });
        w->addClickEventListener([this](Ref*) { events += 'K'; });
    }
};

// A button is anchored in its middle, so center is its position. The caller gets a plain pointer
// and must hold a reference of its own if the button is to outlive its parent's.
Button* makeButton(Node* parent, const Vec2& center, const Size& size = Size(100, 60)) {
    Button* b = Button::create();
    b->setContentSize(size);
    b->setPosition(center);
    parent->addChild(b);
    return b;
}

class WidgetTouchTest : public UiTest {};

struct TouchCase {
    const char* name;
    std::function<void(Node* holder, Button* button)> setup;
    std::vector<Vec2> path;  // press, moves, release
    const char* expected;
};

class ButtonTouch : public WidgetTouchTest, public ::testing::WithParamInterface<TouchCase> {};

// Button at (200, 300), 100 x 60: x 150..250, y 270..330.
TEST_P(ButtonTouch, ReportsTheRightEvents) {
    const TouchCase& c = GetParam();
    Node* holder = Node::create();
    scene()->addChild(holder);
    Button* button = makeButton(holder, Vec2(200, 300));
    Recorder rec;
    rec.attach(button);
    if (c.setup) c.setup(holder, button);

    input()->dispatchTouchBegan(0, c.path.front());
    // Written as i + 1 < size so that the last point is left for the release. A path of two points
    // sends no move at all.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) input()->dispatchTouchMoved(0, c.path[i]);
    input()->dispatchTouchEnded(0, c.path.back());
    EXPECT_EQ(rec.events, c.expected);
    EXPECT_FALSE(button->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTouch,
    ::testing::Values(
        TouchCase{"tap_inside", nullptr, {{200, 300}, {200, 300}}, "BEK"},
        TouchCase{"tap_on_the_edge", nullptr, {{150, 270}, {150, 270}}, "BEK"},
        TouchCase{"release_outside_cancels", nullptr, {{200, 300}, {400, 300}, {400, 300}}, "BMC"},
        TouchCase{"out_and_back_in_clicks", nullptr, {{200, 300}, {400, 300}, {210, 305}, {210, 305}}, "BMMEK"},
        TouchCase{"press_outside", nullptr, {{10, 10}, {200, 300}}, ""},
        TouchCase{"disabled", [](Node*, Button* b) { b->setEnabled(false); }, {{200, 300}, {200, 300}}, ""},
        TouchCase{"touch_disabled", [](Node*, Button* b) { b->setTouchEnabled(false); }, {{200, 300}, {200, 300}},
                  ""},
        TouchCase{"invisible", [](Node*, Button* b) { b->setVisible(false); }, {{200, 300}, {200, 300}}, ""},
        TouchCase{"invisible_parent", [](Node* h, Button*) { h->setVisible(false); }, {{200, 300}, {200, 300}},
                  ""},
        TouchCase{"moved_parent", [](Node* h, Button*) { h->setPosition(500, 0); }, {{200, 300}, {200, 300}},
                  ""},
        TouchCase{"scaled_parent", [](Node* h, Button*) { h->setScale(0.5f); }, {{100, 150}, {100, 150}},
                  "BEK"}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTouchTest, DisablingDuringAPressCancelsTheRelease) {
    Button* button = makeButton(scene(), Vec2(200, 300));
    Recorder rec;
    rec.attach(button);
    input()->dispatchTouchBegan(0, Vec2(200, 300));
    button->setEnabled(false);
    input()->dispatchTouchEnded(0, Vec2(200, 300));
    // The press was already reported, so the widget gets a cancel to close it, though the release
    // is inside.
    EXPECT_EQ(rec.events, "BC");
}

TEST_F(WidgetTouchTest, OnlyTheTopOfTwoOverlappingButtonsReacts) {
    Button* below = makeButton(scene(), Vec2(200, 300));
    Button* above = makeButton(scene(), Vec2(220, 310));
    Recorder recBelow, recAbove;
    recBelow.attach(below);
    recAbove.attach(above);
    // Inside both: x 150 to 250 and 170 to 270, y 270 to 330 and 280 to 340. At equal z-order the
    // one added later is on top.
    tap(Vec2(210, 305));
    EXPECT_EQ(recAbove.events, "BEK");
    EXPECT_EQ(recBelow.events, "");

    // z-order decides, not the order of arrival
    below->setLocalZOrder(5);
    tap(Vec2(210, 305));
    EXPECT_EQ(recBelow.events, "BEK");
    EXPECT_EQ(recAbove.events, "BEK");

    // a top button that lets touches through shares them
    below->setSwallowTouches(false);
    tap(Vec2(210, 305));
    EXPECT_EQ(recBelow.events, "BEKBEK");
    EXPECT_EQ(recAbove.events, "BEKBEK");
}

TEST_F(WidgetTouchTest, ClippingPanelHidesTouchesOutsideIt) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(100, 100);
    panel->setClippingEnabled(true);
    scene()->addChild(panel);
    // half of the button sticks out of the panel's right edge
    Button* button = makeButton(panel, Vec2(100, 50), Size(80, 40));
    Recorder rec;
    rec.attach(button);
    tap(Vec2(230, 150));  // on the button, outside the panel
    EXPECT_EQ(rec.events, "");
    tap(Vec2(170, 150));  // on the button, inside the panel
    EXPECT_EQ(rec.events, "BEK");
    panel->setClippingEnabled(false);
    tap(Vec2(230, 150));
    EXPECT_EQ(rec.events, "BEKBEK");
}

TEST_F(WidgetTouchTest, AClickMayRemoveTheButton) {
    Button* button = makeButton(scene(), Vec2(200, 300));
    int clicks = 0;
    button->addClickEventListener([&](Ref* sender) {
        ++clicks;
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap(Vec2(200, 300));
    stepFrames(2);  // the pool lets go of it
    // Nothing may be left to receive this one: a listener that stayed behind would count a second
    // click or reach a freed button.
    tap(Vec2(200, 300));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, TouchComesBackAfterTheWidgetIsReAdded) {
    // Held here because removeFromParent drops the scene's reference, and the button has to live
    // until it is added again.
    RefPtr<Button> button = makeButton(scene(), Vec2(200, 300));
    Recorder rec;
    rec.attach(button);
    button->removeFromParent();  // cleanup drops its listener
    scene()->addChild(button);
    tap(Vec2(200, 300));
    EXPECT_EQ(rec.events, "BEK");
}

TEST_F(WidgetTouchTest, PlainWidgetsTakeTouchesOnlyWhenAskedTo) {
    ImageView* image = ImageView::create();
    image->setContentSize(Size(50, 50));
    image->setPosition(100, 100);
    scene()->addChild(image);
    Recorder rec;
    // Adding listeners does not turn touch on; an image view needs setTouchEnabled as well.
    rec.attach(image);
    tap(Vec2(100, 100));
    EXPECT_EQ(rec.events, "");
    image->setTouchEnabled(true);
    tap(Vec2(100, 100));
    EXPECT_EQ(rec.events, "BEK");
}

TEST_F(WidgetTouchTest, HighlightFollowsTheFinger) {
    Button* button = makeButton(scene(), Vec2(200, 300));
    input()->dispatchTouchBegan(0, Vec2(200, 300));
    EXPECT_TRUE(button->isHighlighted());
    input()->dispatchTouchMoved(0, Vec2(400, 300));
    EXPECT_FALSE(button->isHighlighted());
    input()->dispatchTouchMoved(0, Vec2(200, 300));
    EXPECT_TRUE(button->isHighlighted());
    input()->dispatchTouchCancelled(0, Vec2(200, 300));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouchTest, ClonedButtonKeepsSizeStateAndCallbacks) {
    Button* model = makeButton(scene(), Vec2(200, 300));
    model->setName("Button_model");
    model->setBright(false);
    int clicks = 0;
    model->addClickEventListener([&](Ref*) { ++clicks; });
    Widget* copy = model->clone();
    ASSERT_NE(dynamic_cast<Button*>(copy), nullptr);
    EXPECT_EQ(copy->getName(), "Button_model");
    EXPECT_EQ(copy->getContentSize(), Size(100, 60));
    EXPECT_FALSE(copy->isBright());
    // Taken out so that the tap at the same place can reach the copy alone; the count then shows
    // that the callback was cloned too.
    model->removeFromParent();
    copy->setPosition(200, 300);
    scene()->addChild(copy);
    tap(Vec2(200, 300));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
