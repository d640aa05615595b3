// The autoplay bot inside the headless engine: the move it picks for the
// hinted gem, made through taps and drags; the continue offer and the
// game-over dialog answered through their buttons; a video that never
// answers given up; the special gems of a game counted as the game makes and
// fires them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "Platform/DesktopJava.h"
#include "Platform/JavaMethods.h"
#include "desktop/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "tests/soak/QuickBot.h"
#include "tests/support/Headless.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::STUCK_BOARD;

class AutoplayBot : public test::PlayTest {
protected:
    void TearDown() override {
        if (bot) bot->stop();
        bot.reset();
        PlayTest::TearDown();
    }

    static Autoplay::Settings quick() { return test::quickBot(); }

    Autoplay* startBot(const Autoplay::Settings& s) {
        bot = Autoplay::create(s);
        bot->start();
        return bot.get();
    }

    // A classic game on a board without a move, played until the continue
    // offer is answered and the game waits for the video (or has ended).
    void reachAnsweredOffer(const Autoplay::Settings& s) {
        startWith(STUCK_BOARD);
        ASSERT_TRUE(settle());
        startBot(s);
        ASSERT_TRUE(stepUntil([this] { return bot->offers() == 1 && app->dialogs().empty(); }, 500));
    }

    eng::RefPtr<Autoplay> bot;
};

bool sameSwap(const Autoplay::Move& m, const Vec2I& a, const Vec2I& b) {
    return (m.from == a && m.to == b) || (m.from == b && m.to == a);
}

struct MoveCase {
    const char* name;
    std::vector<Vec2I> blues;  // placed on the stuck board as 'B'
    Vec2I colourGem;           // a SameColor gem, or (-1, -1)
    Vec2I a, b;                // the swap expected first
    Autoplay::TouchStyle style;
    Vec2I selectedBefore;  // a gem already selected when the bot starts, or (-1, -1)
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class AutoplayMove : public AutoplayBot, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AutoplayMove, TakesTheHintedGemToTheNeighbourThatMakesTheLine) {
    const MoveCase& c = GetParam();
    std::vector<std::string> rows = place(STUCK_BOARD, c.blues, 'B');
    if (NewPlay::isInArr(c.colourGem)) rows = place(rows, {c.colourGem}, '*');
    startWith(rows);
    ASSERT_TRUE(settle());

    const std::vector<Autoplay::Move> moves = Autoplay::candidateMoves(*play);
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(sameSwap(moves.front(), c.a, c.b))
        << moves.front().from.toString() << "-" << moves.front().to.toString();

    if (NewPlay::isInArr(c.selectedBefore)) {
        tap(c.selectedBefore);
        ASSERT_EQ(play->state().selectedCell, c.selectedBefore);
    }
    const int scoreBefore = app->currentScore;
    Autoplay::Settings s = quick();
    s.touchStyle = c.style;
    startBot(s);
    // The move is made with real touches and clears: the score rises.
    ASSERT_TRUE(stepUntil([&] { return app->currentScore > scoreBefore; }, 600)) << play->boardToText();
    EXPECT_EQ(bot->moves(), 1);
    EXPECT_EQ(bot->failedMoves(), 0);
}

const Vec2I NONE(-1, -1);
using Style = Autoplay::TouchStyle;

