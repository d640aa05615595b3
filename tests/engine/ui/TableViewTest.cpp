// Table views: only the cells in view exist, cells that scroll out are
// reused, every index on show has exactly one cell, and a tap touches it.
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/TableView.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::ScrollDirection;
using eng::Size;
using eng::TableView;
using eng::TableViewCell;
using eng::Vec2;

namespace {

// Cells that show their index as their tag, the way a screen writes an
// entry's name into a reused cell.
class Source : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    long count = 20;
    Size cell{200.f, 150.f};
    int created = 0;
    std::vector<long> touched;

    Size cellSizeForTable(TableView*) override { return cell; }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        TableViewCell* c = table->dequeueCell();
        if (!c) {
            c = TableViewCell::create();
            ++created;
        }
        c->setTag(static_cast<int>(idx));
        return c;
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* c) override { touched.push_back(c->getIdx()); }
};

// The menu's strip: a 700 x 150 table at (20, 5) of 200 x 150 cells.
class TableViewTest : public test::HeadlessTest {
protected:
    TableView* makeTable(ScrollDirection d, const Size& view = Size(700.f, 150.f)) {
        TableView* t = TableView::create(&source, view);
        t->setDirection(d);
        t->setDelegate(&source);
        t->setPosition(20.f, 5.f);
        test::scene()->addChild(t);
        t->reloadData();
        return t;
    }
    // Checks a horizontal table against its geometry alone: every cell that
    // overlaps the view is there exactly once, filled for its index and in its
    // place, and nothing clearly out of view is. Within half a point of a cell
    // edge either answer is fine.
    void expectCellsInView(TableView* t) {
        const float x0 = -t->getContentOffset().x, x1 = x0 + 700.f;
        auto firstAt = [](float x) { return static_cast<long>(std::floor(x / 200.f)); };
        auto lastAt = [this](float x) {
            return std::min(source.count - 1, static_cast<long>(std::ceil(x / 200.f)) - 1);
        };
        const long mustFirst = firstAt(x0 + 0.5f), mustLast = lastAt(x1 - 0.5f);
        const long mayFirst = firstAt(x0 - 0.5f), mayLast = lastAt(x1 + 0.5f);
        ASSERT_EQ(t->getContainer()->getChildrenCount(), t->visibleCells().size())
            << "recycled cells leave the tree";
        std::set<long> shown;
        for (TableViewCell* c : t->visibleCells()) {
            ASSERT_TRUE(shown.insert(c->getIdx()).second) << "index " << c->getIdx() << " twice";
            ASSERT_GE(c->getIdx(), mayFirst) << "at offset " << -x0;
            ASSERT_LE(c->getIdx(), mayLast) << "at offset " << -x0;
            ASSERT_EQ(t->cellAtIndex(c->getIdx()), c);
            ASSERT_EQ(c->getTag(), c->getIdx()) << "the data source filled the reused cell";
            ASSERT_FLOAT_EQ(c->getPositionX(), 200.f * static_cast<float>(c->getIdx()));
        }
        for (long i = mustFirst; i <= mustLast; ++i) ASSERT_NE(t->cellAtIndex(i), nullptr) << "index " << i;
        ASSERT_LE(t->visibleCells().size(), 5u);
    }

    Source source;
};

TEST_F(TableViewTest, ScrollingReusesCellsAndShowsEachIndexOnce) {
    TableView* t = makeTable(ScrollDirection::Horizontal);
    expectCellsInView(t);
    EXPECT_EQ(t->visibleCells().size(), 4u);
    // Through the whole strip and back, in uneven steps.
    for (float x = 0.f; x >= -3300.f; x -= 37.f) {
        t->setContentOffset(Vec2(x, 0.f));
        expectCellsInView(t);
    }
    t->setContentOffset(Vec2(-5000.f, 0.f));
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -3300.f);
    expectCellsInView(t);
    EXPECT_NE(t->cellAtIndex(19), nullptr);
    for (float x = -3300.f; x <= 0.f; x += 53.f) {
        t->setContentOffset(Vec2(x, 0.f));
        expectCellsInView(t);
    }
    // Twenty entries shown, never more than five cells made.
    EXPECT_LE(source.created, 5);

    // And by hand: flicks and drags, checked on every frame of the glide.
    for (float dx : {-400.f, -900.f, 300.f, -2000.f, 2500.f}) {
        test::drag(Vec2(370.f, 80.f), Vec2(370.f + dx, 80.f), 4, true, [this, t] {
            step();
            expectCellsInView(t);
        });
        for (int i = 0; i < 60; ++i) {
            step();
            expectCellsInView(t);
        }
    }
    EXPECT_LE(source.created, 5);
}

