// The play screen's states: the opening, the decisions taken when the board
// comes to rest, the continue offer, level targets and points, the clock of
// the timed mode, and the end of a game.
#include <gtest/gtest.h>

#include "AdvGame/AdvHelper.h"
#include "App/Dialog.h"
#include "App/Extras.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Platform/GameHelper.h"
#include "Play/SavedGame.h"
#include "Util/Util.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageButton.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// A board at rest with one move (for B at (0, 2)).
std::vector<std::string> oneMove() { return place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

// Both helpers look only at the topmost dialog and return null when none is open or the cast
// fails, so a test can poll them inside stepUntil while a show is still running.
class PlayState : public PlayTest {
protected:
    Dialog* offer() const {
        return app->dialogs().empty() ? nullptr : dynamic_cast<Dialog*>(app->dialogs().back());
    }
    EndGameDialog* gameOverDialog() const {
        return app->dialogs().empty() ? nullptr : dynamic_cast<EndGameDialog*>(app->dialogs().back());
    }
};

// Builds the screen by hand instead of through startWith, because the Start state has to be seen
// before a single tick has run.
TEST_F(PlayState, TheOpeningRevealsTheBoardThenPlayBegins) {
    play = NewPlay::create(false, 1, MODE_CLASSIC);
    app->switchScreen(play);
    EXPECT_EQ(play->state().gameState, NewPlay::Start);
    // The gems are on the board from the first moment, but fully transparent; the reveal only
    // raises their opacity, up to the 255 checked once play begins.
    EXPECT_EQ(play->state().board[0][0].dia->getOpacity(), 0);
    step(20);
    EXPECT_EQ(play->state().gameState, NewPlay::Start);  // the frame is still sliding in
    // It grows round the board, the light bar sweeps it row by row.
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 200));
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) EXPECT_EQ(cell.dia->getOpacity(), 255);
    EXPECT_EQ(play->state().expPass, 1000);
    // Lines dealt by chance clear on the first tick of play, and count.
    EXPECT_EQ(play->state().levelExp, static_cast<float>(app->currentScore));
    EXPECT_EQ(play->state().levelLabel->getString(), "Lv.1");
}

// Walks the whole path of the offer: a stuck board leads to Waiting, a watched video to Refresh
// and back to Playing, and a second stuck board straight to Over because plusPlayUsed is already
// set.
TEST_F(PlayState, ClassicWithoutAMoveOffersAVideoOnceThenEnds) {
    startWith(STUCK_BOARD);
    step(1);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    // The one offer counts as used as soon as it opens, whatever the player then answers.
    EXPECT_TRUE(play->state().plusPlayUsed);
    Dialog* d = offer();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getMessageLabel()->getString(), NewPlay::MSG_MORE_TIME);
    EXPECT_FALSE(d->isCancelAble());
    // Watched: the board is reshuffled and play goes on.
    d->onClickBt(d->getButtonMenu()->getChildByTag(1));
    // Pressing the button alone decides nothing: the game stays in Waiting until onShowGift brings
    // the video's result.
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    play->onShowGift(NewPlay::GIFT_WATCHED);
    EXPECT_EQ(play->state().gameState, NewPlay::Refresh);
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 400));
    // A reshuffle has to end on a board with at least one move, or the game would be stuck again
    // at once.
    EXPECT_TRUE(play->checkEatAble());
    EXPECT_EQ(play->state().board[3][3].dia->getOpacity(), 255);

    // Stuck again: no second offer.
    ASSERT_TRUE(settle());
    // The board is replaced only after settle(), so that clears left over from the reshuffle
    // cannot change the stuck board before the next tick judges it.
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    step(1);
    EXPECT_EQ(play->state().gameState, NewPlay::Over);
    // The tick that decides the end only sets Over and leaves aniStep at 0; the show takes its
    // first step on the tick after.
    EXPECT_EQ(play->state().aniStep, 0);
    step(1);
    EXPECT_EQ(play->state().aniStep, 1);  // the game-over show has begun
}

