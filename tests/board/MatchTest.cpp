// Finding groups: the shapes and the order of a group, the cascade scan and
// where it leaves its specials, and how a chain pays and is praised.
#include <gtest/gtest.h>

#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;
using Cells = std::vector<Vec2I>;

// Exercises how lines are found, which special gem a group leaves and where, and what a chain of
// cascades earns in points and praise. checkEat looks from one given cell, as after a swap, while
// autoCheck scans the board, marks groups as Eating and feeds chainExp. The tests share one
// running game and replace only its board between cases, so counters such as chainExp carry over
// unless a test sets them.
class Match : public PlayTest {
protected:
    // Starts the game on first use and afterwards only swaps the board. A failed ASSERT in here
    // leaves this helper, not the test that called it.
    void load(const Cells& blue, char ch = 'B') {
        if (!play) startGame();
        ASSERT_TRUE(play->setBoardFromText(place(STUCK_BOARD, blue, ch)));
    }
};

TEST_F(Match, CheckEatListsTheCellsInAxisOrder) {
    struct Case {
        const char* shape;
        Cells blue;
        Vec2I p;
        Cells expected;
    };
    // The asked cell comes first, then its row to the right and to the left, then its column
    // upwards and downwards, each going outwards. An axis counts only with two or more gems
    // besides the asked cell: in the dropped pair, the row of (0, 0) offers just (0, 1), while the
    // column offers (1, 0) and (2, 0).
    const Case cases[] = {
        {"row of three, from its middle", {{0, 0}, {0, 1}, {0, 2}}, {0, 1}, {{0, 1}, {0, 2}, {0, 0}}},
        {"column of four", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, {1, 3}, {{1, 3}, {2, 3}, {3, 3}, {0, 3}}},
        {"L on its corner",
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},
         {0, 0},
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}},
        {"T on its foot",
         {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 2}},
         {0, 2},
         {{0, 2}, {0, 3}, {0, 1}, {1, 2}, {2, 2}}},
        {"cross", {{3, 2}, {3, 3}, {3, 4}, {2, 3}, {4, 3}}, {3, 3}, {{3, 3}, {3, 4}, {3, 2}, {4, 3}, {2, 3}}},
        {"pair beside a column is dropped",
         {{0, 0}, {0, 1}, {1, 0}, {2, 0}},
         {0, 0},
         {{0, 0}, {1, 0}, {2, 0}}},
        {"two pairs are no line", {{4, 4}, {4, 5}, {5, 4}}, {4, 4}, {}},
        {"the far end of a line only sees its own axis",
         {{6, 2}, {6, 3}, {6, 4}},
         {6, 4},
         {{6, 4}, {6, 3}, {6, 2}}},
    };
    for (const Case& c : cases) {
        load(c.blue);
        EXPECT_EQ(play->checkEat(c.p), c.expected) << c.shape;
    }
}

TEST_F(Match, CheckEatNeedsIdleNeighboursAndAColour) {
    load({{0, 0}, {0, 1}, {0, 2}});
    // A falling gem ends the run, which leaves (0, 1) as the single neighbour, one short of a
    // line.
    play->state().board[0][2].dia->state = Falling;
    EXPECT_TRUE(play->checkEat({0, 0}).empty());
    // The cell's own state is not asked.
    play->state().board[0][2].dia->state = Idle;
    play->state().board[0][0].dia->state = Swapping;
    EXPECT_EQ(play->checkEat({0, 0}).size(), 3u);

    ASSERT_TRUE(play->setBoardFromText(place(STUCK_BOARD, {{2, 2}}, '*')));
    EXPECT_TRUE(play->checkEat({2, 2}).empty());
}

TEST_F(Match, CheckEatWithDirFindsAnArmOfTwoOrMore) {
    load({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 3}});
    // True walks the column and false the row. The starting cell is not part of the result, which
    // lists the gems above it before those below.
    EXPECT_EQ(play->checkEatWithDir({2, 2}, true), (Cells{{3, 2}, {4, 2}, {1, 2}}));
    EXPECT_TRUE(play->checkEatWithDir({2, 2}, false).empty());  // one gem to the right is no arm
}

