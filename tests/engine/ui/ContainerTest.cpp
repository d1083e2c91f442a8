/*
 * Drives the list, scroll, page and table views and the loading bar through their public calls and
 * simulated touches, then compares positions with hand-computed ones. A scrolling view moves an
 * inner container that is at least as large as the view; with y pointing up, the top shows when
 * the container's y is view height minus container height, and the bottom shows at 0. Animated
 * moves advance with stepFrames, so a test steps enough frames before it reads a resting position.
 * Fixtures build on each other, each calling the SetUp of its base before adding its own view to
 * the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UiTest.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TableView.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The size is given explicitly because the tests derive the expected positions from it. Those
// positions are the panels' bottom-left corners.
Layout* panelOf(const Size& size, const std::string& name = "") {
    Layout* p = Layout::create();
    p->setContentSize(size);
    p->setName(name);
    return p;
}

class ContainerTest : public UiTest {};

// --- list view ---------------------------------------------------------------

TEST_F(ContainerTest, ListStacksItemsTopDownAndClosesGapsOnRemoval) {
    // Items are placed from the top of the 300-high container: a at 300 - 100 = 200, b at 200 - 10
    // - 50 = 140, c at 140 - 10 - 80 = 50. Across, a has (200 - 100) / 2 = 50 on its left.
    // Together they need 250, less than the view, so the container does not grow.
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    scene()->addChild(list);
    Layout* a = panelOf(Size(100, 100), "a");
    Layout* b = panelOf(Size(200, 50), "b");
    Layout* c = panelOf(Size(40, 80), "c");
    for (Layout* item : {a, b, c}) list->pushBackCustomItem(item);

    // centred across by default; the container is the view's height
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(a->getPosition(), Vec2(50, 200));
    EXPECT_EQ(b->getPosition(), Vec2(0, 140));
    EXPECT_EQ(c->getPosition(), Vec2(80, 50));

    // c moves up into the gap with a single margin above it: 200 - 10 - 80 = 110. Its index drops
    // to 1, and the removed b is reported as -1.
    list->removeItem(1);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getIndex(c), 1);
    EXPECT_EQ(list->getIndex(b), -1);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getPosition(), Vec2(80, 110));

    // Inserting at the front pushes the others down: the new item sits at 300 - 20 = 280 and a at
    // 280 - 10 - 100 = 170.
    Layout* first = panelOf(Size(60, 20), "first");
    list->insertCustomItem(first, 0);
    EXPECT_EQ(list->getItem(0), first);
    EXPECT_EQ(first->getPosition(), Vec2(70, 280));
    EXPECT_EQ(a->getPosition(), Vec2(50, 170));

    // The list now holds three items, so 3 is one past the end. A bad index gives null or a log
    // line and leaves the list as it was.
    LogCapture logs;
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    list->removeItem(7);
    EXPECT_TRUE(logs.contains("ListView: no item 7")) << logs.text();

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ContainerTest, LongListGrowsItsContainerAndJumpsToTheEnd) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    scene()->addChild(list);
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(panelOf(Size(200, 100)));
    // Ten items of 100 with no margin set need 1000, so the container can move between 300 - 1000
    // = -700 at the top and 0 at the bottom. Percentages count from the top: 50 gives -350.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 1000));
    // the top is shown first
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -700));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 900));
    list->jumpToBottom();
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
    list->jumpToPercentVertical(50);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -350));
    // the list scrolls vertically only
    list->jumpToPercentHorizontal(100);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -350));
}

TEST_F(ContainerTest, HorizontalListRunsLeftToRight) {
    // Items follow each other along x with a margin of 5 between them: 3 * 135 + 2 * 5 = 415 wide,
    // starting at 0, 140 and 280. Bottom gravity puts the three heights on the same base line, y
    // 0.
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(300, 100));
    list->setGravity(ListView::Gravity::BOTTOM);
    list->setItemsMargin(5);
    scene()->addChild(list);
    Layout* a = panelOf(Size(135, 40));
    Layout* b = panelOf(Size(135, 60));
    Layout* c = panelOf(Size(135, 100));
    for (Layout* item : {a, b, c}) list->pushBackCustomItem(item);
    EXPECT_EQ(list->getInnerContainerSize(), Size(415, 100));
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    EXPECT_EQ(b->getPosition(), Vec2(140, 0));
    EXPECT_EQ(c->getPosition(), Vec2(280, 0));
}

TEST_F(ContainerTest, DefaultItemsAreCopiesOfTheModel) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    Layout* model = panelOf(Size(200, 40), "row");
    Button* inner = Button::create();
    inner->setName("Button_row");
    inner->setContentSize(Size(30, 30));
    model->addChild(inner);
    // The model serves as a pattern and does not become an item itself. Each default item is a
    // separate copy with the model's name and children, and the second one sits at 300 - 2 * 40 =
    // 220.
    list->setItemModel(model);
    list->pushBackDefaultItem();
    list->pushBackDefaultItem();
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_NE(list->getItem(0), list->getItem(1));
    EXPECT_NE(list->getItem(0), model);
    EXPECT_EQ(list->getItem(1)->getName(), "row");
    EXPECT_NE(list->getItem(1)->getChildByName("Button_row"), nullptr);
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 220));
}

TEST_F(ContainerTest, DragOnAButtonInAListScrollsInsteadOfClicking) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setPosition(100, 100);
    scene()->addChild(list);
    std::vector<Button*> buttons;
    for (int i = 0; i < 6; ++i) {
        Button* b = Button::create();
        b->setContentSize(Size(200, 100));
        list->pushBackCustomItem(b);
        buttons.push_back(b);
    }
    int clicks = 0;
    for (Button* b : buttons) b->addClickEventListener([&](Ref*) { ++clicks; });
    // Without inertia the list stops where the finger leaves it, so the distance checked below is
    // exact.
    list->setInertiaScrollEnabled(false);

    // button 0 shows at the top: world y 300..400
    tap(Vec2(200, 350));
    EXPECT_EQ(clicks, 1);

    const float before = list->getInnerContainerPosition().y;
    // The finger goes from 350 to 430 and the container follows by the full 80 points. The touch
    // begins on a button, but once it has become a scroll, its release must not count as a click.
    drag({{200, 350}, {200, 370}, {200, 400}, {200, 430}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, before + 80);

    // a button scrolled out of the view cannot be touched where it would be
    list->jumpToTop();
    // With the list back at the top, button 3 would cover world y 0..100, so the tap falls within
    // its box but outside the view, which starts at y 100.
    tap(Vec2(200, 50));  // below the view, where button 3 sits in the container
    EXPECT_EQ(clicks, 1);
}

// --- scroll view -------------------------------------------------------------

ScrollView* makeScroll(Node* parent) {
    // The container is 900 points higher than the view, so its y runs from -900, the top where it
    // starts, to 0.
    ScrollView* v = ScrollView::create();
    v->setContentSize(Size(200, 300));
    v->setInnerContainerSize(Size(200, 1200));
    parent->addChild(v);
    return v;
}

TEST_F(ContainerTest, ScrollToPercentTakesItsTimeOnTheEngineClock) {
    ScrollView* v = makeScroll(scene());
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -900));
    std::vector<ScrollView::EventType> events;
    v->addEventListener([&](Ref*, ScrollView::EventType e) { events.push_back(e); });
    // Runs at an even speed from -900 to -450 in one second. After 30 frames of 1/60 s, half of
    // the 450 points are done, which gives -675.
    v->scrollToPercentVertical(50, 1.0f, false);
    stepFrames(30, 1.f / 60);
    EXPECT_NEAR(v->getInnerContainerPosition().y, -900 + 450 * 0.5f, 0.5f);
    EXPECT_TRUE(v->isAutoScrolling());
    // Brings the total to 61 frames, one more than a second holds, so rounding in the summed steps
    // cannot leave the scroll just short of its end.
    stepFrames(31, 1.f / 60);
    EXPECT_FALSE(v->isAutoScrolling());
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -450);
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
}

TEST_F(ContainerTest, ReleasedDragKeepsCoastingThenStops) {
    ScrollView* v = makeScroll(scene());
    // The finger travels 90 points upwards, and the container goes on the same way after release,
    // towards y 0.
    drag({{100, 100}, {100, 130}, {100, 160}, {100, 190}});
    const float atRelease = v->getInnerContainerPosition().y;
    stepFrames(5);
    const float later = v->getInnerContainerPosition().y;
    EXPECT_GT(later, atRelease);
    // Long enough for the coasting to die out; the ten frames that follow must then change
    // nothing. The resting place may not lie beyond the bottom edge at 0.
    stepFrames(600);
    const float rest = v->getInnerContainerPosition().y;
    stepFrames(10);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, rest);
    EXPECT_LE(rest, 0.f);
}

TEST_F(ContainerTest, BouncePullsPastTheEdgeAndSpringsBack) {
    ScrollView* v = makeScroll(scene());
    // With inertia off, only the spring can move the container after the release, so its return to
    // -900 is down to the bounce alone.
    v->setInertiaScrollEnabled(false);
    // at the top already: dragging down pulls past the top edge
    input()->dispatchTouchBegan(0, Vec2(100, 250));
    input()->dispatchTouchMoved(0, Vec2(100, 150));
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -900);  // no bounce: held at the edge
    input()->dispatchTouchEnded(0, Vec2(100, 150));

    // The same 100-point pull as before, now with bounce on: half of it shows, so the container
    // goes from -900 to -950.
    v->setBounceEnabled(true);
    input()->dispatchTouchBegan(0, Vec2(100, 250));
    input()->dispatchTouchMoved(0, Vec2(100, 150));
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -950);  // half the finger's way
    input()->dispatchTouchEnded(0, Vec2(100, 150));
    stepFrames(30);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -900);
}

// --- page view ---------------------------------------------------------------

class PageViewTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(300, 200));
        pages->setPosition(100, 100);
        scene()->addChild(pages);
        // The pages are far smaller than the view on purpose, so a test can tell that the view
        // resizes them to its own 300 x 200.
        for (int i = 0; i < 3; ++i) pages->addPage(panelOf(Size(10, 10), "page" + std::to_string(i)));
        // Added after the pages, so turns counts just what the test itself brings about.
        pages->addEventListener([this](Ref*, PageView::EventType) { ++turns; });
    }
    // Gives a page turn or a slide back time to finish; resting positions are read after it.
    void settle() { stepFrames(30); }
    PageView* pages = nullptr;
    int turns = 0;
};

// Page 2 starts two view widths along, at 2 * 300 = 600, and the three pages make the container
// 900 wide. Asking for page 3 gives null.
TEST_F(PageViewTest, PagesAreViewSizedAndSideBySide) {
    EXPECT_EQ(pages->getPageCount(), 3u);
    EXPECT_EQ(pages->getPage(2)->getContentSize(), Size(300, 200));
    EXPECT_EQ(pages->getPage(2)->getPosition(), Vec2(600, 0));
    EXPECT_EQ(pages->getInnerContainerSize(), Size(900, 200));
    EXPECT_EQ(pages->getPage(3), nullptr);
}

// Forward is a negative dx for horizontal pages, where the finger moves left, but a positive one
// for vertical pages, where it moves up. Sliding back to the same page counts as no turn.
struct PageDrag {
    const char* name;
    float dx;  // finger movement along the pages' direction (x, or y when vertical)
    bool flick;  // fast and released at once, or slow and held still before release
    ssize_t startPage;
    ssize_t expectedPage;
    int expectedTurns;
    bool vertical = false;  // pages stacked top down, one view high each
};

class PageViewDrag : public PageViewTest, public ::testing::WithParamInterface<PageDrag> {};

TEST_P(PageViewDrag, EndsOnTheRightPage) {
    const PageDrag& c = GetParam();
    // The direction and start page are set before the touch, and neither counts as a turn, so
    // expectedTurns covers the drag alone.
    if (c.vertical) pages->setDirection(ScrollView::Direction::VERTICAL);
    pages->setCurrentPageIndex(c.startPage);
    // The middle of the view, which spans 100..400 by 100..300 in the world. The longest drag, 90
    // points, stays inside it in all four directions.
    const Vec2 start(250, 200);
    const Vec2 along = c.vertical ? Vec2(0, 1) : Vec2(1, 0);
    if (c.flick) {
        drag({start, start + along * (c.dx / 2), start + along * c.dx});
    } else {
        input()->dispatchTouchBegan(0, start);
        // One step per 3 points with a frame after each keeps the finger slow: 90 points take 30
        // frames. For less than 3 points there are no steps, and the loop that divides by steps is
        // not entered.
        const int steps = int(std::fabs(c.dx) / 3);
        for (int i = 1; i <= steps; ++i) {
            input()->dispatchTouchMoved(0, start + along * (c.dx * float(i) / float(steps)));
            stepFrames(1);
        }
        // A frame without movement, so the finger is at rest when it lifts and the distance
        // decides rather than the speed. The -30 case would otherwise be at risk of passing for a
        // flick.
        stepFrames(1);
        input()->dispatchTouchEnded(0, start + along * c.dx);
    }
    settle();
    EXPECT_EQ(pages->getCurrentPageIndex(), c.expectedPage);
    if (c.vertical) {
        // page 0 at the top of a 600-point container: the container rests
        // 200 points lower for each page below the shown one
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0.f);
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().y, -200.f * float(2 - c.expectedPage));
    } else {
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.f * float(c.expectedPage));
    }
    EXPECT_EQ(turns, c.expectedTurns);
}

// the turn threshold is a fifth of the 300-point page: 60 points
INSTANTIATE_TEST_SUITE_P(Cases, PageViewDrag,
                         ::testing::Values(PageDrag{"far_left_turns_forward", -90, false, 0, 1, 1},
                                           PageDrag{"short_left_slides_back", -30, false, 0, 0, 0},
                                           PageDrag{"short_fast_left_turns", -40, true, 0, 1, 1},
                                           PageDrag{"far_right_turns_back", 90, false, 1, 0, 1},
                                           PageDrag{"right_on_first_page_stays", 90, false, 0, 0, 0},
                                           PageDrag{"left_on_last_page_stays", -90, false, 2, 2, 0},
                                           // vertical: a fifth of the 200-point page is 40 points
                                           PageDrag{"vertical_far_up_turns_forward", 90, false, 0, 1, 1, true},
                                           PageDrag{"vertical_short_up_slides_back", 30, false, 0, 0, 0, true},
                                           PageDrag{"vertical_short_fast_up_turns", 35, true, 0, 1, 1, true},
                                           PageDrag{"vertical_far_down_turns_back", -90, false, 1, 0, 1, true},
                                           PageDrag{"vertical_down_on_first_page_stays", -90, false, 0, 0, 0, true},
                                           PageDrag{"vertical_up_on_last_page_stays", 90, false, 2, 2, 0, true}),
                         [](const ::testing::TestParamInfo<PageDrag>& info) { return std::string(info.param.name); });

TEST_F(PageViewTest, VerticalPagesStackFromTheTopAndKeepTheShownPage) {
    // Page 1 is chosen while the pages still run sideways, to see that the change of direction
    // keeps it shown. Stacked in a 600-high container, page 0 sits at 600 - 200 = 400 and page 1
    // at 200, so the container rests at -200.
    pages->setCurrentPageIndex(1);
    pages->setDirection(ScrollView::Direction::VERTICAL);
    EXPECT_EQ(pages->getInnerContainerSize(), Size(300, 600));
    EXPECT_EQ(pages->getPage(0)->getPosition(), Vec2(0, 400));
    EXPECT_EQ(pages->getPage(2)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getInnerContainerPosition(), Vec2(0, -200));
    pages->scrollToPage(2);
    settle();
    EXPECT_EQ(pages->getInnerContainerPosition(), Vec2(0, 0));
    // Just the animated scroll to page 2 is reported, not the direct jump to page 1 or the change
    // of direction.
    EXPECT_EQ(turns, 1);
    {
        LogCapture logs;
        // Pages need a single direction: BOTH is refused with a log line, and the view stays
        // vertical.
        pages->setDirection(ScrollView::Direction::BOTH);
        EXPECT_TRUE(logs.contains("PageView"));
    }
    EXPECT_EQ(pages->getDirection(), ScrollView::Direction::VERTICAL);
}

TEST_F(PageViewTest, ScrollToPageAnimatesAndReportsOnce) {
    pages->scrollToPage(2);
    // The index names the target page as soon as the scroll starts, while the event comes when the
    // container has arrived. Code that needs the page to be in place has to wait for the event.
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    stepFrames(5);
    EXPECT_GT(pages->getInnerContainerPosition().x, -600.f);
    EXPECT_EQ(turns, 0);
    settle();
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600.f);
    EXPECT_EQ(turns, 1);
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexInRange) {
    // Removing the shown last page falls back to the one before it, index 1.
    pages->setCurrentPageIndex(2);
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getInnerContainerSize(), Size(600, 200));
    // Taking out a page before the shown one lowers the index to 0, so page1 stays on show under
    // its new number. Inserting a page in front raises it again in the same way.
    Widget* first = pages->getPage(0);
    pages->removePage(first);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getPage(0)->getName(), "page1");
    EXPECT_EQ(pages->getPage(0)->getPosition(), Vec2(0, 0));
    pages->insertPage(panelOf(Size(1, 1), "new"), 0);
    EXPECT_EQ(pages->getPage(0)->getName(), "new");
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);  // still showing page1
    pages->removeAllPages();
    EXPECT_EQ(pages->getPageCount(), 0u);
    // The index is 0 for an empty view as well, so it does not tell whether a page exists; the
    // page count does.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

// --- table view --------------------------------------------------------------

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Signed, so that a test can report a negative number of rows.
    ssize_t count = 100;
    int made = 0, reused = 0;
    std::vector<ssize_t> touched;

    Size cellSizeForTable(TableView*) override { return Size(200, 50); }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        // Asks for a parked cell first and creates one only if there is none; made and reused tell
        // the two paths apart.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++made;
            cell = TableViewCell::create();
        }
        // Set on both paths, because a reused cell still carries the name of the row it showed
        // before.
        cell->setName("row" + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

class TableViewTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        table = TableView::create(&rows, Size(200, 300));
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        scene()->addChild(table);
    }
    void TearDown() override {
        // The table was given the address of rows, which is destroyed along with this fixture.
        // Clearing both pointers before the base tears down means the table has nothing left to
        // call into once rows is gone.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        ContainerTest::TearDown();
    }
    std::vector<ssize_t> shownIndexes() const {
        std::vector<ssize_t> out;
        for (TableViewCell* c : table->getShownCells()) out.push_back(c->getIdx());
        // Sorted so that the checks do not depend on the order in which the table keeps its shown
        // cells.
        std::sort(out.begin(), out.end());
        return out;
    }
    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, ShowsOnlyVisibleCellsTopDown) {
    // 100 rows of 50 make 5000 points, and the 300-high view holds six of them. Row 0 sits at 5000
    // - 50 = 4950. A row that is not shown has no cell, so asking for row 6 gives null.
    EXPECT_EQ(table->getInnerContainerSize(), Size(200, 5000));
    EXPECT_EQ(shownIndexes(), (std::vector<ssize_t>{0, 1, 2, 3, 4, 5}));
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(0, 4950));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 4900));
    EXPECT_EQ(table->cellAtIndex(6), nullptr);
}

TEST_F(TableViewTest, ScrolledOutCellsAreReused) {
    const int madeAtStart = rows.made;
    // Each step moves half a row. After the first, seven rows show in part, which takes one cell
    // more than the six at the start. From then on a row leaves before the next one enters, so of
    // the 20 new rows, 6 to 25, one needs a new cell and 19 reuse a parked one.
    for (int step = 1; step <= 40; ++step)
        table->setInnerContainerPosition(Vec2(0, -4700.f + float(step) * 25.f));
    // 1000 points scrolled: about 20 rows came into view
    EXPECT_EQ(shownIndexes(), (std::vector<ssize_t>{20, 21, 22, 23, 24, 25}));
    EXPECT_LE(rows.made - madeAtStart, 1);
    EXPECT_GE(rows.reused, 19);
    EXPECT_EQ(table->cellAtIndex(20)->getName(), "row20");
    // every cell in the container is a shown one: parked cells left it
    EXPECT_EQ(table->getInnerContainer()->getChildrenCount(), table->getShownCells().size());
}

TEST_F(TableViewTest, ReloadAsksTheDataSourceAgain) {
    // Three rows need just 150 points, so the container takes the view's height of 300 and row 0
    // stays at the top, at 300 - 50 = 250.
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(shownIndexes(), (std::vector<ssize_t>{0, 1, 2}));
    EXPECT_EQ(table->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 250));
    // A negative count is logged and treated as no rows, which also clears the cells shown before.
    rows.count = -4;
    LogCapture logs;
    table->reloadData();
    EXPECT_TRUE(table->getShownCells().empty());
    EXPECT_TRUE(logs.contains("TableView: the data source reports -4 cells")) << logs.text();
}

TEST_F(TableViewTest, TapTouchesTheCellButADragDoesNot) {
    // row 1 is the second from the top: world y 300..350
    tap(Vec2(150, 320));
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));
    // Starts on the same row as the tap but moves 40 points, so it scrolls the table and the
    // delegate hears of no touch.
    drag({{150, 320}, {150, 340}, {150, 360}});
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));
    tap(Vec2(150, 50));  // below the table
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));
}

// --- loading bar -------------------------------------------------------------

struct PercentCase {
    float in, out;
};

class LoadingBarPercent : public ContainerTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(LoadingBarPercent, ClampsToTheRange) {
    LoadingBar* bar = LoadingBar::create();
    bar->setPercent(GetParam().in);
    EXPECT_FLOAT_EQ(bar->getPercent(), GetParam().out);
}

// Covers both ends of the range, a value inside it, and values beyond it; the infinities clamp
// like any other number outside 0..100.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingBarPercent,
                         ::testing::Values(PercentCase{-10, 0}, PercentCase{0, 0}, PercentCase{55.5f, 55.5f},
                                           PercentCase{100, 100}, PercentCase{250, 100},
                                           PercentCase{-INFINITY, 0}, PercentCase{INFINITY, 100}));

TEST_F(ContainerTest, LoadingBarTreatsNotANumberAsZero) {
    LoadingBar* bar = LoadingBar::create();
    // Starts from 40 so that the 0 read below must come from the call with NAN and not from an
    // untouched default. Comparisons with NAN are false, so a plain range check does not settle
    // this case.
    bar->setPercent(40);
    LogCapture logs;
    bar->setPercent(NAN);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.f);
    EXPECT_TRUE(logs.contains("LoadingBar: percent is not a number")) << logs.text();
}

}  // namespace