// The button with tag 3 refuses the offer, where tag 1 accepts it. Refusing needs no result from a
// video: the state is Over as soon as the click returns.
TEST_F(PlayState, RefusingTheOfferEndsTheGameAndRecordsTheScore) {
    startWith(STUCK_BOARD);
    app->currentScore = 420;
    app->highScoreClassic = 100;
    // Set beforehand so that the check at the end proves that the finished game took the mark
    // away.
    eng::KeyValueStore::instance().setBool(savedgame::CLASSIC.resumable, true);
    step(1);
    Dialog* d = offer();
    ASSERT_NE(d, nullptr);
    d->onClickBt(d->getButtonMenu()->getChildByTag(3));
    EXPECT_EQ(play->state().gameState, NewPlay::Over);
    // Together with the 80 ticks further down this brackets the show: no dialog yet after 100
    // ticks, but one after 180.
    step(100);
    EXPECT_EQ(gameOverDialog(), nullptr);  // the gems tremble and fly first
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) EXPECT_TRUE(cell.eqs(OverWaiting, OverFlying));
    step(80);
    ASSERT_NE(gameOverDialog(), nullptr);
    EXPECT_EQ(app->highScoreClassic, 420);
    // The new best has to reach the key-value store as well as the field in the app, so both are
    // compared with 420.
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(MyApp::KEY_HIGH_SCORE_CLASSIC.key, 0), 420);
    // The default is true, so a key that is absent fails this check just as one left at true does.
    EXPECT_FALSE(eng::KeyValueStore::instance().getBool(savedgame::CLASSIC.resumable, true));
}

TEST_F(PlayState, RestartAfterGameOverStartsLevelOneFromZero) {
    startWith(STUCK_BOARD);
    // With the offer marked as used, the stuck board goes to Over on the first tick and no dialog
    // has to be answered on the way.
    test::edit(*play).plusPlayUsed = true;
    // Level 3 and 700 points differ from what a restart sets, so the checks for level 1 and score
    // 0 cannot pass by chance.
    test::edit(*play).level = 3;
    app->currentScore = 700;
    step(1);
    ASSERT_EQ(play->state().gameState, NewPlay::Over);
    ASSERT_TRUE(stepUntil([this]() { return gameOverDialog() != nullptr; }, 200));
    EndGameDialog* d = gameOverDialog();
    d->onClick(d->getButtonMenu()->getChildByTag(EndGameDialog::TAG_RESTART));
    // A restart keeps the same play screen and goes through Refresh, not through the Start opening
    // of a newly created one.
    EXPECT_EQ(play->state().gameState, NewPlay::Refresh);
    EXPECT_EQ(play->state().level, 1);
    EXPECT_EQ(app->currentScore, 0);
    EXPECT_FALSE(play->state().plusPlayUsed);
    EXPECT_TRUE(play->state().lightBar->isVisible()) << "the light sweeps over the new board";
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 100));
    EXPECT_EQ(test::boardFault(*play), "");
    EXPECT_TRUE(settle());
    // Every gem is back from its flight, at rest at home.
    for (const auto& row : play->state().board) {
        for (const ContainDia& cell : row) {
            EXPECT_EQ(cell.getState(), Idle);
            // posOriginX and posOriginY hold the cell's home; a gem that flew off in the game-over
            // show has to be exactly there again.
            EXPECT_EQ(cell.dia->getPosition(),
                      eng::Vec2(static_cast<float>(cell.posOriginX), static_cast<float>(cell.posOriginY)));
            EXPECT_EQ(cell.dia->getOpacity(), 255);
        }
    }
    // The light bar may outlast the return to Playing, so it gets 40 more ticks before it has to
    // be hidden.
    step(40);
    EXPECT_FALSE(play->state().lightBar->isVisible());
}

