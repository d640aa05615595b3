// The move search and the hint, and dealing until the board has a move.
#include <gtest/gtest.h>

#include "App/BaseLayer.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "engine/core/Random.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;
using Cells = std::vector<Vec2I>;

// Exercises the search for a possible move, the hint arrows drawn from its result, and the dealing
// of new boards. Boards come either from text, usually STUCK_BOARD with a few gems placed on it,
// or from a deal under a fixed seed. checkEatAble answers whether a move exists and leaves the
// place to point at in hintPos, a position in the layer that point2Idx turns back into a cell.
// Cells are (row, column), with row 0 at the bottom.
class Hint : public PlayTest {};

TEST_F(Hint, TheSearchFindsEveryKindOfMoveAndPointsAtTheGemToMove) {
    struct Case {
        const char* pattern;
        Cells blue;
        bool playable;
        Vec2I hinted;
    };
    // In the playable cases one gem is a single step from completing a line. With blue at (1, 0)
    // and (1, 1), the gem at (0, 2) steps up into (1, 2), so the hinted cell is where that gem is
    // now, not where it goes.
    const Case cases[] = {
        {"nothing", {}, false, {-1, -1}},
        {"a pair and a gem diagonally below its end", {{1, 0}, {1, 1}, {0, 2}}, true, {0, 2}},
        {"a pair and a gem diagonally above its end", {{2, 5}, {2, 6}, {3, 4}}, true, {3, 4}},
        {"a column pair and a gem beside its end", {{3, 3}, {4, 3}, {2, 2}}, true, {2, 2}},
        {"two diagonals on one side", {{1, 1}, {1, 3}, {0, 2}}, true, {0, 2}},
        {"two diagonals above and below", {{5, 4}, {3, 4}, {4, 5}}, true, {4, 5}},
        {"a row with a gap: the far gem steps in", {{0, 0}, {0, 2}, {0, 3}}, true, {0, 0}},
        {"a row gap seen from the left", {{6, 1}, {6, 2}, {6, 4}}, true, {6, 4}},
        {"a column with a gap", {{0, 5}, {2, 5}, {3, 5}}, true, {0, 5}},
        {"two apart, no third", {{4, 0}, {4, 2}}, false, {-1, -1}},
    };
    startWith(STUCK_BOARD);
    for (const Case& c : cases) {
        // Every case is built on STUCK_BOARD afresh. The first case shows that this pattern has no
        // move of its own, so a move found later comes from the blue gems.
        ASSERT_TRUE(play->setBoardFromText(place(STUCK_BOARD, c.blue, 'B')));
        EXPECT_EQ(play->checkEatAble(), c.playable) << c.pattern;
        if (!c.playable) continue;
        EXPECT_EQ(play->point2Idx(play->state().hintPos), c.hinted) << c.pattern;
    }
}

TEST_F(Hint, TheWholeBoardSearchAgreesWithTheSearchCellByCell) {
    startWith(STUCK_BOARD);
    int stuck = 0;
    for (int round = 0; round < 3000; ++round) {
        // A seed per round makes a failing round repeatable by its number alone.
        eng::Random::seed(500 + static_cast<uint64_t>(round));
        play->reFreshBoard(play->getLayer());
        // Sparse boards: a few gems of a fifth colour on the stuck pattern.
        if (round % 4 == 1) {
            std::vector<Vec2I> blue;
            // The picks may coincide, so a board can get fewer than three blue gems.
            for (int k = 0; k < 3; ++k) blue.emplace_back(eng::Random::range(0, 7), eng::Random::range(0, 7));
            ASSERT_TRUE(play->setBoardFromText(place(STUCK_BOARD, blue, 'B')));
        }
        // Fewer colours now and then, for boards crowded with moves, and a
        // SameColor gem on some.
        for (auto& row : test::edit(*play).board) {
            for (ContainDia& cell : row) {
                // Folds the colours 0 to 6 onto 0 to 2, so 4 becomes 1 and chance lines and pairs
                // become frequent.
                if (round % 3 == 0) cell.dia->type %= 3;
                if (round % 7 == 0 && eng::Random::range(0, 40) == 0) {
                    cell.dia->bonnus = SameColor;
                    // A SameColor gem has no colour, and -1 keeps it from matching a neighbour by
                    // type.
                    cell.dia->type = -1;
                }
            }
        }
        Vec2I expected(-1, -1);
        // The reference search goes row by row from (0, 0), so i = 10 is cell (1, 2), and stops at
        // the first hit. The order matters because the hinted cell is compared too, not just
        // whether a move exists.
        for (int i = 0; i < 64 && expected.x < 0; ++i) {
            const Vec2I c(i / 8, i % 8);
            if (play->cellAt(c).dia->bonnus == SameColor) {
                expected = c;
            } else if (play->checkEatAbleItem(c).x >= 0) {
                // The expected cell is the one the search returns, which need not be c, the cell
                // it was asked about.
                expected = play->checkEatAbleItem(c);
            }
        }
        const bool playable = play->checkEatAble();
        ASSERT_EQ(playable, expected.x >= 0) << "round " << round << "\n" << play->boardToText();
        if (!playable) {
            ++stuck;
            continue;
        }
        ASSERT_EQ(play->point2Idx(play->state().hintPos), expected) << "round " << round << "\n"
                                                                    << play->boardToText();
    }
    // Without at least one stuck board the rounds would have tested only the playable answer.
    EXPECT_GT(stuck, 0);
}

