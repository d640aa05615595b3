// A scroll view of equal cells from a data source, reusing the cells that
// scroll out of view. A touch that begins and ends on a cell without
// scrolling touches it.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    long getIdx() const { return idx_; }
    void setIdx(long i) { idx_ = i; }

protected:
    TableViewCell() = default;
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    // Return a cell from dequeueCell() when there is one, else a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

// Vertical tables fill from the top down (cell 0 at the top).
class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    void setDataSource(TableViewDataSource* s) { source_ = s; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    // Asks the data source again: cell count, and the cells in view.
    void reloadData();
    // A cell that left the view, ready for reuse, or null.
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(long idx) const;  // a visible cell, or null
    const std::vector<TableViewCell*>& visibleCells() const { return used_; }

    void setContentOffset(const Vec2& offset) override;  // updates the visible cells
    bool touchBegan(const Vec2& worldPoint) override;
    void touchMoved(const Vec2& worldPoint) override;
    void touchEnded(const Vec2& worldPoint) override;
    void setDirection(ScrollDirection d) override;  // lays the cells out again

protected:
    TableView() = default;
    ~TableView() override;
    TableViewDataSource* source_ = nullptr;    // not owned: the screen that shows the table
    TableViewDelegate* delegate_ = nullptr;    // not owned
    std::vector<TableViewCell*> used_;         // children of the container
    std::vector<RefPtr<TableViewCell>> free_;  // the queue of cells out of the tree
    long count_ = 0;
    Size cellSize_;
    void updateCells();
    Vec2 offsetForIndex(long idx) const;
    TableViewCell* cellAtPoint(const Vec2& worldPoint) const;
    void recycle(TableViewCell* cell);  // out of the container, into the reuse queue
};

}  // namespace eng