// A higher score is a new best. An equal one is so only if this same game set the stored best,
// which the game's id tells: 420 against 420 counts with the own id and not with another's.
TEST_F(PlayState, TheGameOverDialogSaysWhenTheScoreIsANewBest) {
    // With the desktop's additions shown (its main shows them); the phone
    // game's dialog has no such line.
    struct Case {
        const char* name;
        bool shown;
        int best;      // the stored high score of the mode
        bool ownBest;  // set by this very game, left and resumed since
        int score;
        bool says;
    };
    const Case cases[] = {
        {"better than the best", true, 400, false, 420, true},
        {"below the best", true, 500, false, 420, false},
        {"equal to another game's best", true, 420, false, 420, false},
        {"the best this game set when it was left", true, 420, true, 420, true},
        {"a first game of zero", true, 0, false, 0, false},
        {"better, on the phone's dialog", false, 400, false, 420, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case runs on the app the fixture has already made; each later one needs a
        // fresh app, so that no dialog or finished game is carried over.
        if (!first) freshApp();
        first = false;
        extras::setShown(c.shown);
        startWith(STUCK_BOARD);
        test::edit(*play).plusPlayUsed = true;
        app->highScoreClassic = c.best;
        // An id 100 higher stands for some other game as the holder of the best score.
        app->bestGameClassic = c.ownBest ? play->state().gameId : play->state().gameId + 100;
        app->currentScore = c.score;
        step(1);
        ASSERT_TRUE(stepUntil([this]() { return gameOverDialog() != nullptr; }, 200));
        EXPECT_EQ(gameOverDialog()->showsNewBest(), c.says);
        if (c.score > c.best) {
            EXPECT_EQ(app->bestGameClassic, play->state().gameId) << "this game holds the best now";
        }
    }
    // Switches the additions off again, so that later tests do not start with them shown.
    extras::setShown(false);
}

TEST_F(PlayState, MenuAfterGameOverLeavesTheScreen) {
    startWith(STUCK_BOARD);
    test::edit(*play).plusPlayUsed = true;
    step(1);
    ASSERT_TRUE(stepUntil([this]() { return gameOverDialog() != nullptr; }, 200));
    // Keeps the play screen alive after it is left. Without this reference it could be destroyed,
    // and the comparison below would use a dangling pointer whose address a new screen might even
    // reuse.
    eng::RefPtr<NewPlay> hold(play);
    EndGameDialog* d = gameOverDialog();
    d->onClick(d->getButtonMenu()->getChildByTag(EndGameDialog::TAG_MENU));
    EXPECT_NE(app->getCurrentScreen(), play);
}

// In the timed mode a missing move costs nothing: the board is reshuffled without a dialog, and
// plusPlayUsed stays false, so the offer is still there for when the time runs out.
TEST_F(PlayState, TimingWithoutAMoveReshufflesAndNeverEnds) {
    startWith(STUCK_BOARD, MODE_TIMING);
    step(1);
    EXPECT_EQ(play->state().gameState, NewPlay::Refresh);
    EXPECT_FALSE(play->state().plusPlayUsed);
    EXPECT_EQ(offer(), nullptr);
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 400));
    EXPECT_TRUE(play->checkEatAble());
}

// The board has no move and the target is met on the same tick. Completion has to be decided
// first, or the player would get the continue offer, or lose, with a level already won.
TEST_F(PlayState, AReachedTargetWinsOverAMissingMove) {
    startWith(STUCK_BOARD);
    test::edit(*play).levelExp = 1000.f;
    // One count-up step of 3 below the 1000 of level 1, so the shown value can catch up within the
    // first tick.
    test::edit(*play).displayExp = 997.f;
    step(1);
    EXPECT_EQ(play->state().gameState, NewPlay::Complete);
    // Completion overwrites the 1000 points reached with -1, so from here on levelExp no longer
    // tells how far the level got.
    EXPECT_EQ(play->state().levelExp, -1.f);
    EXPECT_EQ(offer(), nullptr);
    // The counters catch up, the fanfare plays, and the next level opens.
    ASSERT_TRUE(stepUntil([this]() { return play->state().level == 2; }, 1000));
    // The level number and the Start state change together: by the time level 2 is seen, its
    // opening is already under way.
    EXPECT_EQ(play->state().gameState, NewPlay::Start);
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 200));
    EXPECT_EQ(play->state().expPass, 2000);
    EXPECT_LT(play->state().levelExp, 2000.f);  // a fresh level, with what its dealt lines made
    EXPECT_FALSE(play->state().levelCompletePending);
}

TEST_F(PlayState, TheTargetWaitsForTheBoardToRest) {
    startWith(oneMove());
    test::edit(*play).levelExp = 1000.f;
    // A single gem in the Falling state keeps the board from being at rest. It is also lifted by
    // 300 so that it really has a way to fall and does not land at once.
    test::cellOf(*play, {5, 5}).changeState(Falling);
    play->state().board[5][5].dia->setPositionY(play->state().board[5][5].dia->getPositionY() + 300.f);
    step(1);
    // The reached target is only remembered in levelCompletePending; the state changes to Complete
    // once the gem has landed.
    EXPECT_TRUE(play->state().levelCompletePending);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    // Touches wait too.
    eng::Touch t;
    t.begin(0, test::cellPoint({1, 0}));
    // The touch is on a real cell of a board in Playing, so it is the pending completion that
    // makes onTouchBegan refuse it.
    EXPECT_FALSE(play->onTouchBegan(&t, nullptr));
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Complete; }, 100));
}

