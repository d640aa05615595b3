// The whole loop a player goes through, by touches only: the splash, the
// menu, a game, leaving it through the play screen's settings panel, the
// menu's panel and Resume, playing on to game over, and the game-over
// dialog's two ways out. Then the bot, which takes up a saved game the same way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "App/Dialog.h"
#include "Menu/EndGameDialog.h"
#include "Menu/SplashScreen.h"
#include "desktop/Autoplay.h"
#include "engine/scene/Label.h"
#include "tests/menu/MenuFixture.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/TouchPoints.h"

namespace menutest {
namespace {

using namespace test::points;

// What a player left behind, as the screen showed it.
struct Left {
    std::string board;
    int score = 0;
    int level = 0;
    double exp = 0.0;
};

class MenuLoop : public MenuTest {
protected:
    // The app as it launches: the splash, and at the first tick the menu.
    void launch() {
        app->startApp();
        ASSERT_NE(dynamic_cast<SplashScreen*>(app->getCurrentScreen()), nullptr);
        step(1);
        auto* shown = dynamic_cast<MenuScreen*>(app->getCurrentScreen());
        ASSERT_NE(shown, nullptr);
        menu = eng::RefPtr<MenuScreen>(shown);
        step(SLIDE_FRAMES);
    }

    // A game has slid in over the menu and is in play.
    NewPlay* inPlay() {
        const bool ok = stepUntil(
            [this] { return currentPlay() && currentPlay()->state().gameState == NewPlay::Playing; }, 1000);
        EXPECT_TRUE(ok) << "no game in play";
        return ok ? currentPlay() : nullptr;
    }

    // The menu is back, built again, slid into place, and takes touches.
    bool onMenu() {
        return stepUntil(
            [this] {
                return app->getCurrentScreen() == menu.get() && menu->hasTouchListener() &&
                       menu->getLayer()->getPositionX() == 0.f;
            },
            200);
    }

    // A few moves made the way a player makes them: a gem, then its neighbour.
    void makeMoves(NewPlay* play, int moves) {
        for (int i = 0; i < moves; ++i) {
            Vec2I a, b;
            ASSERT_TRUE(test::findSwap(*play, a, b));
            tap(test::cellPoint(a));
            tap(test::cellPoint(b));
            ASSERT_TRUE(stepUntil(
                [play] { return test::busyGems(*play) == 0 && play->state().gameState == NewPlay::Playing; },
                3000));
            step(2);
        }
    }

    static Left whatShows(const NewPlay* play) {
        Left l;
        l.board = play->boardToText();
        l.score = MyApp::getInstance()->currentScore;
        l.level = play->state().level;
        l.exp = play->state().levelExp;
        return l;
    }

    // The settings panel's "Menu": the game is kept and the menu comes back.
    Left leaveThroughSettings(NewPlay* play) {
        tap(SETTINGS_HANDLE);
        EXPECT_TRUE(stepUntil([play] { return play->state().settingState == NewPlay::SETTING_OPEN; }, 60));
        const Left left = whatShows(play);
        tap(SETTINGS_MENU);
        EXPECT_TRUE(onMenu()) << "the menu comes back";
        return left;
    }

    // The button of an open message box that reads `caption`, tapped.
    void tapDialogButton(const char* caption) {
        ASSERT_FALSE(app->dialogs().empty());
        BaseDialog* d = app->dialogs().back();
        for (eng::Node* child : d->getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child);
            if (label && label->getString() == caption) {
                tap(label->convertToWorldSpace(
                    eng::Vec2(label->getContentSize().width / 2.f, label->getContentSize().height / 2.f)));
                return;
            }
        }
        FAIL() << "no \"" << caption << "\" on the dialog";
    }
};

struct LoopCase {
    const char* name;
    int mode;
    // How the resumed game ends: the clock runs out, or the moves do.
    bool clockRunsOut;
    // The game-over dialog's button the player chooses.
    bool restart;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class MenuLoopTest : public MenuLoop, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MenuLoopTest, LeaveResumePlayOnToGameOverAndChooseAWayOut) {
    const LoopCase& c = GetParam();
    const eng::Vec2 modeButton = c.mode == MODE_TIMING ? TIMING_BUTTON : CLASSIC_BUTTON;
    launch();

    // A new game: no saved game yet, so the mode starts one at once.
    tap(modeButton);
    NewPlay* first = inPlay();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->state().isResume);
    makeMoves(first, 3);
    const Left left = leaveThroughSettings(first);
    ASSERT_GT(left.score, 0) << "the moves scored";
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_TRUE(menu->canResume(c.mode));
    EXPECT_FALSE(menu->canResume(c.mode == MODE_CLASSIC ? MODE_TIMING : MODE_CLASSIC));