TEST_F(Match, CascadeLeavesSpecialsWhereTheScanFindsTheLine) {
    struct Case {
        const char* shape;
        Cells blue;
        Vec2I special;
        int kind;
    };
    const Case cases[] = {
        // The scan meets a row at its left end and a column at its foot; a
        // Bomb goes one step in, a five stays where the scan met it.
        {"row of four", {{0, 2}, {0, 3}, {0, 4}, {0, 5}}, {0, 3}, Bomb},
        {"column of four", {{1, 6}, {2, 6}, {3, 6}, {4, 6}}, {2, 6}, Bomb},
        {"row of five", {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}, {5, 0}, SameColor},
        {"column of five", {{2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}, {2, 7}, SameColor},
        {"L met at its corner", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, {0, 0}, Lazer},
        {"T met at its end: the arm moves the centre",
         {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 1}},
         {0, 1},
         Lazer},
    };
    for (const Case& c : cases) {
        load(c.blue);
        // One scan both finds the group and changes it: the special is made in its cell at once,
        // and the rest of the group starts to be eaten.
        EXPECT_TRUE(play->autoCheck()) << c.shape;
        const DiaMice* gem = play->cellAt(c.special).dia;
        EXPECT_EQ(gem->bonnus, c.kind) << c.shape;
        EXPECT_EQ(play->cellAt(c.special).getState(), Idle) << c.shape;
        for (const Vec2I& cell : c.blue) {
            // The special stays Idle on the board, so it is left out of the check for eaten cells.
            if (cell == c.special) continue;
            EXPECT_EQ(play->cellAt(cell).getState(), Eating) << c.shape;
        }
        // Bomb and Lazer keep the blue of their group, type 4; only the SameColor gem gives up its
        // colour.
        EXPECT_EQ(gem->type, c.kind == SameColor ? -1 : 4) << c.shape;
    }
}

TEST_F(Match, TheSameLInASwapIsOnlyTheLineThroughTheSwappedCell) {
    // Swapped into (0, 2), the corner (0, 0) is not where the swap looks.
    load({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}});
    // Three cells, against the five that checkEat lists from the corner of the same shape. The
    // column above (0, 0) does not pass through (0, 2), so it is not seen.
    EXPECT_EQ(play->checkEat({0, 2}), (Cells{{0, 2}, {0, 1}, {0, 0}}));
}

TEST_F(Match, GetIdxBunnusPrefersAPlainCell) {
    load({{0, 2}, {0, 3}, {0, 4}, {0, 5}});
    const Cells line = {{0, 2}, {0, 3}, {0, 4}, {0, 5}};
    EXPECT_EQ(play->getIdxBunnus({0, 4}, line), Vec2I(0, 4));
    // The cell (-1, -1) means no preference, and then the second cell of the line is the first
    // candidate. This is why a cascade's Bomb sits one step in from the end.
    EXPECT_EQ(play->getIdxBunnus({-1, -1}, line), Vec2I(0, 3));
    play->state().board[0][4].dia->bonnus = Lazer;
    EXPECT_EQ(play->getIdxBunnus({0, 4}, line), Vec2I(0, 3));
    play->state().board[0][3].dia->bonnus = Bomb;
    // The specials set so far pile up: (0, 3) is a Bomb and (0, 4) a Lazer, so the choice moves on
    // to (0, 5).
    EXPECT_EQ(play->getIdxBunnus({-1, -1}, line), Vec2I(0, 5));
    play->state().board[0][5].dia->bonnus = Bomb;
    EXPECT_EQ(play->getIdxBunnus({0, 4}, line), Vec2I(0, 2));  // all special from the second on: the first
}

TEST_F(Match, CheckBonnustypeCallsOnlyOneRowOrColumnStraight) {
    struct Case {
        Cells cells;
        int kind;
    };
    // Only the shape is judged, not the count: four in a row give SameColor here, although a
    // cascade makes a Bomb of them. The order of the cells does not matter, and the last case is
    // an L without its corner (0, 0).
    const Case cases[] = {
        {{{2, 1}, {2, 2}, {2, 3}, {2, 4}}, SameColor}, {{{1, 5}, {2, 5}, {4, 5}, {3, 5}}, SameColor},
        {{{2, 1}, {2, 2}, {3, 1}, {4, 1}}, Lazer},     {{{1, 5}, {2, 5}, {2, 6}, {2, 7}}, Lazer},
        {{{0, 1}, {1, 0}, {2, 0}, {0, 2}}, Lazer},
    };
    startGame();
    for (const Case& c : cases) EXPECT_EQ(play->checkBonnustype(c.cells), c.kind);
}