TEST_F(PlayState, TheVideosResultDependsOnModeAndOutcome) {
    struct Case {
        int mode;
        int result;
        int state;
        float expGain;
    };
    // Result 5 continues the game, by a reshuffle in classic and by extra points on the clock in
    // the timed mode. The other results, 3 and 0, end it in either mode.
    const Case cases[] = {
        {MODE_CLASSIC, 5, NewPlay::Refresh, 0.f},
        {MODE_TIMING, 5, NewPlay::Playing, 500.f},  // a quarter of 2000
        {MODE_CLASSIC, 3, NewPlay::Over, 0.f},
        {MODE_TIMING, 0, NewPlay::Over, 0.f},
    };
    for (const Case& c : cases) {
        startWith(oneMove(), c.mode);
        // The waiting state is set by hand, with no dialog opened, so onShowGift is tested apart
        // from the offer's buttons.
        test::edit(*play).gameState = NewPlay::Waiting;
        // "Watch" was pressed; the answer comes from the test, and no real
        // request is left to answer an app that the next case replaces.
        test::edit(*play).giftPending = true;
        const float exp = static_cast<float>(play->state().levelExp);
        play->onShowGift(c.result);
        EXPECT_EQ(play->state().gameState, c.state) << "mode " << c.mode << " result " << c.result;
        EXPECT_FLOAT_EQ(static_cast<float>(play->state().levelExp - exp), c.expGain)
            << "mode " << c.mode << " result " << c.result;
        freshApp();
    }
}

// onShowGift has to ignore results that nobody is waiting for. Both kinds are tried: the first
// would otherwise reshuffle the board, the second would end the game.
TEST_F(PlayState, AVideoResultWithNoOfferOpenChangesNothing) {
    startWith(oneMove());
    play->onShowGift(NewPlay::GIFT_WATCHED);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    play->onShowGift(2);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
}

TEST_F(PlayState, LevelTargetsGrowWithTheLevel) {
    struct Case {
        int level;
        int classicPass, timingPass;
        float drain;
        int step;
    };
    // The timed target is twice the classic one in each row. Classic asks 1000 per level up to the
    // row for level 5 and more after it, such as 7000 at level 6 and 36000 at 30. The drain also
    // grows faster than the level: 0.1 per level at level 1, 0.5 at 10 and 1.2 at 30.
    const Case cases[] = {
        {1, 1000, 2000, 0.1f, 3},      {2, 2000, 4000, 0.2f, 6},      {3, 3000, 6000, 0.6f, 10},
        {5, 5000, 10000, 1.5f, 16},    {6, 7000, 14000, 1.8f, 20},    {10, 12000, 24000, 5.f, 33},
        {23, 27000, 54000, 27.6f, 76}, {24, 28000, 56000, 28.8f, 80}, {30, 36000, 72000, 36.f, 100},
    };
    startGame();
    for (const Case& c : cases) {
        test::edit(*play).level = c.level;
        test::edit(*play).gameMode = MODE_CLASSIC;
        // calculateExpPass derives its results from the current level and mode, so it has to be
        // called again after each edit of either.
        play->calculateExpPass();
        EXPECT_EQ(play->state().expPass, c.classicPass) << "level " << c.level;
        test::edit(*play).gameMode = MODE_TIMING;
        play->calculateExpPass();
        EXPECT_EQ(play->state().expPass, c.timingPass) << "level " << c.level;
        EXPECT_NEAR(play->state().timeDrain, c.drain, 1e-4f) << "level " << c.level;
        // The count-up step is the average of expStepBase and a third of it. At level 1 that gives
        // the 3 points per tick on which other tests here rely.
        EXPECT_EQ((play->state().expStepBase + play->state().expStepBase / 3) / 2, c.step)
            << "level " << c.level;
    }
}

