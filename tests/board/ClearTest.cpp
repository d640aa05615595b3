// Clearing and the specials: the bomb's ring, the line and its show, the
// colour strike's list and timing, specials set off by a clear, and the
// ends of the clears.
#include <gtest/gtest.h>

#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Board/EatOB.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;
using Cells = std::vector<Vec2I>;

// The tests load a board, mark some cells, call one clearing method directly and read the states
// back. Cells are {row, column}, with row 0 at the bottom.
class Clear : public PlayTest {
protected:
    int state(const Vec2I& c) const { return play->cellAt(c).getState(); }
    // Writes the field directly instead of going through changeState, so the busy count does not
    // move and the gem is not snapped home. That suits a check made right after one call.
    void setState(const Vec2I& c, int s) { play->cellAt(c).dia->state = s; }
};

TEST_F(Clear, TheBombRingGoesRoundFromBelowAndSkipsWhatIsGone) {
    struct Case {
        Vec2I centre;
        Cells gone;  // already Eating or WaitUp
        Cells expected;
    };
    // With {3, 3} as centre the walk goes below, right, above, left, and ends at the lower left
    // corner {2, 2}. Cells off the board drop out without changing the order of the rest, so {7,
    // 7} keeps only {6, 7}, {7, 6} and {6, 6}.
    const Case cases[] = {
        {{3, 3}, {}, {{2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}}},
        {{0, 0}, {}, {{0, 1}, {1, 1}, {1, 0}}},
        {{7, 7}, {}, {{6, 7}, {7, 6}, {6, 6}}},
        {{0, 4}, {}, {{0, 5}, {1, 5}, {1, 4}, {1, 3}, {0, 3}}},
        {{3, 3}, {{2, 4}, {4, 2}}, {{2, 3}, {3, 4}, {4, 4}, {4, 3}, {3, 2}, {2, 2}}},
    };
    startWith(STUCK_BOARD);
    for (const Case& c : cases) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        // Alternates the two cleared states, so {2, 4} is Eating and {4, 2} is WaitUp, and both
        // have to be skipped.
        for (size_t i = 0; i < c.gone.size(); ++i) setState(c.gone[i], i % 2 ? WaitUp : Eating);
        EXPECT_EQ(play->getListBomb(c.centre), c.expected) << c.centre.toString();
    }
}

TEST_F(Clear, ABombWithNothingLeftAroundItClearsNothing) {
    startWith(place(STUCK_BOARD, {{0, 0}}, 'b'));
    for (const Vec2I& c : Cells{{0, 1}, {1, 1}, {1, 0}}) setState(c, Eating);
    // All three neighbours of the corner are already Eating, so the list is empty. The bomb then
    // counts no gems and keeps its bonnus, which means it has not gone off.
    EXPECT_EQ(play->eatBomb(1, {0, 0}, play->getListBomb({0, 0})), 0);
    EXPECT_EQ(play->state().board[0][0].dia->bonnus, Bomb);
}

TEST_F(Clear, BombsInAClearChainIntoEachOther) {
    // A cascade three with a Bomb in its middle; a second Bomb in its ring.
    auto rows = place(STUCK_BOARD, {{0, 0}, {0, 2}}, 'B');
    rows = place(rows, {{0, 1}}, 'b');
    rows = place(rows, {{1, 1}}, 'w');
    startWith(rows);
    ASSERT_TRUE(play->autoCheck());
    // The ring of {0, 1} adds the three cells of row 1 to the line. One of them is the Bomb at {1,
    // 1}, whose own ring adds {2, 0}, {2, 1} and {2, 2}. Column 3 is outside both rings, so {2, 3}
    // must stay Idle.
    const Cells cleared = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    for (const Vec2I& c : cleared) EXPECT_EQ(state(c), Eating) << c.toString();
    EXPECT_EQ(state({2, 3}), Idle);
    // A bomb that has fired loses its bonnus. The two bombs lie in each other's rings, so this is
    // also what shows that each is spent.
    EXPECT_EQ(play->state().board[0][1].dia->bonnus, BonnusNone);
    EXPECT_EQ(play->state().board[1][1].dia->bonnus, BonnusNone);
    // Three gems of the line, three of each ring: one group, no chain bonus yet.
    EXPECT_EQ(play->state().chainExp, 9);
    EXPECT_TRUE(settle());
}

