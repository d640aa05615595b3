// Gravity and refill: where new gems start, who waits for whom, how a gem
// falls and lands, and columns that must wait.
#include <gtest/gtest.h>

#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Util/Util.h"
#include "engine/core/Random.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

class Gravity : public PlayTest {
protected:
    // The gem now in row x of column y. Gems move between cells when a column slides, so a pointer
    // kept from here follows the gem and not the cell.
    DiaMice* gem(int x, int y) { return play->state().board[x][y].dia; }
    // Empties rows fromRow to toRow of column y, both included. Only the state changes: the gem
    // objects stay in their cells, and changeState keeps the busy count in step.
    void clearCells(int y, int fromRow, int toRow) {
        for (int x = fromRow; x <= toRow; ++x) test::edit(*play).board[x][y].changeState(WaitUp);
    }
};

TEST_F(Gravity, NewGemsQueueAboveTheScreenFurtherApartEachTime) {
    struct Case {
        int clearedFrom, clearedTo;
        std::vector<float> newY;  // bottom to top
    };
    // The gaps between new gems start at 130 and grow by 20: 1135, 1265, 1415, 1585 and so on. The
    // first two cases expect the same heights, so these depend on how many gems are new and not on
    // which rows were cleared.
    const Case cases[] = {
        {0, 2, {1135.f, 1265.f, 1415.f}},
        {5, 7, {1135.f, 1265.f, 1415.f}},
        {0, 7, {1135.f, 1265.f, 1415.f, 1585.f, 1775.f, 1985.f, 2215.f, 2465.f}},
    };
    startWith(STUCK_BOARD);
    for (const Case& c : cases) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        clearCells(2, c.clearedFrom, c.clearedTo);
        // When the whole upper part of the column is cleared there is no gem to slide down, and
        // the pointer is null.
        DiaMice* above = c.clearedTo < 7 ? gem(c.clearedTo + 1, 2) : nullptr;
        EXPECT_TRUE(play->updateWAitUp(0.02f, c.clearedFrom, 2));
        // The gems above slid down into the gap, the new ones fill the top.
        const int slid = 7 - c.clearedTo;
        if (above) {
            EXPECT_EQ(gem(c.clearedFrom, 2), above);
        }
        for (int x = c.clearedFrom; x < 8; ++x)
            EXPECT_EQ(play->state().board[x][2].getState(), Falling) << "row " << x;
        for (size_t i = 0; i < c.newY.size(); ++i) {
            // New gems take the top rows: three of them go to rows 5, 6 and 7, even when rows 0 to
            // 2 were the ones cleared.
            const DiaMice* g = gem(8 - static_cast<int>(c.newY.size()) + static_cast<int>(i), 2);
            EXPECT_FLOAT_EQ(g->getPositionY(), c.newY[i]) << "new gem " << i;
            EXPECT_FLOAT_EQ(g->getPositionX(), 2 * 90 + 45);
            EXPECT_EQ(g->bonnus, BonnusNone);
            EXPECT_EQ(g->expValue, 1);
        }
        // Checks the table itself. For the first case, 5 gems slid, 3 new and 0 untouched below
        // the gap make 8.
        EXPECT_EQ(slid + static_cast<int>(c.newY.size()) + c.clearedFrom, 8);
    }
}

TEST_F(Gravity, NewGemsQueueAboveAGemStillHighUp) {
    startWith(STUCK_BOARD);
    clearCells(4, 0, 0);
    test::edit(*play).board[7][4].changeState(Falling);
    gem(7, 4)->setPositionY(1200.f);
    EXPECT_TRUE(play->updateWAitUp(0.02f, 0, 4));
    // The high gem moves down to row 6 and the new one takes row 7. Starting at the usual 1135
    // would put it below the gem it has to follow.
    EXPECT_FLOAT_EQ(gem(7, 4)->getPositionY(), 1245.f);  // above 1200 + 90
}