TEST_F(TableViewTest, ReloadFollowsTheDataSource) {
    step();
    const int64_t before = eng::Ref::liveCount();
    TableView* t = makeTable(ScrollDirection::Horizontal);
    t->setContentOffset(Vec2(-1000.f, 0.f));
    source.count = 2;
    t->reloadData();
    EXPECT_EQ(t->visibleCells().size(), 2u);
    EXPECT_FLOAT_EQ(t->getContentOffset().x, 0.f) << "a reload starts at the first cell";
    source.count = 0;
    t->reloadData();
    EXPECT_TRUE(t->visibleCells().empty());
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 0u);
    source.count = 20;
    t->reloadData();
    expectCellsInView(t);
    EXPECT_LE(source.created, 4) << "the cells came back from the queue";

    // Gone with its table: every cell, on show or waiting in the queue.
    t->setContentOffset(Vec2(-1000.f, 0.f));
    t->removeFromParent();
    step();
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST_F(TableViewTest, VerticalTableFillsFromTheTop) {
    source.cell = Size(700.f, 100.f);
    source.count = 3;  // shorter than the 400-high view
    TableView* t = makeTable(ScrollDirection::Vertical, Size(700.f, 400.f));
    ASSERT_EQ(t->visibleCells().size(), 3u);
    const float top = 5.f + 400.f;
    for (long i = 0; i < 3; ++i) {
        TableViewCell* c = t->cellAtIndex(i);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->convertToWorldSpace(Vec2(0.f, 100.f)).y, top - 100.f * static_cast<float>(i));
    }

    // A long one starts at the top too, and dragging it up brings the later cells.
    source.count = 20;
    t->reloadData();
    EXPECT_FLOAT_EQ(t->cellAtIndex(0)->convertToWorldSpace(Vec2(0.f, 100.f)).y, top);
    EXPECT_EQ(t->cellAtIndex(4), nullptr);
    test::drag(Vec2(370.f, 100.f), Vec2(370.f, 350.f), 10, false, [this] { step(); });
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    EXPECT_NE(t->cellAtIndex(6), nullptr);
    EXPECT_FLOAT_EQ(t->cellAtIndex(6)->convertToWorldSpace(Vec2(0.f, 100.f)).y, top - 600.f + 250.f);
}

TEST_F(TableViewTest, ATapTouchesItsCellAScrollDoesNot) {
    struct Case {
        const char* name;
        Vec2 from, to;
        long touched;  // -1: none
    } cases[] = {
        {"tap on the second cell", {270.f, 80.f}, {270.f, 80.f}, 1},
        {"tap with a small wobble", {70.f, 80.f}, {75.f, 84.f}, 0},
        {"drag", {470.f, 80.f}, {300.f, 80.f}, -1},
        {"below the strip", {270.f, 160.f}, {270.f, 160.f}, -1},
    };
    TableView* t = makeTable(ScrollDirection::Horizontal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setContentOffset(Vec2(0.f, 0.f));
        source.touched.clear();
        test::drag(c.from, c.to, 3, false, [this] { step(); });
        if (c.touched < 0) {
            EXPECT_TRUE(source.touched.empty());
        } else {
            EXPECT_EQ(source.touched, std::vector<long>{c.touched});
        }
    }
    // Scrolled by two cells, the same spot is another entry.
    t->setContentOffset(Vec2(-400.f, 0.f));
    source.touched.clear();
    test::drag(Vec2(270.f, 80.f), Vec2(270.f, 80.f), 1, false, [this] { step(); });
    EXPECT_EQ(source.touched, std::vector<long>{3});
}

}  // namespace
