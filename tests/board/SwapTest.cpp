// The player's swap from start to end: a swap that matches, one that swings
// back, the SameColor swaps, and swaps that a clear catches on the way.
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

// A swap lasts 0.2 s: ten ticks.
constexpr int SWAP_FRAMES = 10;

class Swap : public PlayTest {};

TEST_F(Swap, AMatchingSwapClearsTheLineAndRestsTheOtherGem) {
    startWith(place(STUCK_BOARD, {{0, 0}, {0, 1}, {1, 2}}, 'B'));
    DiaMice* blue = play->state().board[1][2].dia;
    DiaMice* yellow = play->state().board[0][2].dia;
    const int score = app->currentScore;
    play->swapDiamond1({1, 2}, {0, 2});
    EXPECT_EQ(play->cellAt({1, 2}).getState(), Swapping);
    EXPECT_EQ(play->cellAt({0, 2}).getState(), Swapping);

    step(SWAP_FRAMES - 1);
    EXPECT_EQ(play->state().board[1][2].dia, blue);  // still on its way
    step(1);
    EXPECT_EQ(play->state().board[0][2].dia, blue);
    EXPECT_EQ(play->state().board[1][2].dia, yellow);
    for (const Vec2I& c : Cells{{0, 0}, {0, 1}, {0, 2}}) EXPECT_EQ(play->cellAt(c).getState(), Eating);
    EXPECT_EQ(yellow->state, Idle);
    EXPECT_EQ(yellow->getPosition(), play->homeOf({1, 2}));
    EXPECT_EQ(app->currentScore, score + 15);
    EXPECT_TRUE(settle());
    EXPECT_EQ(test::boardFault(*play), "");
}

TEST_F(Swap, ASwapThatMatchesNothingSwingsBack) {
    startWith(STUCK_BOARD);
    const std::string before = play->boardToText();
    play->swapDiamond1({3, 3}, {3, 4});
    step(SWAP_FRAMES);
    // Exchanged, and already on the way back.
    EXPECT_NE(play->boardToText(), before);
    EXPECT_EQ(play->cellAt({3, 3}).getState(), Swapping);
    step(SWAP_FRAMES);
    EXPECT_EQ(play->boardToText(), before);
    EXPECT_EQ(play->cellAt({3, 3}).getState(), Idle);
    EXPECT_EQ(play->cellAt({3, 4}).getState(), Idle);
    EXPECT_EQ(play->state().board[3][4].dia->getPosition(), play->homeOf({3, 4}));
}

TEST_F(Swap, BothSwappedGemsMatchingPayTheDoubleMatchBonus) {
    auto rows = place(STUCK_BOARD, {{0, 0}, {0, 1}, {1, 2}}, 'B');
    rows = place(rows, {{0, 2}, {1, 1}, {1, 3}}, 'P');
    startWith(rows);
    const int score = app->currentScore;
    play->swapDiamond1({1, 2}, {0, 2});
    step(SWAP_FRAMES);
    // 3 x 5 for the first line, 3 x 5 + 3 x 5 for the second.
    EXPECT_EQ(app->currentScore, score + 45);
    EXPECT_EQ(play->state().chainExp, 0);
}

TEST_F(Swap, ASameColorGemStrikesEveryGemOfTheOtherColour) {
    auto rows = place(STUCK_BOARD, {{3, 4}, {0, 0}, {5, 5}, {7, 7}}, 'B');
    rows = place(rows, {{3, 3}}, '*');
    startWith(rows);
    play->swapDiamond1({3, 4}, {3, 3});
    step(SWAP_FRAMES);
    // The SameColor gem now sits in (3, 4) and fires from there.
    EXPECT_EQ(play->state().sameColorCell, Vec2I(3, 4));
    EXPECT_TRUE(play->state().isSpecialRunning);
    EXPECT_EQ(play->state().sameColorCount, 4);
    EXPECT_EQ(play->state().sameColorList.size(), 4u);
    EXPECT_EQ(play->state().sameColorList.back(), Vec2I(3, 3));  // the swapped gem last
    const DiaMice* striker = play->state().board[3][4].dia;
    EXPECT_EQ(striker->bonnus, BonnusNone);
    EXPECT_EQ(striker->state, Swapping);
    for (const Vec2I& c : Cells{{0, 0}, {5, 5}, {7, 7}, {3, 3}})
        EXPECT_EQ(play->cellAt(c).getState(), Eating);

    // One strike on the next tick, then one every 0.08 s.
    std::vector<int> strikeFrames;
    int lastFired = 0;
    int cleared = -1;
    for (int f = 1; f <= 120 && cleared < 0; ++f) {
        step(1);
        if (play->state().sameColorFired != lastFired) {
            lastFired = play->state().sameColorFired;
            strikeFrames.push_back(f);
        }
        if (play->cellAt({0, 0}).getState() == WaitUp) cleared = f;
    }
    EXPECT_EQ(strikeFrames, (std::vector<int>{1, 5, 9, 13}));
    // The last strike is followed by 0.7 s, then the 0.3 s shrink.
    EXPECT_NEAR(cleared - strikeFrames.back(), 50, 1);
    EXPECT_EQ(play->state().sameColorCell, Vec2I(-1, -1));
    EXPECT_FALSE(play->state().isSpecialRunning);
    EXPECT_TRUE(settle());
}