TEST_F(PlayState, PointsGrowWithTheGroupAndItsBonus) {
    struct Case {
        int level, value;
        bool bonus;
        int points;
        int kind = KIND_POINTS;
    };
    // Each row follows 5 points per unit of value, 10 more for a value above 3 and 15 more for the
    // bonus, all times the level. So value 6 with bonus at level 3 gives (30 + 10 + 15) * 3 = 165.
    const Case cases[] = {
        {1, 3, false, 15},
        {1, 4, false, 30},
        {1, 5, false, 35},
        {1, 8, false, 50},
        {1, 3, true, 30},
        {2, 3, false, 30},
        {1, 0, false, 0},
        {1, 1, false, 5},
        {1, 4, true, 45},
        {3, 6, true, 165},
        // Praise pictures add nothing, whatever the value.
        {1, 1, false, 0, KIND_GOOD},
        {1, 0, false, 0, KIND_EXCELLENT},
        {2, 9, true, 0, KIND_LEVEL_COMPLETE},
        {1, 5, false, 0, KIND_NICE},
    };
    startWith(oneMove());
    for (const Case& c : cases) {
        test::edit(*play).level = c.level;
        play->calculateExpPass();
        // All cases share one game whose score keeps growing, so the points are measured as
        // differences. The same amount has to go to the score and to levelExp.
        const int score = app->currentScore;
        const float exp = static_cast<float>(play->state().levelExp);
        play->aniPlusExp({100.f, 100.f}, c.kind, c.value, c.bonus);
        EXPECT_EQ(app->currentScore - score, c.points)
            << "kind " << c.kind << ", " << c.value << (c.bonus ? " with bonus" : "");
        EXPECT_FLOAT_EQ(static_cast<float>(play->state().levelExp - exp), static_cast<float>(c.points));
    }
}

TEST_F(PlayState, TheScoreOnScreenCountsUpInSteps) {
    startWith(oneMove());
    // Brings the shown score level with the real one first, so that the 10 points added next are
    // all that is left to count.
    test::edit(*play).displayScore = app->currentScore;
    app->currentScore += 10;
    step(1);
    EXPECT_EQ(play->state().displayScore, app->currentScore - 7);  // a step of 3 at level 1
    // The shown score runs 3, 6, 9 and then 10: the last step is cut short so that it does not
    // overshoot the real score.
    step(3);
    EXPECT_EQ(play->state().displayScore, app->currentScore);
    EXPECT_EQ(play->state().scoreLabel->getString(), "Score: " + std::to_string(app->currentScore));
}

TEST_F(PlayState, TheTimedClockStartsHalfFullDrainsAndPausesAfterAGain) {
    play = NewPlay::create(false, 1, MODE_TIMING);
    app->switchScreen(play);
    EXPECT_EQ(play->state().levelExp, 1000.0);
    EXPECT_EQ(play->state().displayExp, 1000.0);
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 200));
    // Replaces the dealt board, whose chance lines would add points and disturb the measurement,
    // by one that stays at rest.
    ASSERT_TRUE(play->setBoardFromText(oneMove()));
    // The clock drains only when its delay is over and the shown value has caught up, so both are
    // awaited before measuring.
    ASSERT_TRUE(stepUntil(
        [this]() {
            return play->state().drainDelay <= 0.f && play->state().displayExp >= play->state().levelExp;
        },
        100));
    const float start = static_cast<float>(play->state().levelExp);
    step(10);
    // Ten ticks at the level 1 drain of 0.1 take 1.0 off the clock.
    EXPECT_NEAR(start - play->state().levelExp, 1.0f, 1e-3f);
    // A gain counts up, then the clock waits half a second.
    play->aniPlusExp({0.f, 0.f}, 0, 3, false);
    const float afterGain = static_cast<float>(play->state().levelExp);
    // Three gems are worth 15 points, and at 3 per tick the shown value needs exactly these 5
    // ticks.
    step(5);
    EXPECT_FLOAT_EQ(static_cast<float>(play->state().displayExp), afterGain);
    // Brackets the pause: 29 ticks after the gain the clock has not moved, and after 32 it has.
    step(24);
    EXPECT_FLOAT_EQ(static_cast<float>(play->state().levelExp), afterGain);
    step(3);
    EXPECT_LT(play->state().levelExp, afterGain);
}