    // The mode again: the panel slides up, and Resume takes up the same game.
    tap(modeButton);
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    step(SLIDE_FRAMES);
    ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_OPEN);
    tap(RESUME_BUTTON);
    NewPlay* resumed = inPlay();
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->state().isResume);
    EXPECT_EQ(resumed->state().gameMode, c.mode);
    const Left back = whatShows(resumed);
    EXPECT_EQ(back.board, left.board);
    EXPECT_EQ(back.score, left.score);
    EXPECT_EQ(back.level, left.level);
    // Kept as a float, as the stored value is.
    EXPECT_EQ(back.exp, static_cast<double>(static_cast<float>(left.exp)))
        << (c.mode == MODE_TIMING ? "the clock" : "the level's experience");

    // Play on to the end. The clock runs out by itself; the moves are made to
    // run out by a board without one.
    if (!c.clockRunsOut) {
        ASSERT_TRUE(resumed->setBoardFromText(test::STUCK_BOARD));
    }
    ASSERT_TRUE(stepUntil([this] { return !app->dialogs().empty(); }, 20000)) << "the continue offer";
    ASSERT_NE(dynamic_cast<Dialog*>(app->dialogs().back()), nullptr);
    tapDialogButton("Close");
    ASSERT_TRUE(stepUntil([this] { return !app->dialogs().empty(); }, 2000)) << "the game-over dialog";
    auto* over = dynamic_cast<EndGameDialog*>(app->dialogs().back());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getScoreLabel()->getString(), "Your score: " + std::to_string(app->currentScore));
    EXPECT_FALSE(resumeFlag(c.mode)) << "an ended game is not offered again";

    if (!c.restart) {
        tap(OVER_MENU);
        ASSERT_TRUE(onMenu());
        EXPECT_TRUE(app->dialogs().empty());
        EXPECT_FALSE(menu->canResume(c.mode));
        tap(modeButton);
        NewPlay* fresh = inPlay();
        ASSERT_NE(fresh, nullptr) << "the mode starts a new game at once";
        EXPECT_FALSE(fresh->state().isResume);
        EXPECT_EQ(fresh->state().level, 1);
        return;
    }

    tap(OVER_RESTART);
    EXPECT_EQ(app->currentScore, 0);
    EXPECT_EQ(resumed->state().level, 1);
    ASSERT_TRUE(stepUntil([resumed] { return resumed->state().gameState == NewPlay::Playing; }, 1000));
    EXPECT_EQ(currentPlay(), resumed) << "the same screen deals a new game";

    // Kept once more, then dropped for a new game through New Play.
    const Left again = leaveThroughSettings(resumed);
    ASSERT_TRUE(menu->canResume(c.mode));
    tap(modeButton);
    step(SLIDE_FRAMES);
    tap(NEW_PLAY_BUTTON);
    EXPECT_FALSE(resumeFlag(c.mode));
    EXPECT_EQ(app->currentScore, 0);
    NewPlay* fresh = inPlay();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->state().isResume);
    EXPECT_NE(fresh->boardToText(), again.board) << "a new deal";
}

INSTANTIATE_TEST_SUITE_P(Loops, MenuLoopTest,
                         ::testing::Values(LoopCase{"ClassicOutOfMovesThenMenu", MODE_CLASSIC, false, false},
                                           LoopCase{"TimingClockRunsOutThenRestart", MODE_TIMING, true,
                                                    true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(MenuLoop, TheBotTakesUpASavedGameThroughResume) {
    launch();
    tap(TIMING_BUTTON);
    NewPlay* first = inPlay();
    ASSERT_NE(first, nullptr);
    makeMoves(first, 2);
    const Left left = leaveThroughSettings(first);

    Autoplay::Settings settings;
    settings.mode = MODE_TIMING;
    settings.play = false;  // as --mode without --autoplay: it only starts the game
    eng::RefPtr<Autoplay> bot(Autoplay::create(settings));
    bot->start();
    NewPlay* resumed = inPlay();
    bot->stop();
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->state().isResume);
    EXPECT_EQ(whatShows(resumed).board, left.board);
    EXPECT_EQ(app->currentScore, left.score);
    EXPECT_FALSE(logged("did not answer")) << "Resume answered the bot";
}

}  // namespace
}  // namespace menutest