TEST_F(Gravity, TheLowerGemsOfASameColourRunWaitForItsTop) {
    startWith(STUCK_BOARD);
    // Whatever colours come, each run's lower gems wait for its top gem only.
    for (int round = 0; round < 150; ++round) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        const int from = round % 8;
        // Everything from this row to the top is cleared, so each run consists of new gems only
        // and never includes a resting gem beneath them.
        clearCells(5, from, 7);
        // A gem eaten while it waited still lists a gem of its old run.
        gem(7, 5)->waitList.emplace_back(gem(0, 0));
        ASSERT_TRUE(play->updateWAitUp(0.02f, from, 5));
        int runStart = from;
        for (int j = from; j <= 7; ++j) {
            // Row 7 ends a run by itself, and testing it first keeps row 8 from being read. With
            // colours R R R G in rows 4 to 7, rows 4 and 5 wait for row 6, while rows 6 and 7 wait
            // for nothing.
            const bool runEnds = j == 7 || gem(j + 1, 5)->type != gem(j, 5)->type;
            if (!runEnds) continue;
            for (int r = runStart; r <= j; ++r) {
                const auto& waits = gem(r, 5)->waitList;
                if (r < j) {
                    // Must stop the test on failure, since the next line reads the first entry.
                    ASSERT_EQ(waits.size(), 1u) << "round " << round << " row " << r;
                    EXPECT_EQ(waits[0].get(), gem(j, 5));
                } else {
                    EXPECT_TRUE(waits.empty()) << "round " << round << " row " << r;
                }
            }
            runStart = j + 1;
        }
    }
}

TEST_F(Gravity, AWaitingGemRestsOnlyWhenEveryGemItWaitsForHasLanded) {
    startWith(STUCK_BOARD);
    ContainDia& lower = test::edit(*play).board[0][3];
    lower.changeState(WaitFree);
    lower.dia->waitList.emplace_back(gem(2, 3));
    test::edit(*play).board[2][3].changeState(Falling);
    EXPECT_FALSE(play->updateWAitFree(0.02f, 0, 3));
    EXPECT_EQ(lower.getState(), WaitFree);
    // Landed means no longer Falling. The upper gem is itself still WaitFree here, and that is
    // enough to let the lower one rest and empty its list.
    test::edit(*play).board[2][3].changeState(WaitFree);
    EXPECT_TRUE(play->updateWAitFree(0.02f, 0, 3));
    EXPECT_EQ(lower.getState(), Idle);
    EXPECT_TRUE(lower.dia->waitList.empty());
}

TEST_F(Gravity, ThreeNewGemsOfOneColourLandAndClearTogether) {
    startWith(STUCK_BOARD);
    // Find a seed whose refill of the top three cells of column 0 comes in one colour.
    bool found = false;
    for (uint64_t seed = 1; seed < 5000 && !found; ++seed) {
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        clearCells(0, 5, 7);
        // Seeded after the board is loaded and cleared, so the refill makes the first draws from
        // the seed.
        eng::Random::seed(seed);
        play->updateWAitUp(0.02f, 5, 0);
        found = gem(5, 0)->type == gem(6, 0)->type && gem(6, 0)->type == gem(7, 0)->type;
    }
    ASSERT_TRUE(found);
    DiaMice* top = gem(7, 0);
    bool lowerRestedFirst = false;
    const bool landed = stepUntil(
        [&]() {
            // A lower gem that turned Idle while the top was still falling would reach the scan
            // without the rest of its line.
            if (top->state == Falling && (gem(5, 0)->state == Idle || gem(6, 0)->state == Idle)) {
                lowerRestedFirst = true;
            }
            return top->state != Falling;
        },
        200);
    ASSERT_TRUE(landed);
    EXPECT_FALSE(lowerRestedFirst);
    // Within a tick of each other they rest, and the scan takes them as a line.
    step(2);
    EXPECT_EQ(play->state().board[5][0].getState(), Eating);
    EXPECT_EQ(play->state().board[6][0].getState(), Eating);
    EXPECT_EQ(play->state().board[7][0].getState(), Eating);
}

