// Touches respect every kind of clipping ancestor: a widget shows only
// inside its clipping rectangles and stencils, and is touched only there.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "UiTest.h"
#include "engine/input/EventListener.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A 64 x 64 picture of a round disc (alpha 255 inside radius 30, 0 outside),
// the kind of mask profile pictures are cut with.
Sprite* discSprite() {
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) + 0.5f - 32, dy = float(y) + 0.5f - 32;
            rgba[size_t(y * 64 + x) * 4 + 3] = dx * dx + dy * dy <= 30 * 30 ? 255 : 0;
        }
    return Sprite::createWithTexture(Texture2D::createWithPixels(64, 64, std::move(rgba)));
}

// Every clip below sits at (100, 100) with the button's centre under it at
// (132, 132); the button is 64 x 64 (100..164 both ways).
struct ClipCase {
    const char* name;
    std::function<Node*()> makeClip;  // the clipping node, placed at (100, 100)
    Vec2 touch;
    bool reachesButton;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name << " at " << c.touch.x << "," << c.touch.y; }

Node* rectangleClip() { return ClippingRectangleNode::create(Rect(0, 0, 32, 64)); }  // the left half
Node* squareStencil(bool inverted) {
    DrawNode* shape = DrawNode::create();
    shape->drawSolidRect(Vec2(16, 16), Vec2(48, 48), Color4F(1, 1, 1, 1));  // the middle 32 x 32
    ClippingNode* clip = ClippingNode::create(shape);
    clip->setInverted(inverted);
    return clip;
}
Node* discStencil() {
    Sprite* disc = discSprite();
    disc->setPosition(32, 32);
    ClippingNode* clip = ClippingNode::create(disc);
    clip->setAlphaThreshold(0.5f);
    return clip;
}
Node* discStencilNoThreshold() {
    Sprite* disc = discSprite();
    disc->setPosition(32, 32);
    return ClippingNode::create(disc);  // the whole square counts
}

class ClippedTouch : public UiTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippedTouch, OnlyTheShownPartOfTheButtonTakesTheTouch) {
    const ClipCase& c = GetParam();
    Node* clip = c.makeClip();
    clip->setPosition(100, 100);
    scene()->addChild(clip);
    Button* button = Button::create();
    button->setContentSize(Size(64, 64));
    button->setPosition(32, 32);
    clip->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    // something below that takes what the button does not
    bool below = false;
    auto* catcher = EventListenerTouchOneByOne::create();
    catcher->onTouchBegan = [&](Touch*) { return below = true; };
    input()->addEventListenerWithFixedPriority(catcher, 1);

    tap(c.touch);
    EXPECT_EQ(clicks, c.reachesButton ? 1 : 0);
    EXPECT_EQ(below, !c.reachesButton) << "a touch the button does not take goes on below";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClippedTouch,
    ::testing::Values(ClipCase{"rectangleInside", rectangleClip, Vec2(110, 132), true},
                      ClipCase{"rectangleOutside", rectangleClip, Vec2(150, 132), false},
                      ClipCase{"stencilInside", [] { return squareStencil(false); }, Vec2(132, 132), true},
                      ClipCase{"stencilOutside", [] { return squareStencil(false); }, Vec2(105, 105), false},
                      ClipCase{"invertedStencilHole", [] { return squareStencil(true); }, Vec2(132, 132), false},
                      ClipCase{"invertedStencilAround", [] { return squareStencil(true); }, Vec2(105, 105), true},
                      ClipCase{"discCentre", discStencil, Vec2(132, 132), true},
                      ClipCase{"discCorner", discStencil, Vec2(103, 103), false},
                      ClipCase{"discEdgeInside", discStencil, Vec2(132, 160), true},
                      ClipCase{"squareOfTheDiscWithoutThreshold", discStencilNoThreshold, Vec2(103, 103), true}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(UiTest, AMovedClipMovesWhereTheButtonIsTouched) {
    Node* clip = squareStencil(false);
    clip->setPosition(100, 100);
    scene()->addChild(clip);
    Button* button = Button::create();
    button->setContentSize(Size(64, 64));
    button->setPosition(32, 32);
    clip->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    tap(Vec2(132, 132));
    EXPECT_EQ(clicks, 1);
    clip->setScale(0.25f);  // the shown square shrinks to 8 x 8 about the clip's origin
    button->setPosition(32, 32);
    tap(Vec2(108, 108));
    EXPECT_EQ(clicks, 2);
    tap(Vec2(101, 101));  // on the button, but outside the shrunken stencil
    EXPECT_EQ(clicks, 2);
}

// A data source of 20 rows of 100 x 50, each row a button.
struct Rows : TableViewDataSource {
    std::vector<int> tapped;
    Size cellSizeForTable(TableView*) override { return Size(100, 50); }
    ssize_t numberOfCellsInTableView(TableView*) override { return 20; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            Button* b = Button::create();
            b->setName("row");
            b->setContentSize(Size(100, 50));
            b->setAnchorPoint(Vec2::ZERO);
            cell->addChild(b);
        }
        auto* b = static_cast<Button*>(cell->getChildByName("row"));
        b->addClickEventListener([this, cell](Ref*) { tapped.push_back(int(cell->getIdx())); });
        return cell;
    }
};

TEST_F(UiTest, RowsOfATableScrolledOutOfViewTakeNoTouch) {
    Rows rows;
    TableView* table = TableView::create(&rows, Size(100, 120));
    table->setPosition(100, 100);
    scene()->addChild(table);
    table->reloadData();
    stepFrames(1);
    // the view shows y 100..220; row 0 at the top spans 170..220, row 2
    // sticks out below the view (70..120 in the world)
    tap(Vec2(150, 200));
    ASSERT_EQ(rows.tapped, (std::vector<int>{0}));
    tap(Vec2(150, 90));  // on row 2's button, below the view
    EXPECT_EQ(rows.tapped, (std::vector<int>{0}));
    tap(Vec2(150, 110));  // row 2's part inside the view
    EXPECT_EQ(rows.tapped, (std::vector<int>{0, 2}));
}

}  // namespace