TEST_F(PlayState, ATimedLevelOneWithoutClearsRunsOutAfterTenThousandTicks) {
    startWith(oneMove(), MODE_TIMING);
    ASSERT_TRUE(settle());
    // Half of the 2000 is 1000, which lasts 10000 ticks at 0.1 each. Both values are set together,
    // so that no count-up holds the clock back.
    test::edit(*play).levelExp = test::edit(*play).displayExp = play->state().expPass / 2;
    test::edit(*play).drainDelay = 0.f;
    // Stops one drain short, with about 0.1 left. Rounding errors that add up to a whole drain
    // over so many ticks would make this check or the next one fail.
    step(9999);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    EXPECT_GT(play->state().levelExp, 0.0);
    step(1);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting) << "the offer, at the 10000th drain";
}

TEST_F(PlayState, TheClockStandsStillWhileASpecialRunsOrPlayWaits) {
    struct Case {
        const char* what;
        bool specialRunning;
        int state;
    };
    const Case cases[] = {
        {"a line or colour special runs", true, NewPlay::Playing},
        {"play waits", false, NewPlay::Waiting},
        {"in play", false, NewPlay::Playing},
    };
    for (const Case& c : cases) {
        startWith(oneMove(), MODE_TIMING);
        ASSERT_TRUE(settle());
        // Removes the two other reasons for a standing clock, an unfinished count-up and a running
        // delay, so that only the case's own condition is tested.
        test::edit(*play).displayExp = play->state().levelExp;
        test::edit(*play).drainDelay = 0.f;
        test::edit(*play).isSpecialRunning = c.specialRunning;
        test::edit(*play).gameState = c.state;
        const double clock = play->state().levelExp;
        step(10);
        if (c.state == NewPlay::Playing && !c.specialRunning) {
            EXPECT_NEAR(clock - play->state().levelExp, 1.0, 1e-4) << c.what;
        } else {
            // Compared exactly, without a tolerance, because not even one small drain may slip
            // through.
            EXPECT_EQ(play->state().levelExp, clock) << c.what;
        }
        test::edit(*play).isSpecialRunning = false;
        freshApp();
    }
}

TEST_F(PlayState, TheExperienceBarStaysInsideItsFrame) {
    struct Case {
        double shown;  // of the 1000 of classic level 1
        float width;
    };
    // The width is 4 plus 692 times the share of the target, kept between 4 and 696: 500 of 1000
    // gives 4 + 346 = 350, while 1730 stops at 696 and -20 at 4.
    const Case cases[] = {{0.0, 4.f}, {500.0, 350.f}, {1000.0, 696.f}, {1730.0, 696.f}, {-20.0, 4.f}};
    startWith(oneMove());
    ASSERT_TRUE(play->state().expBar->isVisible());
    for (const Case& c : cases) {
        test::edit(*play).displayExp = c.shown;
        // Called directly instead of through a tick, which would first move displayExp towards
        // levelExp.
        play->setInfoPlayer();
        EXPECT_FLOAT_EQ(play->state().expBar->getContentSize().width, c.width) << c.shown;
        EXPECT_FLOAT_EQ(play->state().expBar->getContentSize().height, 40.f);
    }
    // The bar follows the count-up of a clear.
    test::edit(*play).displayExp = test::edit(*play).levelExp = 0.0;
    play->aniPlusExp({0.f, 0.f}, KIND_POINTS, 3, false);
    ASSERT_TRUE(stepUntil([this]() { return play->state().displayExp >= play->state().levelExp; }, 20));
    // The 15 points of the clear make the bar 4 + 10.38 = 14.38 wide.
    EXPECT_FLOAT_EQ(play->state().expBar->getContentSize().width, 4.f + 15.f * 692.f / 1000.f);
}

TEST_F(PlayState, OnlyAStrictlyBetterScoreIsStoredAndSent) {
    struct Case {
        int mode;
        int high, score;
        bool better;
    };
    const Case cases[] = {
        {MODE_CLASSIC, 0, 0, false},    {MODE_CLASSIC, 500, 500, false}, {MODE_CLASSIC, 500, 501, true},
        {MODE_TIMING, 0, 0, false},     {MODE_TIMING, 800, 800, false},  {MODE_TIMING, 800, 1200, true},
        {MODE_TIMING, 800, 799, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.high << " then " << c.score);
        startWith(oneMove(), c.mode);
        const MyApp::IntKey& key =
            c.mode == MODE_TIMING ? MyApp::KEY_HIGH_SCORE_TIMING : MyApp::KEY_HIGH_SCORE_CLASSIC;
        // A reference to the field of the case's mode, so that setting it here and reading it
        // after the call work on the app itself.
        int& high = c.mode == MODE_TIMING ? app->highScoreTiming : app->highScoreClassic;
        high = c.high;
        eng::KeyValueStore::instance().setInt(key.key, c.high);
        app->currentScore = c.score;
        // Clears the counter so that submitScore counts only what this case sends.
        GameHelper::resetCalls();
        play->processOverGame();
        EXPECT_EQ(high, c.better ? c.score : c.high);
        // The default of -1 matches no score in the table, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(eng::KeyValueStore::instance().getInt(key.key, -1), c.better ? c.score : c.high);
        EXPECT_EQ(GameHelper::calls().submitScore, c.better ? 1 : 0);
        // The saved game stops being resumable at its end whether or not the score was a new best.
        EXPECT_FALSE(eng::KeyValueStore::instance().getBool(savedgame::keysFor(c.mode).resumable, true));
        freshApp();
    }
}