INSTANTIATE_TEST_SUITE_P(
    Boards, AutoplayMove,
    ::testing::Values(
        // B . B B along the bottom row: the first gem steps into the gap.
        MoveCase{"GapInARowByTaps", {{0, 0}, {0, 2}, {0, 3}}, NONE, {0, 0}, {0, 1}, Style::Taps, NONE},
        MoveCase{"GapInARowByDrag", {{0, 0}, {0, 2}, {0, 3}}, NONE, {0, 0}, {0, 1}, Style::Drags, NONE},
        // A pair with the third gem diagonally below its end: it steps up.
        MoveCase{"DiagonalBelowAPair", {{1, 1}, {1, 2}, {0, 3}}, NONE, {0, 3}, {1, 3}, Style::Drags, NONE},
        // The same in the middle of the board, where a drag the wrong way
        // would swap with a real gem.
        MoveCase{"DiagonalAboveAPair", {{4, 3}, {4, 4}, {5, 5}}, NONE, {5, 5}, {4, 5}, Style::Drags, NONE},
        // Two gems either side of a gap, the third above it: it steps down.
        MoveCase{"BetweenTwo", {{0, 0}, {0, 2}, {1, 1}}, NONE, {1, 1}, {0, 1}, Style::Taps, NONE},
        // A column with a gap: the bottom gem steps up into it.
        MoveCase{"GapInAColumn", {{0, 5}, {2, 5}, {3, 5}}, NONE, {0, 5}, {1, 5}, Style::Drags, NONE},
        // The only move is the colour gem: it strikes its right neighbour's colour.
        MoveCase{"ColourGem", {}, {4, 4}, {4, 4}, {4, 5}, Style::Taps, NONE},
        // A gem left selected beside the hinted one would swap with it; the bot
        // begins from the other end of its move instead.
        MoveCase{
            "StaleSelectionBeside", {{0, 0}, {0, 2}, {0, 3}}, NONE, {0, 0}, {0, 1}, Style::Taps, {1, 0}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AutoplayBot, StuckBoardOffersNoMove) {
    startWith(STUCK_BOARD);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Autoplay::candidateMoves(*play).empty());
}

// The bot's choices (how long it looks, taps or a drag) come from a generator
// of its own: while it thinks over a resting board the game's generator is
// untouched, so a seed's deals depend only on the moves made.
TEST_F(AutoplayBot, ThinkingDrawsNothingFromTheGamesGenerator) {
    startWith(place(STUCK_BOARD, {{0, 0}, {0, 2}, {0, 3}}, 'B'));
    ASSERT_TRUE(settle());
    Autoplay::Settings s;
    s.thinkMin = 0.5f;  // longer than the frames below
    s.thinkMax = 1.f;
    s.seed = 99;
    startBot(s);
    eng::Random::seed(99);
    step(10);
    EXPECT_EQ(bot->moves(), 0) << "still thinking";
    EXPECT_EQ(eng::Random::nextU32(), eng::RandomGenerator(99).nextU32());
}

TEST_F(AutoplayBot, ClosesTheOfferThenRestartsFromTheGameOverDialog) {
    Autoplay::Settings s = quick();
    s.watchChance = 0.f;
    s.games = 2;
    reachAnsweredOffer(s);
    const int finalScore = app->currentScore;

    // "Close" ends the game; its dialog is counted, then "Restart" is pressed.
    ASSERT_TRUE(stepUntil([this] { return bot->results().size() == 1; }, 1000));
    EXPECT_EQ(bot->results()[0].score, finalScore);
    EXPECT_EQ(bot->results()[0].level, 1);
    // A new game at level 1 with its offer unused (its deal may already
    // have scored a line or two).
    ASSERT_TRUE(stepUntil([this] { return play->state().gameState != NewPlay::Over; }, 500));
    EXPECT_FALSE(play->state().plusPlayUsed);
    ASSERT_TRUE(stepUntil(
        [this] { return app->dialogs().empty() && play->state().gameState == NewPlay::Playing; }, 150));
    EXPECT_EQ(play->state().level, 1);
    // A new game's deal is not a reshuffle.
    EXPECT_EQ(bot->reshuffles(), 0);
    EXPECT_FALSE(bot->isDone());
}

TEST_F(AutoplayBot, EndsTheRunAfterTheLastGame) {
    Autoplay::Settings s = quick();
    s.watchChance = 0.f;
    reachAnsweredOffer(s);
    ASSERT_TRUE(stepUntil([this] { return bot->isDone(); }, 1000));
    EXPECT_TRUE(eng::Engine::instance().isEnded());
    ASSERT_EQ(bot->results().size(), 1u);
    // The game-over dialog is left open: there is no next game to restart into.
    step(50);
    EXPECT_EQ(play->state().gameState, NewPlay::Over);
    EXPECT_FALSE(app->dialogs().empty());
}

TEST_F(AutoplayBot, AWatchedVideoReshufflesAndIsCounted) {
    Autoplay::Settings s = quick();
    s.watchChance = 1.f;
    reachAnsweredOffer(s);
    ASSERT_EQ(play->state().gameState, NewPlay::Waiting);

    // The ad network reports the video watched to its end.
    app->onShowGift(NewPlay::GIFT_WATCHED, 0);
    // The reshuffle's show: the "no move" sign, then the light bar over the new board.
    ASSERT_TRUE(stepUntil([this] { return play->state().gameState == NewPlay::Playing; }, 400));
    step(5);
    EXPECT_EQ(bot->videosWatched(), 1);
    EXPECT_EQ(bot->reshuffles(), 1);
    EXPECT_EQ(bot->videoTimeouts(), 0);
}

TEST_F(AutoplayBot, AVideoThatNeverAnswersIsGivenUp) {
    // An ad network that takes the request and then says nothing.
    DesktopJava silentNetwork;
    silentNetwork.add(JavaMethods::SHOW_GIFT, [](const JavaCall::Args&, std::string*) {});
    JavaCall::setBackend(&silentNetwork);
    struct Restore {
        ~Restore() { JavaCall::setBackend(nullptr); }
    } restore;

    Autoplay::Settings s = quick();
    s.watchChance = 1.f;
    s.videoPatience = 1.f;
    reachAnsweredOffer(s);
    ASSERT_EQ(play->state().gameState, NewPlay::Waiting);

    // Still waiting just before the patience runs out, then the game ends.
    step(40);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    ASSERT_TRUE(stepUntil([this] { return bot->videoTimeouts() == 1; }, 100));
    EXPECT_EQ(play->state().gameState, NewPlay::Over);
    EXPECT_EQ(bot->videosWatched(), 0);
}

// A bot that watches but never moves: the test makes the moves.
Autoplay::Settings watchOnly() {
    Autoplay::Settings s;
    s.thinkMin = 1.0e6f;
    s.thinkMax = 1.0e6f;
    return s;
}

struct SpecialCase {
    const char* name;
    std::vector<std::string> rows;
    Vec2I a, b;  // the swap, tapped
    int made[Autoplay::SPECIAL_KINDS];
    int fired[Autoplay::SPECIAL_KINDS];
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class AutoplaySpecials : public AutoplayBot, public ::testing::WithParamInterface<SpecialCase> {};

// The game tells the bot each special it leaves and each one that goes off;
// the game under way carries the counts.
TEST_P(AutoplaySpecials, AreCountedAsTheGameMakesAndFiresThem) {
    const SpecialCase& c = GetParam();
    eng::Random::seed(17);
    startWith(c.rows);
    startBot(watchOnly());
    ASSERT_TRUE(settle());
    tap(c.a);
    tap(c.b);
    ASSERT_TRUE(settle()) << play->statesToText();
    const std::vector<Autoplay::GameResult> games = bot->games();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_FALSE(games[0].finished);
    const char* const kinds[] = {"bomb", "lazer", "samecolor"};
    for (int k = 0; k < Autoplay::SPECIAL_KINDS; ++k) {
        EXPECT_EQ(games[0].made[k], c.made[k]) << kinds[k] << " made\n" << play->boardToText();
        EXPECT_EQ(games[0].fired[k], c.fired[k]) << kinds[k] << " fired\n" << play->boardToText();
    }
}

// Rows top first, on the stuck board's pattern: B (colour 4) makes the lines,
// b is a blue Bomb, 4 a blue Lazer, * a colour gem.
INSTANTIATE_TEST_SUITE_P(
    Boards, AutoplaySpecials,
    ::testing::Values(SpecialCase{"FourInARowLeavesABomb",
                                  place(STUCK_BOARD, {{1, 0}, {1, 1}, {1, 3}, {0, 2}}, 'B'),
                                  {0, 2},
                                  {1, 2},
                                  {1, 0, 0},
                                  {0, 0, 0}},
                      SpecialCase{"FiveInARowLeavesAColourGem",
                                  place(STUCK_BOARD, {{1, 0}, {1, 1}, {1, 3}, {1, 4}, {0, 2}}, 'B'),
                                  {0, 2},
                                  {1, 2},
                                  {0, 0, 1},
                                  {0, 0, 0}},
                      SpecialCase{"AnLOfFiveLeavesALazer",
                                  place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}, {2, 2}, {3, 2}}, 'B'),
                                  {0, 2},
                                  {1, 2},
                                  {0, 1, 0},
                                  {0, 0, 0}},
                      SpecialCase{"ALineThroughABombSetsItOff",
                                  place(place(STUCK_BOARD, {{0, 1}, {1, 2}}, 'B'), {{0, 0}}, 'b'),
                                  {1, 2},
                                  {0, 2},
                                  {0, 0, 0},
                                  {1, 0, 0}},
                      SpecialCase{"ALineThroughALazerSetsItOff",
                                  place(place(STUCK_BOARD, {{0, 1}, {1, 2}}, 'B'), {{0, 0}}, '4'),
                                  {1, 2},
                                  {0, 2},
                                  {0, 0, 0},
                                  {0, 1, 0}},
                      SpecialCase{"AColourGemSwappedStrikes",
                                  place(STUCK_BOARD, {{4, 4}}, '*'),
                                  {4, 4},
                                  {4, 5},
                                  {0, 0, 0},
                                  {0, 0, 1}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The unpaced bot runs draw nothing; drawing must never change the game, or
// their reports would not be the ones a window's run gives.
TEST_F(AutoplayBot, AGamePlaysTheSameWhetherItsFramesAreDrawnOrNot) {
    std::string reports[2], boards[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        if (bot) bot->stop();
        bot.reset();
        freshApp();
        eng::Engine::instance().setSceneDrawn(drawn == 1);
        eng::Random::seed(31);
        startGame(MODE_CLASSIC);
        Autoplay::Settings s = quick();
        s.seed = 31;
        startBot(s);
        step(4000);
        const std::string report = bot->summaryJson(31, 0.0);
        reports[drawn] = report.substr(0, report.find("\"wall_s\""));
        boards[drawn] = play->boardToText();
    }
    EXPECT_GT(bot->moves(), 20);
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(boards[0], boards[1]);
}

}  // namespace