TEST_F(Hint, ASameColorGemIsAlwaysAMove) {
    startWith(place(STUCK_BOARD, {{5, 6}}, '*'));
    EXPECT_TRUE(play->checkEatAble());
    // The hint sits half a cell above the gem. On the grid the deal test checks, (5, 6) rests at
    // (585, 645), which puts the hint at (585, 690).
    EXPECT_EQ(play->state().hintPos, play->homeOf({5, 6}) + eng::Vec2(0.f, 45.f));
}

TEST_F(Hint, MovingGemsAreJudgedByColourLikeRestingOnes) {
    startWith(place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'));
    // The move search ignores the state of a gem, unlike checkEat, which needs idle neighbours.
    // Neither a falling nor a waiting gem may hide the move here.
    play->state().board[1][1].dia->state = Falling;
    play->state().board[0][2].dia->state = WaitFree;
    EXPECT_TRUE(play->checkEatAble());
}

TEST_F(Hint, TheHintShowsFourArrowsAroundTheGem) {
    startWith(STUCK_BOARD);
    const eng::Vec2 at(225.f, 420.f);
    play->hint(at);
    EXPECT_TRUE(play->state().isHintShown);
    struct Arrow {
        int tag;
        eng::Vec2 offset;
        float rotation;
    };
    // Clockwise from the top, each arrow stands 50 units out and is turned 90 degrees further than
    // the one before. The tags are the handle by which the arrows are found again.
    const Arrow arrows[] = {{3005, {0.f, 50.f}, 0.f},
                            {3006, {50.f, 0.f}, 90.f},
                            {3007, {0.f, -50.f}, 180.f},
                            {3008, {-50.f, 0.f}, 270.f}};
    for (const Arrow& a : arrows) {
        eng::Node* arrow = play->getLayer()->getChildByTag(a.tag);
        ASSERT_NE(arrow, nullptr) << a.tag;
        EXPECT_EQ(arrow->getPosition(), at + a.offset);
        EXPECT_FLOAT_EQ(arrow->getRotation(), a.rotation);
        EXPECT_EQ(arrow->getLocalZOrder(), 30);
    }
    play->removeHint();
    EXPECT_FALSE(play->state().isHintShown);
    // The arrows must be gone from the layer as soon as removeHint returns, with no tick in
    // between.
    for (const Arrow& a : arrows) EXPECT_EQ(play->getLayer()->getChildByTag(a.tag), nullptr);
    // Without a hint on screen it still restarts the idle time.
    test::edit(*play).idleTime = 7.f;
    play->removeHint();
    EXPECT_EQ(play->state().idleTime, 0.f);
}

TEST_F(Hint, TheHintComesAfterTenIdleSecondsStaysThreeAndAHalfAndComesBack) {
    startWith(place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'));
    step(1);  // the rest is judged
    int shownAt = -1, hiddenAt = -1, backAt = -1;
    // A tick is 0.02 s, so the expected course takes 500 + 175 + 500 = 1175 ticks, and 1400 leaves
    // room to spare. A phase that never comes keeps its -1 and fails the checks below.
    for (int f = 1; f <= 1400 && backAt < 0; ++f) {
        step(1);
        if (shownAt < 0 && play->state().isHintShown) shownAt = f;
        if (shownAt > 0 && hiddenAt < 0 && !play->state().isHintShown) hiddenAt = f;
        if (hiddenAt > 0 && play->state().isHintShown) backAt = f;
    }
    EXPECT_NEAR(shownAt, 500, 2);
    EXPECT_NEAR(hiddenAt - shownAt, 175, 2);
    EXPECT_NEAR(backAt - hiddenAt, 500, 2);
    EXPECT_EQ(play->point2Idx(play->state().hintPos), Vec2I(0, 2));
}

TEST_F(Hint, ADealLeavesEveryGemHiddenAtRestAtHome) {
    startWith(STUCK_BOARD);
    play->reFreshBoard(play->getLayer());
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const DiaMice* gem = play->state().board[x][y].dia;
            EXPECT_EQ(gem->state, Idle);
            // The column gives x and the row gives y: the gem of (2, 3) rests at (315, 375).
            EXPECT_EQ(gem->getPosition(),
                      eng::Vec2(static_cast<float>(y * 90 + 45), static_cast<float>(x * 90 + 195)));
            EXPECT_EQ(gem->getOpacity(), 0);
            EXPECT_FLOAT_EQ(gem->getScale(), 1.f);
            // A deal from a board without specials gives each gem a real colour, never the -1 of a
            // SameColor gem.
            EXPECT_GE(gem->type, 0);
            EXPECT_LE(gem->type, 6);
        }
    }
}