TEST_F(Swap, TwoSameColorGemsHaveNoColourAndSwingBack) {
    startWith(place(STUCK_BOARD, {{2, 2}, {2, 3}}, '*'));
    play->swapDiamond1({2, 2}, {2, 3});
    step(2 * SWAP_FRAMES);
    EXPECT_EQ(play->state().sameColorCell, Vec2I(-1, -1));
    EXPECT_EQ(play->state().board[2][2].dia->bonnus, SameColor);
    EXPECT_EQ(play->state().board[2][3].dia->bonnus, SameColor);
    EXPECT_EQ(play->cellAt({2, 2}).getState(), Idle);
}

TEST_F(Swap, ASecondSameColorSwapDoesNotTakeOverARunningStrike) {
    auto rows = place(STUCK_BOARD, {{0, 1}, {6, 6}, {4, 0}}, 'B');
    rows = place(rows, {{0, 7}}, 'P');
    rows = place(rows, {{0, 0}, {7, 7}}, '*');
    startWith(rows);
    play->swapDiamond1({0, 0}, {0, 1});
    step(SWAP_FRAMES);
    ASSERT_EQ(play->state().sameColorCell, Vec2I(0, 1));
    const Cells strikeList = play->state().sameColorList;
    // A drag that was under way when the strike began.
    play->swapDiamond1({7, 7}, {6, 7});
    step(SWAP_FRAMES);
    EXPECT_EQ(play->state().sameColorCell, Vec2I(0, 1));
    EXPECT_EQ(play->state().sameColorList.size(), strikeList.size());
    EXPECT_TRUE(settle());
    EXPECT_EQ(test::boardFault(*play), "");
    // The second SameColor gem is still there to be used.
    int sameColorGems = 0;
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) sameColorGems += cell.dia->bonnus == SameColor ? 1 : 0;
    EXPECT_EQ(sameColorGems, 1);
}

TEST_F(Swap, ASwapWhoseGemIsCaughtOnTheWayIsCalledOff) {
    startWith(STUCK_BOARD);
    DiaMice* moving = play->state().board[3][3].dia;
    DiaMice* other = play->state().board[3][4].dia;
    play->swapDiamond1({3, 3}, {3, 4});
    step(3);
    // A bomb at (2, 2) goes off; its ring takes (3, 3) but not (3, 4).
    play->eatBomb(99, {2, 2}, play->getListBomb({2, 2}));
    ASSERT_EQ(moving->state, Eating);
    step(SWAP_FRAMES - 3);
    EXPECT_EQ(play->state().board[3][3].dia, moving);
    EXPECT_EQ(play->state().board[3][4].dia, other);
    EXPECT_EQ(other->state, Idle);
    EXPECT_EQ(other->getPosition(), play->homeOf({3, 4}));
    EXPECT_TRUE(settle());
    EXPECT_EQ(test::boardFault(*play), "");
}

TEST_F(Swap, AWholeMoveKeepsTheBusyCountAndEndsAtRest) {
    startWith(place(STUCK_BOARD, {{0, 0}, {0, 1}, {1, 2}}, 'B'));
    step(1);
    ASSERT_EQ(play->state().checkAuto, -1);
    tap({1, 2});
    tap({0, 2});
    int maxBusy = 0;
    for (int f = 0; f < 600; ++f) {
        step(1);
        if (play->state().checkAuto >= 0) {
            ASSERT_EQ(play->state().checkAuto, test::busyGems(*play)) << "tick " << f;
        }
        maxBusy = std::max(maxBusy, test::busyGems(*play));
        if (play->state().checkAuto == -1 && f > SWAP_FRAMES) break;
    }
    // Three cleared, the column above them refilled.
    EXPECT_GE(maxBusy, 3);
    EXPECT_EQ(play->state().checkAuto, -1);
    EXPECT_EQ(test::busyGems(*play), 0);
}

}  // namespace
