// Touches on the play screen: which touches are taken, selecting and
// re-selecting, tapping a neighbour, dragging out of a cell, and when a new
// move ends the chain.
#include <gtest/gtest.h>

#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Util/Util.h"
#include "engine/core/Clock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::cellPoint;
using test::PlayTest;
using test::STUCK_BOARD;

// Drives the play screen's touch handlers on a board that stays still and checks what each touch
// leaves behind: the selected cell, the gem states, the marker and the chain. Most tests call the
// handlers directly with one shared touch object, so a drag needs a began before its moved. Table
// tests lay the board out or reset the touched fields for each case, because a selection outlives
// the touch that made it. Two tests go through the harness's own touch calls instead.
class Touches : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startWith(STUCK_BOARD);
        // Keep the board still: nothing to judge while the touches are tried.
        test::edit(*play).checkAuto = -1;
    }
    bool began(const eng::Vec2& p) {
        touch_.begin(0, p);
        return play->onTouchBegan(&touch_, nullptr);
    }
    // Updates the same touch that began placed, so the point where the finger came down remains
    // the start of the drag.
    void moved(const eng::Vec2& p) {
        touch_.setTouchInfo(0, p);
        play->onTouchMoved(&touch_, nullptr);
    }
    int state(const Vec2I& c) const { return play->cellAt(c).getState(); }
    eng::Touch touch_;
};