TEST_F(Clear, AFourOverAnOldBombFiresItAndLeavesAPlainGem) {
    const Cells line = {{0, 2}, {0, 3}, {0, 4}, {0, 5}};
    auto rows = place(STUCK_BOARD, line, 'B');
    startWith(place(rows, {{0, 3}}, 'b'));
    // A four normally leaves a Bomb at its centre. Here the centre already holds one, which fires
    // in its place: the gem stays but has no special, neither in bonnus nor in keptBonnus.
    play->eat4(1, {0, 3}, line);
    const DiaMice* centre = play->state().board[0][3].dia;
    EXPECT_EQ(state({0, 3}), Idle);
    EXPECT_EQ(centre->bonnus, BonnusNone);
    EXPECT_EQ(centre->keptBonnus, BonnusNone);
    EXPECT_GE(centre->getChildrenCount(), 1u);  // still wearing the border
    // The ring of {0, 3} also covers {0, 2} and {0, 4}, but those belong to the line. Only the
    // cells in row 1 prove that the old bomb fired.
    for (const Vec2I& c : Cells{{1, 2}, {1, 3}, {1, 4}}) EXPECT_EQ(state(c), Eating) << c.toString();
}

TEST_F(Clear, ACentreAlreadyCaughtByAClearStopsShrinking) {
    const Cells line = {{2, 2}, {2, 3}, {2, 4}, {2, 5}};
    startWith(place(STUCK_BOARD, line, 'B'));
    // A bomb's ring took the future centre a moment ago.
    play->eatBomb(1, {3, 3}, play->getListBomb({3, 3}));
    ASSERT_EQ(state({2, 3}), Eating);
    // Two ticks let the ring's clear get under way, so the centre is already being cleared when
    // the four claims it.
    step(2);
    play->eat4(2, {2, 3}, line);
    // Thirty ticks are enough for a clear to empty its cells, so a shrink still running, or the
    // first clear ending on this cell, would show up in the state or the scale.
    step(30);
    EXPECT_EQ(state({2, 3}), Idle);
    EXPECT_EQ(play->state().board[2][3].dia->bonnus, Bomb);
    EXPECT_FLOAT_EQ(play->state().board[2][3].dia->getScale(), 1.f);
}

TEST_F(Clear, AFiveOverAnOldBombKeepsItsColourAndLeavesNoSameColor) {
    const Cells line = {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}};
    auto rows = place(STUCK_BOARD, line, 'B');
    startWith(place(rows, {{4, 3}}, 'b'));
    play->eat5(1, {4, 3}, line);
    const DiaMice* centre = play->state().board[4][3].dia;
    // A five in a straight line would leave a SameColor gem of type -1. Because the old bomb fires
    // instead, the centre keeps colour 4, and its picture stays at 4 x 90 = 360 on the strip.
    EXPECT_EQ(centre->type, 4);
    EXPECT_EQ(centre->bonnus, BonnusNone);
    EXPECT_EQ(centre->getTextureRect().origin.x, 4 * 90.f);
    EXPECT_EQ(state({5, 3}), Eating);  // the old bomb's ring
}

TEST_F(Clear, AFiveOverAnOldBombWithNothingRoundItLeavesAColourGem) {
    // In the corner, with the cells above already falling, the old bomb has
    // nothing to take and does not go off: the five's colour gem stands.
    const Cells line = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
    auto rows = place(STUCK_BOARD, line, 'B');
    startWith(place(rows, {{0, 0}}, 'b'));
    // The corner's ring is {0, 1}, {1, 1} and {1, 0}. The first is part of the five itself and the
    // other two are marked here, so no cell outside the five is left for the bomb.
    for (const Vec2I& c : Cells{{1, 0}, {1, 1}}) setState(c, WaitUp);
    play->eat5(1, {0, 0}, line);
    const DiaMice* centre = play->state().board[0][0].dia;
    EXPECT_EQ(centre->bonnus, SameColor);
    EXPECT_EQ(centre->type, board::NO_TYPE);
    EXPECT_EQ(state({0, 0}), Idle);
}

