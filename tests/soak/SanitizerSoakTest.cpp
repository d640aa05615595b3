// The soak that ./test.sh also runs under the address and undefined-behaviour
// sanitizers (in build-sanitize/, leak checks on): from the launch, the bot
// plays seeded games of both modes through the menu, the board's invariants
// are checked on every tick, and now and then, with the board at rest, the
// game is left through the settings panel's "Menu" and taken up again the
// way the bot takes it up, through the menu's Resume. The game taken up must
// hold the board, the score, the level and the experience that were left.
// ZAFIREL_LONG=1 plays a few hundred games.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "Play/NewPlay.h"
#include "Util/ManagerImageLoader.h"
#include "desktop/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/HttpClient.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/TouchPoints.h"

namespace {

bool longRun() {
    const char* v = std::getenv("ZAFIREL_LONG");
    return v && std::string(v) == "1";
}

using test::points::SETTINGS_HANDLE;
using test::points::SETTINGS_MENU;

// What a player leaves behind, as the screen shows it.
struct Left {
    std::string board;
    int score = 0;
    int level = 0;
    float exp = 0.f;  // stored as a float
};

struct Totals {
    int games = 0;
    int roundTrips = 0;
    long long ticks = 0;
    long long checks = 0;
};

class SanitizerSoak : public test::PlayTest {
protected:
    void TearDown() override {
        if (bot) bot->stop();
        bot.reset();
        left.reset();
        // A launch may ask the promotion service; the menu's icons have a worker.
        eng::HttpClient::instance().shutdown();
        ManagerImageLoader::destroy();
        PlayTest::TearDown();
    }

    NewPlay* currentPlay() const { return dynamic_cast<NewPlay*>(app->getCurrentScreen()); }

    void tap(const eng::Vec2& p) {
        touchBegan(p);
        touchEnded(p);
    }

    // Every tick: one gem in every cell, colours in range, and during play
    // the count of busy gems true.
    void checkBoard(const NewPlay& p, long long tick) {
        const std::string fault = test::boardFault(p);
        ASSERT_EQ(fault, "") << "tick " << tick << "\n" << p.boardToText();
        if (p.state().gameState == NewPlay::Playing && p.state().checkAuto >= 0) {
            ASSERT_EQ(p.state().checkAuto, test::busyGems(p)) << "tick " << tick << "\n" << p.statesToText();
        }
        ++totals.checks;
    }

    // At rest, in play, with nothing else on screen and no finger of the bot's down.
    bool canLeave(const NewPlay& p) const {
        return p.state().gameState == NewPlay::Playing && p.isAtRest() && app->dialogs().empty() &&
               p.state().settingState == NewPlay::SETTING_CLOSED && !bot->isTouching();
    }

    // The panel's "Menu", by touches; then the bot takes over again at the menu.
    void leave(NewPlay* p) {
        bot->stop();
        tap(SETTINGS_HANDLE);
        ASSERT_TRUE(stepUntil([p] { return p->state().settingState == NewPlay::SETTING_OPEN; }, 60));
        was.board = p->boardToText();
        was.score = app->currentScore;
        was.level = p->state().level;
        was.exp = static_cast<float>(p->state().levelExp);
        left = eng::RefPtr<NewPlay>(p);
        tap(SETTINGS_MENU);
        ASSERT_TRUE(
            stepUntil([this] { return dynamic_cast<MenuScreen*>(app->getCurrentScreen()) != nullptr; }, 200))
            << "the menu comes back";
        bot->start();
    }

    // The game taken up, before its first move.
    void checkTakenUp(const NewPlay& p) {
        EXPECT_TRUE(p.state().isResume);
        EXPECT_EQ(p.boardToText(), was.board);
        EXPECT_EQ(app->currentScore, was.score);
        EXPECT_EQ(p.state().level, was.level);
        EXPECT_EQ(static_cast<float>(p.state().levelExp), was.exp);
        ++totals.roundTrips;
        left.reset();
    }

    // One mode: `games` games from the launch, a round trip every so many
    // ticks of play.
    void soak(int mode, int games, uint64_t seed) {
        freshApp();
        eng::Random::seed(seed);
        eng::RandomGenerator chance(seed * 7 + 1);
        app->startApp();
        Autoplay::Settings s;
        s.mode = mode;
        s.games = games;
        s.seed = seed;
        // A player who takes a second or two over each move: the clock of a
        // timed game runs out within minutes, not hours.
        s.thinkMin = 1.f;
        s.thinkMax = 2.5f;
        bot = Autoplay::create(s);
        bot->start();

        const long long maxTicks = 3'000'000LL * games;
        long long playTicks = 0;
        long long leaveAt = 300 + chance.range(0, 3000);
        for (long long tick = 0; tick < maxTicks && !bot->isDone() && !bot->isStalled(); ++tick) {
            step(1);
            ++totals.ticks;
            NewPlay* p = currentPlay();
            if (!p) continue;
            ASSERT_NO_FATAL_FAILURE(checkBoard(*p, tick));
            if (left && p != left.get()) {
                ASSERT_NO_FATAL_FAILURE(checkTakenUp(*p));
                playTicks = 0;
                leaveAt = 300 + chance.range(0, 3000);
            }
            if (p->state().gameState == NewPlay::Playing) ++playTicks;
            if (!left && playTicks >= leaveAt && canLeave(*p)) {
                ASSERT_NO_FATAL_FAILURE(leave(p));
            }
        }
        ASSERT_TRUE(bot->isDone()) << "stalled: " << bot->isStalled() << ", games " << bot->results().size();
        EXPECT_EQ(bot->failedMoves(), 0);
        totals.games += static_cast<int>(bot->results().size());
        bot->stop();
        bot.reset();
    }

    eng::RefPtr<Autoplay> bot;
    eng::RefPtr<NewPlay> left;  // the screen left, until the game is taken up
    Left was;
    Totals totals;
};

TEST_F(SanitizerSoak, GamesOfBothModesLeftAndTakenUpKeepEveryRule) {
    const int classicGames = longRun() ? 200 : 8;
    const int timingGames = longRun() ? 60 : 2;
    for (int round = 0; round < (longRun() ? 10 : 1); ++round) {
        const uint64_t seed = 500 + static_cast<uint64_t>(round);
        ASSERT_NO_FATAL_FAILURE(soak(MODE_CLASSIC, classicGames / (longRun() ? 10 : 1), seed));
        ASSERT_NO_FATAL_FAILURE(soak(MODE_TIMING, timingGames / (longRun() ? 10 : 1), seed));
    }
    // Left and taken up again, more than once a game on average.
    EXPECT_GE(totals.roundTrips, totals.games / 2);
    std::printf("sanitizer soak: %d games, %d round trips, %lld ticks, %lld board checks\n", totals.games,
                totals.roundTrips, totals.ticks, totals.checks);
    std::fflush(stdout);
}

}  // namespace