TEST_F(Touches, OnlyTouchesOnTheBoardDuringPlayAreTaken) {
    struct Case {
        const char* what;
        eng::Vec2 p;
        int gameState;
        bool special, pending;
        bool claimed;
    };
    // The board spans 0 to 720 across and 195 to 915 up, so 194 and 916 miss it by one unit.
    const Case cases[] = {
        {"on the board", {300.f, 500.f}, NewPlay::Playing, false, false, true},
        {"below the board", {300.f, 194.f}, NewPlay::Playing, false, false, false},
        {"above the board", {300.f, 916.f}, NewPlay::Playing, false, false, false},
        {"left of the board", {-1.f, 500.f}, NewPlay::Playing, false, false, false},
        {"during the opening", {300.f, 500.f}, NewPlay::Start, false, false, false},
        {"while the offer waits", {300.f, 500.f}, NewPlay::Waiting, false, false, false},
        {"during a reshuffle", {300.f, 500.f}, NewPlay::Refresh, false, false, false},
        {"when the level is complete", {300.f, 500.f}, NewPlay::Complete, false, false, false},
        {"after game over", {300.f, 500.f}, NewPlay::Over, false, false, false},
        {"during a special's show", {300.f, 500.f}, NewPlay::Playing, true, false, false},
        {"with the target reached", {300.f, 500.f}, NewPlay::Playing, false, true, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous case selected; otherwise the first case's cell would still be
        // selected when the refused touches expect none.
        test::edit(*play).selectedCell = Vec2I(-1, -1);
        test::edit(*play).gameState = c.gameState;
        test::edit(*play).isSpecialRunning = c.special;
        test::edit(*play).levelCompletePending = c.pending;
        EXPECT_EQ(began(c.p), c.claimed) << c.what;
        EXPECT_EQ(play->state().selectedCell != Vec2I(-1, -1), c.claimed) << c.what;
    }
}

TEST_F(Touches, TheBoardsFarEdgesBelongToTheLastRowAndColumn) {
    // Cells are 90 wide and are named row first, counted from the bottom. At x 720 the plain
    // division gives 720 / 90 = 8, one past the last column, yet the touch must land in column 7;
    // the same holds for the row at y 915.
    EXPECT_TRUE(began({720.f, 915.f}));
    EXPECT_EQ(play->state().selectedCell, Vec2I(7, 7));
    EXPECT_TRUE(began({0.f, 195.f}));
    EXPECT_EQ(play->state().selectedCell, Vec2I(0, 0));
}

TEST_F(Touches, SelectingShowsTheMarkerAndSquashesTheGem) {
    EXPECT_TRUE(began(cellPoint({2, 5})));
    EXPECT_EQ(play->state().selectedCell, Vec2I(2, 5));
    EXPECT_TRUE(play->state().selectMarker->isVisible());
    EXPECT_EQ(play->state().selectMarker->getPosition(), play->homeOf({2, 5}));
    EXPECT_NE(play->state().board[2][5].dia->getActionByTag(board::TAG_FALL_BOUNCE), nullptr);
}

TEST_F(Touches, ATapMovesOrSwapsTheSelection) {
    struct Case {
        const char* what;
        Vec2I second;
        int secondState;
        Vec2I selectedAfter;
        bool swapped;
    };
    const Case cases[] = {
        {"a gem two cells away takes the selection", {3, 5}, Idle, {3, 5}, false},
        {"a diagonal gem takes the selection", {4, 4}, Idle, {4, 4}, false},
        {"the same gem again stays selected", {3, 3}, Idle, {3, 3}, false},
        {"a falling neighbour does nothing", {3, 4}, Falling, {3, 3}, false},
        {"a clearing gem two away cannot be selected", {5, 3}, Eating, {3, 3}, false},
        {"a resting neighbour swaps", {4, 3}, Idle, {-1, -1}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        test::edit(*play).checkAuto = -1;
        ASSERT_TRUE(began(cellPoint({3, 3})));
        // Set after the first touch, so that only the second one meets a busy gem.
        play->cellAt(c.second).dia->state = c.secondState;
        // The touch is claimed even in the cases where it changes nothing.
        EXPECT_TRUE(began(cellPoint(c.second))) << c.what;
        EXPECT_EQ(play->state().selectedCell, c.selectedAfter) << c.what;
        EXPECT_EQ(state({3, 3}) == Swapping, c.swapped) << c.what;
        EXPECT_EQ(play->state().selectMarker->isVisible(), !c.swapped) << c.what;
    }
}

TEST_F(Touches, ASelectedGemTakenByAClearIsNotSwapped) {
    ASSERT_TRUE(began(cellPoint({3, 3})));
    play->cellAt({3, 3}).dia->state = Eating;
    // The neighbour would normally swap, but with the selected gem already clearing the tap counts
    // as a fresh selection.
    EXPECT_TRUE(began(cellPoint({3, 4})));
    EXPECT_EQ(state({3, 4}), Idle);
    EXPECT_EQ(play->state().selectedCell, Vec2I(3, 4));
}

TEST_F(Touches, ADragSwapsTowardItsMainDirectionAsSoonAsItLeavesTheCell) {
    struct Case {
        const char* what;
        eng::Vec2 to;  // relative to the selected cell's centre
        Vec2I target;  // (-1, -1): no swap
    };
    // Offsets start from the centre of a cell 90 wide, so a drag leaves it beyond 45. {50, 50}
    // ends in (4, 4), but the tie goes sideways to (3, 4). {270, 30} ends in (3, 6) and still
    // swaps only one step, with (3, 4).
    const Case cases[] = {
        {"right", {60.f, 10.f}, {3, 4}},
        {"left", {-60.f, 20.f}, {3, 2}},
        {"up", {10.f, 70.f}, {4, 3}},
        {"down", {-5.f, -70.f}, {2, 3}},
        {"a diagonal goes sideways", {50.f, 50.f}, {3, 4}},
        {"far over a cell that is no neighbour", {270.f, 30.f}, {3, 4}},
        {"inside the selected cell", {20.f, 20.f}, {-1, -1}},
        {"off the board", {0.f, -400.f}, {-1, -1}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        test::edit(*play).checkAuto = -1;
        ASSERT_TRUE(began(cellPoint({3, 3})));
        moved(cellPoint({3, 3}) + c.to);
        if (c.target == Vec2I(-1, -1)) {
            EXPECT_EQ(play->state().selectedCell, Vec2I(3, 3)) << c.what;
            EXPECT_EQ(state({3, 3}), Idle) << c.what;
            // There is no target to look at, and (-1, -1) must not be used to index the board.
            continue;
        }
        EXPECT_EQ(play->state().selectedCell, Vec2I(-1, -1)) << c.what;
        EXPECT_EQ(state({3, 3}), Swapping) << c.what;
        EXPECT_EQ(state(c.target), Swapping) << c.what;
        EXPECT_EQ(play->state().board[3][3].swapTo, c.target) << c.what;
    }
}

TEST_F(Touches, ADragTowardNoCellOrOntoAMovingGemDoesNothing) {
    // Begun near the right of (3, 0), dragged up and left into (4, 0): the
    // drag leans left, where there is no cell.
    ASSERT_TRUE(began({85.f, 510.f}));
    // The lean is taken from where the finger came down, not from the cell's centre. From (85,
    // 510) the move is 80 left and 80 up, a tie that goes sideways; from the centre (45, 510) it
    // would be 40 left and 80 up, which leans up.
    moved({5.f, 590.f});
    EXPECT_EQ(play->state().selectedCell, Vec2I(3, 0));
    EXPECT_EQ(state({3, 0}), Idle);
    EXPECT_EQ(state({4, 0}), Idle);
    // A drag off the board does nothing either.
    moved({-10.f, 510.f});
    EXPECT_EQ(play->state().selectedCell, Vec2I(3, 0));

    // (3, 0) is still selected here, but (5, 5) is not its neighbour, so this touch moves the
    // selection.
    ASSERT_TRUE(began(cellPoint({5, 5})));
    play->cellAt({5, 6}).dia->state = Falling;
    moved(cellPoint({5, 6}));
    EXPECT_EQ(play->state().selectedCell, Vec2I(5, 5));
    EXPECT_EQ(state({5, 5}), Idle);
}

TEST_F(Touches, TouchesThroughTheDispatcherPlayAMove) {
    // B stands at (1, 0), (1, 1) and (0, 2). Swapping (0, 2) with (1, 2) above it lifts the third
    // B into row 1 and completes the line in columns 0 to 2.
    ASSERT_TRUE(play->setBoardFromText(test::place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B')));
    step(1);
    tap({0, 2});
    tap({1, 2});
    step(10);
    EXPECT_EQ(state({1, 0}), Eating);
    EXPECT_EQ(state({1, 1}), Eating);
    EXPECT_EQ(state({1, 2}), Eating);
    EXPECT_TRUE(settle());
}

TEST_F(Touches, AMoveAfterAPauseWithTheBoardStillEndsTheChain) {
    // The rule is judged on the board as the player found it: a swap's own
    // two gems start moving only after it.
    enum How { Select, TapSwap, DragSwap };
    struct Case {
        const char* what;
        How how;
        // The pause must be longer than 1000 ms: exactly 1000 keeps the chain.
        int64_t sinceLastMs;
        // Goes into checkAuto: -1 is a board at rest, 1 still counts as still enough to end the
        // chain, and 2 does not.
        int busy;
        bool chainEnds;
    };
    const Case cases[] = {
        {"a selection after a pause at rest", Select, 1500, -1, true},
        {"a selection after a pause with one gem busy", Select, 1500, 1, true},
        {"a selection after a pause with two gems busy", Select, 1500, 2, false},
        {"a selection soon after the last move", Select, 900, -1, false},
        {"a selection exactly a second later", Select, 1000, -1, false},
        {"a tapped swap after a pause at rest", TapSwap, 1500, -1, true},
        {"a dragged swap after a pause at rest", DragSwap, 1500, -1, true},
        {"a swap after a pause with one other gem busy", TapSwap, 1500, 1, true},
        {"a swap after a pause with two other gems busy", DragSwap, 1500, 2, false},
        {"a swap soon after the last move", TapSwap, 900, -1, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        // A Select case leaves (6, 6) selected. Carried over, it would turn the next touch on its
        // neighbour (6, 5) into a swap.
        test::edit(*play).selectedCell = Vec2I(-1, -1);
        if (c.how != Select) {
            ASSERT_TRUE(began(cellPoint({6, 5}))) << c.what;
        }
        // These fields are set after the preparing touch, since that touch stamps lastTouchTime
        // and may end the chain itself. The 12 only has to differ from zero, so that a chain that
        // ended can be told from one that goes on.
        test::edit(*play).chainExp = 12;
        test::edit(*play).lastTouchTime = Util::systemCurrentMilisecond() - c.sinceLastMs;
        test::edit(*play).checkAuto = c.busy;
        if (c.how == DragSwap) {
            moved(cellPoint({6, 6}));
        } else {
            ASSERT_TRUE(began(cellPoint({6, 6}))) << c.what;
        }
        EXPECT_EQ(state({6, 6}) == Swapping, c.how != Select) << c.what;
        EXPECT_EQ(play->state().chainExp == 0, c.chainEnds) << c.what;
        // The touch stamps the time whether or not the chain ended. The exact comparison needs the
        // clock to read the same millisecond as during the touch.
        EXPECT_EQ(play->state().lastTouchTime, Util::systemCurrentMilisecond()) << c.what;
    }
}

// Lifting the finger must not deselect, or a swap made of two separate taps could not work.
TEST_F(Touches, TheSelectionSurvivesTheEndOfTheTouch) {
    touchBegan(cellPoint({2, 2}));
    touchEnded(cellPoint({2, 2}));
    EXPECT_EQ(play->state().selectedCell, Vec2I(2, 2));
}

}  // namespace