TEST_F(Gravity, FallingSpeedsUpToACapAndLandsExactlyHome) {
    startWith(STUCK_BOARD);
    ContainDia& cell = test::edit(*play).board[6][6];
    cell.changeState(Falling);
    // High enough that the loop never lands it: 36 calls at 700 up to 1050 and 24 more at 1050
    // cover 56700 x 0.02 = 1134 units.
    cell.dia->setPositionY(static_cast<float>(cell.posOriginY) + 5000.f);
    float lastY = cell.dia->getPositionY();
    for (int k = 1; k <= 60; ++k) {
        ASSERT_FALSE(play->updateDown(0.02f, 6, 6)) << "call " << k;
        // The speed grows by 10 a call and meets the cap of 1050 at call 35.
        EXPECT_EQ(cell.dia->fallSpeed, std::min(700 + 10 * k, 1050));
        // This call moved at the speed from before its increase.
        EXPECT_NEAR(lastY - cell.dia->getPositionY(),
                    static_cast<float>(std::min(700 + 10 * (k - 1), 1050)) * 0.02f, 1e-3f);
        lastY = cell.dia->getPositionY();
    }
    // A very long frame lands it at home, never below.
    EXPECT_TRUE(play->updateDown(10.f, 6, 6));
    EXPECT_EQ(cell.dia->getPosition(), play->homeOf({6, 6}));
    EXPECT_EQ(cell.getState(), Idle);
    EXPECT_EQ(cell.dia->fallSpeed, 700);
    EXPECT_NE(cell.dia->getActionByTag(board::TAG_FALL_BOUNCE), nullptr);
}

TEST_F(Gravity, OneCellAtSixtyFramesASecondTakesSevenOrEightFrames) {
    startWith(STUCK_BOARD);
    ContainDia& cell = test::edit(*play).board[3][1];
    cell.changeState(Falling);
    cell.dia->setPositionY(static_cast<float>(cell.posOriginY) + 90.f);
    int frames = 0;
    while (!play->updateDown(1.f / 60.f, 3, 1) && frames < 100) ++frames;
    // The loop counts only the calls that did not land the gem; this adds the one that did.
    ++frames;
    EXPECT_GE(frames, 7);
    // At 700 a second a frame covers 11.67 units, so eight frames make 93 of the 90 needed even
    // without speeding up. Seven would need an average of about 771.
    EXPECT_LE(frames, 8);
}

TEST_F(Gravity, AColumnWithABusyGemAboveTheGapRefillsOnlyBelowIt) {
    startWith(STUCK_BOARD);
    clearCells(6, 0, 0);
    test::edit(*play).board[3][6].changeState(Swapping);
    DiaMice* swapping = gem(3, 6);
    // The gems of rows 1 and 2 drop one row, but nothing may pass the swapping gem. No new gem
    // comes in, and false reports that the column is not yet full.
    EXPECT_FALSE(play->updateWAitUp(0.02f, 0, 6));
    EXPECT_EQ(play->state().board[0][6].getState(), Falling);
    EXPECT_EQ(play->state().board[1][6].getState(), Falling);
    EXPECT_EQ(play->state().board[2][6].getState(), WaitUp);  // the gap moved up under the busy gem
    EXPECT_EQ(gem(3, 6), swapping);
    test::edit(*play).board[3][6].changeState(Idle);
    // The second call starts at row 2, where the gap now is. With row 3 at rest, the gems above
    // can slide and one new gem fills the top.
    EXPECT_TRUE(play->updateWAitUp(0.02f, 2, 6));
    for (int x = 0; x < 8; ++x) EXPECT_NE(play->state().board[x][6].getState(), WaitUp) << "row " << x;
}

TEST_F(Gravity, TheLandingSoundPlaysAtMostOnceIn300Milliseconds) {
    startWith(STUCK_BOARD);
    // Gems landing one after another, a few ticks apart.
    for (int y = 0; y < 8; ++y) {
        ContainDia& cell = test::edit(*play).board[7][y];
        cell.changeState(Falling);
        // Gems fall 14 to 21 units a tick, so starts 100 units apart land about five to seven
        // ticks apart, well within 300 ms of each other. Some landings must therefore be silent.
        cell.dia->setPositionY(static_cast<float>(cell.posOriginY) + 20.f + 100.f * static_cast<float>(y));
    }
    std::vector<int64_t> sounds;
    // The last gem falls 720 units, and sixty ticks cover 1134, so all eight land inside the loop.
    for (int f = 0; f < 60; ++f) {
        const int64_t before = play->state().lastFallSoundTime;
        step(1);
        if (play->state().lastFallSoundTime != before) sounds.push_back(play->state().lastFallSoundTime);
    }
    // With fewer than two sounds the loop below would compare nothing and pass.
    ASSERT_GE(sounds.size(), 2u);
    for (size_t i = 1; i < sounds.size(); ++i) EXPECT_GT(sounds[i] - sounds[i - 1], 300);
}

}  // namespace