TEST_F(Clear, AFiveLeavesTheSpecialOfItsShape) {
    struct Case {
        Cells cells;
        Vec2I centre;
        int kind;
        int type;
    };
    // Five in a row give a SameColor gem without a colour. Three along the row and three up the
    // column, sharing {2, 2}, give a Lazer that keeps colour 4.
    const Case cases[] = {
        {{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, {2, 2}, SameColor, -1},
        {{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}}, {2, 2}, Lazer, 4},
    };
    for (const Case& c : cases) {
        startWith(place(STUCK_BOARD, c.cells, 'B'));
        const int score = app->currentScore;
        EXPECT_EQ(play->eat5(1, c.centre, c.cells), 5);
        play->aniPlusExp({0.f, 0.f}, 0, 5, false);
        EXPECT_EQ(app->currentScore, score + 35);  // five gems: 7 x 5
        EXPECT_EQ(play->cellAt(c.centre).dia->bonnus, c.kind);
        EXPECT_EQ(play->cellAt(c.centre).dia->keptBonnus, c.kind);
        EXPECT_EQ(play->cellAt(c.centre).dia->type, c.type);
        // The centre still counts once more when it is cleared.
        EXPECT_EQ(play->cellAt(c.centre).dia->expValue, 1);
        // Each shape gets a new app, so the clear still running from this one cannot reach the
        // next.
        freshApp();
    }
}