TEST_F(PlayState, TimeRunningOutOffersOnceThenEnds) {
    startWith(oneMove(), MODE_TIMING);
    ASSERT_TRUE(settle());
    // Enough for one drain of 0.1 but not for two, so the time runs out on the second tick.
    test::edit(*play).levelExp = test::edit(*play).displayExp = 0.15f;
    test::edit(*play).drainDelay = 0.f;
    step(2);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    ASSERT_NE(offer(), nullptr);
    offer()->onClickBt(offer()->getButtonMenu()->getChildByTag(1));
    play->onShowGift(NewPlay::GIFT_WATCHED);
    // The timed mode goes straight back to Playing without a reshuffle: the board was not stuck,
    // only the time was missing.
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    // The 500 points gained count up at 3 per tick, about 167 ticks; the clock is set low again
    // only after that.
    ASSERT_TRUE(stepUntil([this]() { return play->state().displayExp >= play->state().levelExp; }, 400));
    test::edit(*play).levelExp = test::edit(*play).displayExp = 0.15f;
    test::edit(*play).drainDelay = 0.f;
    step(2);
    // The offer was used the first time, so the same shortage now ends the game without a dialog.
    EXPECT_EQ(play->state().gameState, NewPlay::Over);
}

TEST_F(PlayState, TimeRunningOutMidClearStillShowsEveryGemLeaving) {
    startWith(oneMove(), MODE_TIMING);
    ASSERT_TRUE(settle());
    // With no offer left, the clock's end leads to Over on the same tick, while the clear is still
    // running.
    test::edit(*play).plusPlayUsed = true;
    play->swapDiamond1({0, 2}, {1, 2});
    step(10);
    // Makes sure that the line is really being cleared at this point; otherwise the test would
    // prove nothing about the overlap.
    ASSERT_EQ(play->cellAt({1, 0}).getState(), Eating);
    // Less than one drain of 0.1, so the very next tick ends the game.
    test::edit(*play).levelExp = test::edit(*play).displayExp = 0.05f;
    test::edit(*play).drainDelay = 0.f;
    step(1);
    ASSERT_EQ(play->state().gameState, NewPlay::Over);
    // The clear's end comes during the show; it must not take gems out of it.
    step(60);
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) EXPECT_TRUE(cell.eqs(OverWaiting, OverFlying));
}

TEST_F(PlayState, TheBackKeyIsIgnored) {
    startWith(oneMove());
    // Sent through the engine's dispatcher, as a real key would be, so that listeners registered
    // there get their chance to react.
    eng::Engine::instance().eventDispatcher().dispatchKeyReleased(eng::KEY_BACK);
    step(1);
    EXPECT_EQ(app->getCurrentScreen(), play);
}

TEST_F(PlayState, ABannerIsAskedForFiveSecondsAfterTheLayerIsBuilt) {
    AdvHelper::resetCalls();
    const int64_t built = Util::systemCurrentMilisecond();
    startGame();
    // Requests made while the game starts are counted apart, so that the wait below ends only on a
    // later one.
    const int atStart = AdvHelper::calls().showBanner;
    ASSERT_TRUE(stepUntil([&]() { return AdvHelper::calls().showBanner > atStart; }, 400));
    // Measured on the same clock as the start time, with 40 ms allowed either way because the
    // request can only come on a tick.
    EXPECT_NEAR(static_cast<double>(Util::systemCurrentMilisecond() - built), 5000.0, 40.0);
}

}  // namespace
