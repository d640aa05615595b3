#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/ui/HitTest.h"

namespace eng {

// ---- TableViewCell -------------------------------------------------------------

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    c->init();
    c->setAnchorPoint(Vec2(0.f, 0.f));
    return autoreleased(c);
}

// ---- TableView -------------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    auto* t = new TableView();
    t->initView(viewSize, nullptr);
    t->source_ = source;
    if (source) t->reloadData();
    return autoreleased(t);
}

TableView::~TableView() = default;

void TableView::setDirection(ScrollDirection d) {
    if (d == direction_) return;
    ScrollView::setDirection(d);
    reloadData();
}

void TableView::recycle(TableViewCell* cell) {
    // Queued first: the queue holds the cell while it is out of the tree.
    free_.emplace_back(cell);
    container_->removeChild(cell, true);
    cell->setIdx(-1);
}

void TableView::reloadData() {
    std::vector<TableViewCell*> old;
    old.swap(used_);
    for (TableViewCell* c : old) recycle(c);

    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    count_ = source_ ? std::max(0L, source_->numberOfCellsInTableView(this)) : 0;
    cellSize_ = source_ && count_ > 0 ? source_->cellSizeForTable(this) : Size();
    if (count_ > 0 && (horizontal ? cellSize_.width : cellSize_.height) <= 0.f) {
        logError("TableView: cells of size %gx%g cannot be laid out; the table stays empty",
                 static_cast<double>(cellSize_.width), static_cast<double>(cellSize_.height));
        count_ = 0;
    }
    const Size& view = getContentSize();
    const float n = static_cast<float>(count_);
    // A vertical table is at least as tall as its view, so a short list still
    // starts at the top.
    container_->setContentSize(horizontal ? Size(n * cellSize_.width, view.height)
                                          : Size(view.width, std::max(view.height, n * cellSize_.height)));
    // Back to the first cell: the left end, or the top.
    setContentOffset(horizontal ? Vec2(0.f, 0.f) : Vec2(0.f, minContainerOffset().y));
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    // The pool keeps the cell alive once the queue lets go; the table takes
    // its own reference when the cell comes back from the data source.
    TableViewCell* c = free_.front().get();
    c->retain();
    c->autorelease();
    free_.erase(free_.begin());
    return c;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* c : used_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

Vec2 TableView::offsetForIndex(long idx) const {
    const float i = static_cast<float>(idx);
    if (direction_ == ScrollDirection::Horizontal) return Vec2(i * cellSize_.width, 0.f);
    const float top = container_->getContentSize().height;
    return Vec2(0.f, top - (i + 1.f) * cellSize_.height);
}

void TableView::setContentOffset(const Vec2& offset) {
    ScrollView::setContentOffset(offset);
    updateCells();
}

void TableView::updateCells() {
    if (!container_) return;
    long first = 0, last = -1;
    if (count_ > 0) {
        // Cells that overlap the view, found from the part of the container it shows.
        const Size& view = getContentSize();
        const Vec2 off = getContentOffset();
        constexpr float EPS = 1e-3f;
        if (direction_ == ScrollDirection::Horizontal) {
            const float x0 = -off.x, x1 = -off.x + view.width;
            first = static_cast<long>(std::floor(x0 / cellSize_.width + EPS));
            last = static_cast<long>(std::ceil(x1 / cellSize_.width - EPS)) - 1;
        } else {
            const float top = container_->getContentSize().height;
            const float y0 = -off.y, y1 = -off.y + view.height;
            first = static_cast<long>(std::floor((top - y1) / cellSize_.height + EPS));
            last = static_cast<long>(std::ceil((top - y0) / cellSize_.height - EPS)) - 1;
        }
        first = std::max(0L, first);
        last = std::min(count_ - 1, last);
    }

    // Cells that left the view wait in the queue for the data source to reuse.
    for (size_t i = 0; i < used_.size();) {
        TableViewCell* c = used_[i];
        if (c->getIdx() < first || c->getIdx() > last) {
            used_.erase(used_.begin() + static_cast<long>(i));
            recycle(c);
        } else {
            ++i;
        }
    }

    for (long idx = first; idx <= last; ++idx) {
        if (cellAtIndex(idx)) continue;
        TableViewCell* cell = source_->tableCellAtIndex(this, idx);
        if (!cell) {
            logError("TableView: the data source gave no cell for index %ld", idx);
            continue;
        }
        ENG_ASSERT(std::find(used_.begin(), used_.end(), cell) == used_.end(),
                   "the data source returned a cell that is still on show");
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2(0.f, 0.f));
        cell->setContentSize(cellSize_);
        cell->setPosition(offsetForIndex(idx));
        if (cell->getParent() != container_) container_->addChild(cell);
        // A source that takes a queued cell without dequeueCell(): the queue
        // lets go of it, now that the tree holds it.
        auto queued = std::find(free_.begin(), free_.end(), cell);
        if (queued != free_.end()) free_.erase(queued);
        used_.push_back(cell);
    }
}

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
    if (count_ <= 0 || !worldBoxOf(this).containsPoint(worldPoint)) return nullptr;
    const Vec2 p = container_->convertToNodeSpace(worldPoint);
    const Size& c = container_->getContentSize();
    if (p.x < 0.f || p.y < 0.f || p.x > c.width || p.y > c.height) return nullptr;
    long idx = direction_ == ScrollDirection::Horizontal
                   ? static_cast<long>(std::floor(p.x / cellSize_.width))
                   : static_cast<long>(std::floor((c.height - p.y) / cellSize_.height));
    if (idx < 0 || idx >= count_) return nullptr;  // the empty end of a short vertical table
    return cellAtIndex(idx);
}

bool TableView::touchBegan(const Vec2& worldPoint) { return ScrollView::touchBegan(worldPoint); }

void TableView::touchMoved(const Vec2& worldPoint) { ScrollView::touchMoved(worldPoint); }

void TableView::touchEnded(const Vec2& worldPoint) {
    const bool wasDragging = dragging_;
    const Vec2 start = startPoint_;
    ScrollView::touchEnded(worldPoint);
    // Still not moved once the last point is counted: a tap, not a scroll.
    const bool tap = wasDragging && !moved_ && touchEnabled_;
    if (!tap || !delegate_) return;
    TableViewCell* cell = cellAtPoint(worldPoint);
    // A tap touches the cell it began and ended on.
    if (cell && cell == cellAtPoint(start)) delegate_->tableCellTouched(this, cell);
}

}  // namespace eng
