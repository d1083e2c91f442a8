/*
 * Keeps nodes for just the cells in view of a long list. reloadData parks the shown cells, sums
 * the data source's sizes into m_offsets and moves the container to its start; refreshVisible then
 * searches those offsets for the visible range, parks what left it and asks the data source for
 * what is missing, which can refill parked cells through dequeueCell. Container moves lead back to
 * refreshVisible, size and direction changes to reloadData. m_refreshing stops refreshVisible from
 * running again inside either of them.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine::ui {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

bool TableViewCell::init() { return Node::init(); }

TableView::TableView() = default;
TableView::~TableView() = default;

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return createAutoreleased<TableView>(dataSource, viewSize);
}

bool TableView::init() { return ScrollView::init(); }

// The data source is stored before the size, because a size change reloads through onSizeChanged
// and needs it by then.
bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init()) return false;
    m_dataSource = dataSource;
    setContentSize(viewSize);
    reloadData();
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    reloadData();
}

void TableView::setDirection(Direction direction) {
    // Cells are laid out along one axis, so BOTH and NONE become VERTICAL.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    reloadData();
}

// --- cells -------------------------------------------------------------------

void TableView::measure() {
    ssize_t n = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    if (n < 0) {
        log("TableView: the data source reports %zd cells; showing none", n);
        n = 0;
    }
    const bool vertical = m_direction != Direction::HORIZONTAL;
    // n cells give n + 1 offsets: heights 40, 0 and 60 make 0, 40, 40, 100. Negative sizes count
    // as 0, so the offsets never decrease, which the binary searches in refreshVisible rely on.
    m_offsets.assign(1, 0.f);
    m_offsets.reserve(size_t(n) + 1);
    for (ssize_t i = 0; i < n; ++i) {
        const Size s = m_dataSource->tableCellSizeForIndex(this, i);
        m_offsets.push_back(m_offsets.back() + std::max(0.f, vertical ? s.height : s.width));
    }
    const Size view = getContentSize();
    const float total = m_offsets.back();
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
}

void TableView::reloadData() {
    if (!m_inner) return;
    // Held until the container is in place; a move on the way would otherwise fill cells from
    // half-measured offsets.
    m_refreshing = true;
    m_touchedCell = nullptr;
    std::vector<RefPtr<TableViewCell>> shown;
    shown.swap(m_shown);
    for (auto& cell : shown) park(cell);
    measure();
    stopAutoScroll();
    const bool vertical = m_direction != Direction::HORIZONTAL;
    Vec2 start(0, 0);
    // A view of 100 on a container of 400 starts at y = -300; the other layouts start at 0.
    if (vertical && m_fillOrder == VerticalFillOrder::TOP_DOWN) start.y = minY();
    m_inner->setPosition(start);
    m_refreshing = false;
    refreshVisible();
}

// Hands out the cell parked longest. Its children are still there from its last use, so the caller
// must refill them.
TableViewCell* TableView::dequeueCell() {
    if (m_parked.empty()) return nullptr;
    RefPtr<TableViewCell> cell = m_parked.front();
    m_parked.pop_front();
    // the caller owns it now, as if it were new: hand it over autoreleased
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (auto& cell : m_shown)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

std::vector<TableViewCell*> TableView::getShownCells() const {
    std::vector<TableViewCell*> out;
    for (auto& cell : m_shown) out.push_back(cell.get());
    return out;
}

// Parks the shown cell so that refreshVisible finds a gap and asks for it again. Sizes are not
// measured anew; a changed size needs reloadData.
void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0 || idx >= getNumberOfCells()) return;
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_shown[i]->getIdx() == idx) {
            RefPtr<TableViewCell> old = m_shown[i];
            m_shown.erase(m_shown.begin() + ptrdiff_t(i));
            park(old);
            break;
        }
    refreshVisible();
}

void TableView::park(RefPtr<TableViewCell> cell) {
    // Called before reset, while getIdx still tells the delegate which row it was.
    if (m_delegate) m_delegate->tableCellWillRecycle(this, cell);
    // kept alive by the queue; no cleanup, so its children keep their actions
    if (cell->getParent() == m_inner.get()) m_inner->removeChild(cell, false);
    cell->reset();
    m_parked.push_back(cell);
}

// Cells sit by their lower left corner, so TOP_DOWN counts back from the container's top: at
// height 400 with cells of 40, cell 1 goes to 400 - 80 = 320. The container is at least as high as
// the view, so a short table still hangs from the top.
void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
    const bool vertical = m_direction != Direction::HORIZONTAL;
    if (!vertical)
        cell->setPosition(cellStart(idx), 0);
    else if (m_fillOrder == VerticalFillOrder::TOP_DOWN)
        cell->setPosition(0, m_inner->getContentSize().height - cellEnd(idx));
    else
        cell->setPosition(0, cellStart(idx));
}

void TableView::refreshVisible() {
    if (m_refreshing || !m_inner || !m_dataSource) return;
    m_refreshing = true;
    const ssize_t n = getNumberOfCells();
    if (n == 0) {
        std::vector<RefPtr<TableViewCell>> shown;
        shown.swap(m_shown);
        for (auto& cell : shown) park(cell);
        m_refreshing = false;
        return;
    }
    const bool vertical = m_direction != Direction::HORIZONTAL;
    const Size view = getContentSize();
    const Vec2 pos = m_inner->getPosition();
    // the window onto the cells, measured from where cell 0 starts
    float from, to;
    if (!vertical) {
        from = -pos.x;
        to = from + view.width;
    } else if (m_fillOrder == VerticalFillOrder::TOP_DOWN) {
        const float innerH = m_inner->getContentSize().height;
        from = innerH + pos.y - view.height;
        to = innerH + pos.y;
    } else {
        from = -pos.y;
        to = from + view.height;
    }
    // first cell ending after `from`, last starting before `to`
    ssize_t first = ssize_t(std::upper_bound(m_offsets.begin() + 1, m_offsets.end(), from) - m_offsets.begin()) - 1;
    // With ten cells of 40, a window from 40 to 140 gives first 1 and last 3; cell 0 ends exactly
    // at 40 and is out. Pulled far past an edge, the window holds no cell: first exceeds last and
    // everything is parked.
    ssize_t last = ssize_t(std::lower_bound(m_offsets.begin(), m_offsets.end() - 1, to) - m_offsets.begin()) - 1;
    first = std::max<ssize_t>(first, 0);
    last = std::min<ssize_t>(last, n - 1);

    std::vector<RefPtr<TableViewCell>> keep;
    for (auto& cell : m_shown) {
        if (cell->getIdx() >= first && cell->getIdx() <= last)
            keep.push_back(cell);
        else
            park(cell);
    }
    // Cells that left are parked by now, so dequeueCell can hand them back in the loop below.
    m_shown.swap(keep);
    for (ssize_t i = first; i <= last; ++i) {
        if (cellAtIndex(i)) continue;
        // an empty cell's size is zero: nothing to show
        if (cellEnd(i) <= cellStart(i)) continue;
        RefPtr<TableViewCell> cell = m_dataSource->tableCellAtIndex(this, i);
        if (!cell) {
            log("TableView: the data source gave no cell for index %zd", i);
            continue;
        }
        // a data source that made a new cell instead of reusing leaves the
        // parked one queued; drop it if it came back through another way
        m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), cell), m_parked.end());
        cell->setIdx(i);
        if (cell->getParent() != m_inner.get()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            m_inner->addChild(cell, 0);
        }
        placeCell(cell, i);
        m_shown.push_back(cell);
    }
    m_refreshing = false;
}

void TableView::onInnerPositionChanged() { refreshVisible(); }

void TableView::onSizeChanged() {
    ScrollView::onSizeChanged();
    if (!m_refreshing) reloadData();
}

// --- taps --------------------------------------------------------------------

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
    const Vec2 p = m_inner->convertToNodeSpace(worldPoint);
    const bool vertical = m_direction != Direction::HORIZONTAL;
    const Size inner = m_inner->getContentSize();
    for (auto& cell : m_shown) {
        const ssize_t i = cell->getIdx();
        const float len = cellEnd(i) - cellStart(i);
        // The length comes from m_offsets and the breadth from the container, so the cell's own
        // content size plays no part in taps.
        const Rect r = vertical ? Rect(cell->getPosition(), Size(inner.width, len))
                                : Rect(cell->getPosition(), Size(len, inner.height));
        if (r.containsPoint(p)) return cell.get();
    }
    return nullptr;
}

void TableView::handlePressLogic(Touch* touch) {
    ScrollView::handlePressLogic(touch);
    m_touchedCell = cellAtPoint(touch->getLocation());
    if (m_touchedCell && m_delegate) m_delegate->tableCellHighlight(this, m_touchedCell);
}

void TableView::handleMoveLogic(Touch* touch) {
    ScrollView::handleMoveLogic(touch);
    if (m_scrolling && m_touchedCell) {
        RefPtr<TableViewCell> cell = m_touchedCell;
        // With the field empty, the release that ends this scroll cannot count as a tap.
        m_touchedCell = nullptr;
        if (m_delegate) m_delegate->tableCellUnhighlight(this, cell);
    }
}

void TableView::handleReleaseLogic(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    RefPtr<TableViewCell> cell = m_touchedCell;
    m_touchedCell = nullptr;
    // Read before the base class handles the release, which ends the drag.
    const bool tapped = !m_scrolling;
    // A listener called during the release may drop the last outside reference to the table.
    RefPtr<TableView> keep(this);
    ScrollView::handleReleaseLogic(touch);
    if (!cell || !m_delegate) return;
    m_delegate->tableCellUnhighlight(this, cell);
    // A cell can reach beyond the view, so the view must be hit too. The lookup covers shown
    // cells, so one parked since the press gets no tap.
    if (tapped && hitTest(touch->getLocation()) && cellAtPoint(touch->getLocation()) == cell.get())
        m_delegate->tableCellTouched(this, cell);
}

}  // namespace engine::ui