TEST_F(Clear, ALineTakesMovingGemsOfItsRowAndColumnButNotClearingOnes) {
    startWith(place(STUCK_BOARD, {{4, 4}}, '3'));
    setState({4, 0}, Falling);
    setState({4, 1}, Swapping);
    setState({4, 2}, Eating);
    setState({4, 3}, WaitUp);
    setState({0, 4}, WaitFree);
    const Cells list = play->getListLazer({4, 4});
    // The row comes first, then the column, and the line's own cell is last. Of the 15 cells, the
    // Eating, WaitUp and WaitFree ones are left out, which gives 12; Falling and Swapping gems are
    // taken.
    const Cells expected = {{4, 0}, {4, 1}, {4, 5}, {4, 6}, {4, 7}, {1, 4},
                            {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {4, 4}};
    EXPECT_EQ(list, expected);
}

TEST_F(Clear, ALineStopsTheBoardForItsShowThenCountsAndClears) {
    startWith(place(STUCK_BOARD, {{4, 4}}, '3'));
    // A cleared cell elsewhere, and a gem still falling to its cell.
    test::cellOf(*play, {0, 0}).changeState(WaitUp);
    // The board ticks from here on, so these cells go through changeState to keep the busy count
    // right. Both lie outside row 4 and column 4.
    test::cellOf(*play, {7, 0}).changeState(Falling);
    play->state().board[7][0].dia->setPositionY(play->state().board[7][0].dia->getPositionY() + 60.f);
    const int score = app->currentScore;
    // Returns 0 because the gems are counted only when the show ends; until then score and cells
    // wait, while the special itself is used up at once.
    EXPECT_EQ(play->eatLazer(1, {4, 4}, play->getListLazer({4, 4})), 0);
    EXPECT_TRUE(play->state().isSpecialRunning);
    EXPECT_EQ(play->state().board[4][4].dia->bonnus, BonnusNone);

    step(20);
    EXPECT_EQ(state({0, 0}), WaitUp);   // no refill during the show
    // The gem has 60 units to fall and starts at 700 a second, about 14 units a tick, so it lands
    // in about five of the twenty ticks.
    EXPECT_NE(state({7, 0}), Falling);  // falling goes on
    EXPECT_EQ(app->currentScore, score);
    EXPECT_TRUE(stepUntil([this]() { return !play->state().isSpecialRunning; }, 30));
    // 15 gems: 6m + 11m, and the special's 3m: 20 x 5.
    EXPECT_EQ(app->currentScore, score + 100);
    // Eight cells in the row and eight in the column, less the shared {4, 4}, make 15.
    EXPECT_EQ(play->state().chainExp, 15);
    EXPECT_EQ(state({4, 0}), Eating);
    step(19);
    EXPECT_EQ(state({4, 0}), WaitUp);
    EXPECT_TRUE(settle());
}

TEST_F(Clear, TheColourListTakesRestingAndSwappingGemsOfTheColour) {
    startWith(place(STUCK_BOARD, {{0, 0}, {1, 5}, {3, 3}, {6, 6}, {7, 1}}, 'B'));
    setState({1, 5}, Swapping);
    setState({6, 6}, Falling);
    const Cells list = play->getListSameColor({3, 3});
    // The list is in board order, row by row, with the given cell moved to the end. It is compared
    // whole, so the test relies on STUCK_BOARD having no gem of this colour itself.
    EXPECT_EQ(list, (Cells{{0, 0}, {1, 5}, {7, 1}, {3, 3}}));
    // Building the list already marks its gems Eating, so the call changes the board and must not
    // be used as a mere query.
    for (const Vec2I& c : list) EXPECT_EQ(state(c), Eating);
    EXPECT_EQ(state({6, 6}), Falling);
}

TEST_F(Clear, StrikesComeEveryEightyMillisecondsAndTheClearSecondsAfterTheLast) {
    struct Case {
        int targets;
    };
    const Case cases[] = {{1}, {3}, {6}};
    const Cells spots = {{0, 0}, {7, 7}, {0, 7}, {7, 0}, {5, 2}};
    for (const Case& c : cases) {
        auto rows = place(STUCK_BOARD, {{3, 4}}, 'W');
        // The swapped neighbour at {3, 4} is itself a target, so only targets - 1 further gems are
        // placed: none, two or five.
        rows = place(rows, Cells(spots.begin(), spots.begin() + (c.targets - 1)), 'W');
        startWith(place(rows, {{3, 3}}, '*'));
        play->swapDiamond1({3, 3}, {3, 4});
        // These ten ticks cover the swap and stop just before the first strike, which is why the
        // first one is expected at f = 1. A change to the swap's length shifts all the numbers
        // below.
        step(10);
        ASSERT_EQ(play->state().sameColorCount, c.targets);
        std::vector<int> strikes;
        int clearedAt = -1;
        for (int f = 1; f < 200 && clearedAt < 0; ++f) {
            const int fired = play->state().sameColorFired;
            step(1);
            if (play->state().sameColorFired != fired) strikes.push_back(f);
            if (state({3, 3}) == WaitUp) clearedAt = f;
        }
        ASSERT_EQ(static_cast<int>(strikes.size()), c.targets);
        // A tick is 20 ms, so 80 ms is four ticks: three targets are struck at 1, 5 and 9, and the
        // last of six at 21.
        for (int i = 0; i < c.targets; ++i) EXPECT_EQ(strikes[i], 1 + 4 * i) << c.targets << " targets";
        // The clear ends about 50 ticks, or one second, after the last strike, however many
        // targets there were. With six that is near tick 71, well inside the loop's limit of 200.
        EXPECT_NEAR(clearedAt - strikes.back(), 50, 1) << c.targets << " targets";
        EXPECT_TRUE(settle());
        freshApp();
    }
}

TEST_F(Clear, ASameColorGemCaughtByABombGoesWithoutStriking) {
    startWith(place(place(STUCK_BOARD, {{3, 3}}, 'b'), {{3, 4}}, '*'));
    play->eatBomb(1, {3, 3}, play->getListBomb({3, 3}));
    EXPECT_EQ(state({3, 4}), Eating);
    // A strike in progress would have its cell here; {-1, -1} means none was started.
    EXPECT_EQ(play->state().sameColorCell, Vec2I(-1, -1));
    EXPECT_TRUE(settle());
}

TEST_F(Clear, TheEndOfAClearLeavesARefilledCellAlone) {
    startWith(STUCK_BOARD);
    setState({2, 2}, Eating);
    eng::RefPtr<EatOB> eob(EatOB::create(1));
    eob->add({{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    setState({4, 4}, Swapping);  // the SameColor gem ends its strike Swapping
    setState({5, 5}, Falling);
    setState({6, 6}, OverWaiting);
    // Called directly, without the animation, so each cell still has the state set above. Eating
    // and Swapping cells become WaitUp and open for refill; a gem that is resting, falling or
    // trembling belongs to something newer and must not be emptied.
    play->onFinishAniEat(eob.get());
    EXPECT_EQ(state({2, 2}), WaitUp);
    EXPECT_EQ(state({3, 3}), Idle);
    EXPECT_EQ(state({4, 4}), WaitUp);
    EXPECT_EQ(state({5, 5}), Falling);
    EXPECT_EQ(state({6, 6}), OverWaiting);
}

}  // namespace