TEST_F(Hint, SpecialsSurviveOnlyTheFirstDeal) {
    startWith(place(place(place(STUCK_BOARD, {{1, 1}}, 'b'), {{2, 2}}, '3'), {{3, 3}}, '*'));
    play->reFreshBoard(play->getLayer());
    EXPECT_EQ(play->state().board[1][1].dia->bonnus, Bomb);
    EXPECT_EQ(play->state().board[2][2].dia->bonnus, Lazer);
    EXPECT_EQ(play->state().board[3][3].dia->bonnus, SameColor);
    EXPECT_EQ(play->state().board[3][3].dia->type, -1);
    EXPECT_EQ(play->state().board[1][1].dia->keptBonnus, BonnusNone);
    EXPECT_EQ(play->state().board[2][2].dia->getChildrenCount(), 0u);
    // The second deal turns all three into plain gems, and the former SameColor gem has to receive
    // a colour again.
    play->reFreshBoard(play->getLayer());
    EXPECT_EQ(play->state().board[1][1].dia->bonnus, BonnusNone);
    EXPECT_EQ(play->state().board[2][2].dia->bonnus, BonnusNone);
    EXPECT_EQ(play->state().board[3][3].dia->bonnus, BonnusNone);
    EXPECT_GE(play->state().board[3][3].dia->type, 0);
}

TEST_F(Hint, ABoardWithoutAMoveIsDealtAgain) {
    startWith(STUCK_BOARD);
    // A seed whose first deal has no move; the loop must not keep it.
    uint64_t stuckSeed = 0;
    // Zero stands for "not found", so the seeds start at 1.
    for (uint64_t seed = 1; seed < 20000 && stuckSeed == 0; ++seed) {
        eng::Random::seed(seed);
        play->reFreshBoard(play->getLayer());
        if (!play->checkEatAble()) stuckSeed = seed;
    }
    ASSERT_NE(stuckSeed, 0u);
    eng::Random::seed(stuckSeed);
    play->reFreshBoard(play->getLayer());
    const std::string stuck = play->boardToText();
    // Continues the same random sequence without seeding again, which yields the board that has to
    // replace the stuck one.
    play->reFreshBoard(play->getLayer());
    const std::string second = play->boardToText();
    eng::Random::seed(stuckSeed);
    EXPECT_TRUE(play->initNewBoard(play->getLayer()));
    EXPECT_NE(play->boardToText(), stuck);
    // Equality needs two things: the second deal must have a move, or the loop would deal on, and
    // the move search must draw no random numbers, since the two deals above ran without it.
    EXPECT_EQ(play->boardToText(), second);
}

TEST_F(Hint, ABoardWithAMoveIsDealtOnce) {
    startWith(STUCK_BOARD);
    eng::Random::seed(77);
    play->reFreshBoard(play->getLayer());
    // The comparison below is valid only if the first deal of this seed is playable, so that is
    // asserted first.
    ASSERT_TRUE(play->checkEatAble());
    const std::string first = play->boardToText();
    eng::Random::seed(77);
    EXPECT_TRUE(play->initNewBoard(play->getLayer()));
    EXPECT_EQ(play->boardToText(), first);
}

}  // namespace