TEST_F(Match, ACascadeGroupPaysAThirdOfTheChainUpToTen) {
    struct Case {
        int chainBefore;
        int chainAfter;
    };
    // The new chain is the old one plus the three gems plus the extra. From 9 that is 9 + 3 + 9 /
    // 3 = 15; from 15 it is 15 + 3 + 5 = 23; from 16 the extra jumps to a flat 10, giving 16 + 3 +
    // 10 = 29.
    const Case cases[] = {
        {0, 3},    // the first group of a chain gets nothing extra
        {2, 5},    // 2 / 3 = 0
        {9, 15},   // + 3
        {15, 23},  // + 5
        {16, 29},  // from 16 on, + 10
        {40, 53},
    };
    for (const Case& c : cases) {
        load({{3, 3}, {3, 4}, {3, 5}});
        // Set for each case, because the chain left by the previous one would otherwise count.
        test::edit(*play).chainExp = c.chainBefore;
        ASSERT_TRUE(play->autoCheck());
        EXPECT_EQ(play->state().chainExp, c.chainAfter) << "chain " << c.chainBefore;
    }
}

TEST_F(Match, APlayersSwapDoesNotFeedTheChain) {
    load({{0, 0}, {0, 1}, {1, 2}});
    test::edit(*play).chainExp = 4;
    const int score = app->currentScore;
    play->swapDiamond1({1, 2}, {0, 2});
    // Ten ticks are the 0.2 s a swap takes; the match is judged when the gems arrive.
    step(10);
    EXPECT_EQ(play->cellAt({0, 2}).getState(), Eating);
    // The same three gems in a cascade would have raised the chain to 4 + 3 + 1 = 8.
    EXPECT_EQ(play->state().chainExp, 4);
    EXPECT_EQ(app->currentScore, score + 15);  // three gems at level 1: 3 x 5
}

TEST_F(Match, PraiseWaitsForRestExceptTheTopWord) {
    struct Case {
        int chain;
        bool busy;
        bool niceBefore, goodBefore, excellentBefore;
        bool nice, good, excellent;
    };
    // Nice comes at 6 but not at 5, good at 9, and excellent at 15 but not at 14. A busy board
    // holds back the two lower words. A higher word already shown keeps the lower ones from
    // following.
    const Case cases[] = {
        {15, true, false, false, false, false, false, true},
        {14, true, false, false, false, false, false, false},
        {9, false, false, false, false, false, true, false},
        {6, false, false, false, false, true, false, false},
        {5, false, false, false, false, false, false, false},
        // Good may follow nice, never the other way round.
        {9, false, true, false, false, true, true, false},
        {8, false, false, true, false, false, true, false},
        {20, false, false, false, true, false, false, true},
        {20, false, true, true, false, true, true, true},
    };
    startGame();
    for (const Case& c : cases) {
        // Has to come before the fields are set, since it zeroes chainExp and would wipe out the
        // case.
        play->reSetBonnus(false);
        test::edit(*play).chainExp = c.chain;
        test::edit(*play).isNiceShown = c.niceBefore;
        test::edit(*play).isGoodShown = c.goodBefore;
        test::edit(*play).isExcellentShown = c.excellentBefore;
        play->checkGoog(c.busy);
        EXPECT_EQ(play->state().isNiceShown, c.nice) << "chain " << c.chain << " busy " << c.busy;
        EXPECT_EQ(play->state().isGoodShown, c.good) << "chain " << c.chain << " busy " << c.busy;
        EXPECT_EQ(play->state().isExcellentShown, c.excellent) << "chain " << c.chain << " busy " << c.busy;
    }
}

TEST_F(Match, EndingAChainJudgesItFirstOnlyWhenFinal) {
    startGame();
    test::edit(*play).chainExp = 9;
    play->reSetBonnus(false);
    EXPECT_FALSE(play->state().isGoodShown);
    EXPECT_EQ(play->state().chainExp, 0);
    // The first reset has zeroed the chain, so the second one needs its 9 again.
    test::edit(*play).chainExp = 9;
    play->reSetBonnus(true);
    EXPECT_EQ(play->state().chainExp, 0);
    EXPECT_FALSE(play->state().isGoodShown);  // shown, then the flags of the old chain go
}

}  // namespace
