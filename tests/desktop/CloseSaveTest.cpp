// A window closed during a game: the game is kept as the panel's "Menu" keeps
// it, in each state a game can be in, and a new screen resumes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "Play/SavedGame.h"
#include "desktop/CloseSave.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/PlayHarness.h"

namespace {

using closesave::Outcome;
using test::STUCK_BOARD;

// A move (B at (0, 2) up) on an otherwise stuck board.
std::vector<std::string> oneMove() { return test::place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

class CloseSave : public test::PlayTest {
protected:
    eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }
    bool resumable(int mode) { return store().getBool(savedgame::keysFor(mode).resumable, false); }
    bool boardFileThere(int mode) {
        return eng::Files::isRegularFile(dataDir() + savedgame::keysFor(mode).boardFile);
    }
};

TEST_F(CloseSave, AGameInProgressIsSavedAndAnEndedOneOnlyRecorded) {
    struct Case {
        const char* what;
        int mode;
        std::function<void(NewPlay&)> into;  // brings the game into the state closed in
        Outcome outcome;
        int level;  // the level a resume starts at
    };
    const Case cases[] = {
        {"in play, classic", MODE_CLASSIC, nullptr, Outcome::Saved, 2},
        {"in play, timing", MODE_TIMING, nullptr, Outcome::Saved, 2},
        {"while the offer waits", MODE_CLASSIC,
         [](NewPlay& p) {
             p.offerContinue();
             test::edit(p).gameState = NewPlay::Waiting;
         },
         Outcome::Saved, 2},
        {"in the game-over show", MODE_CLASSIC, [](NewPlay& p) { p.enterOver(); }, Outcome::Recorded, 0},
        {"in the level-complete show", MODE_CLASSIC, [](NewPlay& p) { p.enterComplete(); }, Outcome::Saved,
         3},
        {"in the level-complete show, timing", MODE_TIMING, [](NewPlay& p) { p.enterComplete(); },
         Outcome::Saved, 3},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) freshApp();
        first = false;
        store().setBool(savedgame::keysFor(c.mode).resumable, true);
        app->highScoreClassic = app->highScoreTiming = 100;
        startWith(oneMove(), c.mode);
        ASSERT_TRUE(settle());
        test::edit(*play).level = 2;
        play->calculateExpPass();
        test::edit(*play).levelExp = test::edit(*play).displayExp = c.mode == MODE_TIMING ? 1500.0 : 300.0;
        app->currentScore = test::edit(*play).displayScore = 4321;
        if (c.into) c.into(*play);
        const std::string board = play->boardToText();

        EXPECT_EQ(closesave::keepGame(), c.outcome);
        // Recorded either way: the better score is kept.
        EXPECT_EQ(c.mode == MODE_TIMING ? app->highScoreTiming : app->highScoreClassic, 4321);
        EXPECT_EQ(resumable(c.mode), c.outcome == Outcome::Saved);
        if (c.outcome != Outcome::Saved) continue;
        EXPECT_TRUE(boardFileThere(c.mode));

        // The next launch: the menu's "Resume".
        freshApp();
        play = NewPlay::create(true, 1, c.mode);
        app->switchScreen(play);
        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
        EXPECT_EQ(play->boardToText(), board);
        EXPECT_EQ(play->state().level, c.level);
        EXPECT_EQ(app->currentScore, 4321);
        if (c.level == 3) {
            // The next level from its start: an empty bar, or half a clock.
            play->calculateExpPass();
            EXPECT_DOUBLE_EQ(play->state().levelExp, c.mode == MODE_TIMING ? play->state().expPass / 2 : 0.0);
        }
    }
}

TEST_F(CloseSave, WithoutAGameNothingIsSaved) {
    app->switchScreen(MenuScreen::create());
    step(2);
    EXPECT_EQ(closesave::keepGame(), Outcome::NoGame);
    EXPECT_FALSE(resumable(MODE_CLASSIC));
    EXPECT_FALSE(resumable(MODE_TIMING));
}

}  // namespace
