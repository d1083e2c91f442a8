// A scroll view of many same-kind rows that keeps only the visible ones. A
// data source tells how many cells there are, how big each is, and makes the
// cell for an index (reusing one from dequeueCell when it can); a delegate
// hears taps on cells. Cells scrolled out of view are parked for reuse.
#pragma once

#include <sys/types.h>

#include <deque>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class TableView;

// A row of a table; add what it shows as children. Anchor (0, 0).
class TableViewCell : public Node {
public:
    TableViewCell() = default;
    static TableViewCell* create();
    bool init() override;

    ssize_t getIdx() const { return m_idx; }
    void setIdx(ssize_t idx) { m_idx = idx; }
    // Forgets the index (the cell is parked for reuse).
    void reset() { m_idx = kInvalidIndex; }

    static constexpr ssize_t kInvalidIndex = -1;

protected:
    ~TableViewCell() override = default;

private:
    ssize_t m_idx = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Size of one cell; by default all cells are the same size.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    // The cell to show at idx; may come from table->dequeueCell().
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A tap (press and release without scrolling) on the cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
public:
    // Public for createAutoreleased and subclasses; use create().
    TableView();
    // TOP_DOWN: cell 0 at the top.
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // Non-owning: the data source and delegate must outlive the table or be
    // reset to null first.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool init() override;
    bool init(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    TableViewDelegate* getDelegate() const { return m_delegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    // VERTICAL or HORIZONTAL (cell 0 at the left).
    void setDirection(Direction direction) override;

    // Asks the data source again: every shown cell is parked, the sizes are
    // measured and the visible cells made anew. The view goes to the start
    // (top for TOP_DOWN).
    void reloadData();
    // A parked cell to fill again, or null.
    TableViewCell* dequeueCell();
    // The shown cell of that index, or null.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    void updateCellAtIndex(ssize_t idx);
    // Cells shown now, in no particular order.
    std::vector<TableViewCell*> getShownCells() const;
    size_t getParkedCellCount() const { return m_parked.size(); }
    ssize_t getNumberOfCells() const { return ssize_t(m_offsets.empty() ? 0 : m_offsets.size() - 1); }

protected:
    ~TableView() override;
    void onInnerPositionChanged() override;
    void handlePressLogic(Touch* touch) override;
    void handleMoveLogic(Touch* touch) override;
    void handleReleaseLogic(Touch* touch) override;
    void onSizeChanged() override;

private:
    void measure();
    void refreshVisible();
    void park(RefPtr<TableViewCell> cell);
    void placeCell(TableViewCell* cell, ssize_t idx);
    TableViewCell* cellAtPoint(const Vec2& worldPoint) const;
    // start and end of cell idx along the scroll axis, from the first cell
    float cellStart(ssize_t idx) const { return m_offsets[size_t(idx)]; }
    float cellEnd(ssize_t idx) const { return m_offsets[size_t(idx) + 1]; }

    TableViewDataSource* m_dataSource = nullptr;  // non-owning
    TableViewDelegate* m_delegate = nullptr;      // non-owning
    VerticalFillOrder m_fillOrder = VerticalFillOrder::TOP_DOWN;
    std::vector<float> m_offsets;  // cell i spans [offsets[i], offsets[i+1])
    std::vector<RefPtr<TableViewCell>> m_shown;
    std::deque<RefPtr<TableViewCell>> m_parked;
    RefPtr<TableViewCell> m_touchedCell;
    bool m_refreshing = false;
};

}  // namespace engine::ui
