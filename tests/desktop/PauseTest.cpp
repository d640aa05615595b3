// The desktop's pause: by P, the Pause key (a controller's Select is the
// same key) and the window losing the focus, a timed game stands with gems
// in mid-fall: its clock, its gems, its score and the hint's wait keep their
// values however long it stands, and a "Paused" cover over everything hides
// the board; any key, a click or the focus coming back goes on from there,
// the key or click doing nothing else. H shows the hint at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "Board/DiaMice.h"
#include "desktop/DesktopDelegate.h"
#include "desktop/KeyControls.h"
#include "desktop/PauseCover.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "tests/support/PlayHarness.h"

namespace {

using eng::EventDispatcher;
using test::STUCK_BOARD;

// Three blue gems on row 3 at columns 4, 6 and 7 of a board with no other
// move: swapping (3, 4) with (3, 5) clears (3, 5) (3, 6) (3, 7), and the
// gems above fall.
std::vector<std::string> oneMove() { return test::place(STUCK_BOARD, {{3, 4}, {3, 6}, {3, 7}}, 'B'); }

class Pause : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        keys_.reset(KeyControls::create());
        keys_->start();
    }
    void TearDown() override {
        if (PauseCover* c = PauseCover::current()) c->resume("the test's end");
        keys_->stop();
        keys_.reset();
        PlayTest::TearDown();
    }
    // A fresh app (the engine reset drops the controls' schedule and
    // listeners: they start again).
    void freshGame() {
        freshApp();
        keys_->stop();
        keys_->start();
    }
    void key(int k, bool down) {
        eng::Engine::instance().eventDispatcher().post(
            down ? EventDispatcher::Kind::KeyDown : EventDispatcher::Kind::KeyUp, k);
    }
    void press(int k) {
        key(k, true);
        key(k, false);
        step(1);
    }
    // A timed game whose move has been made: gems are falling.
    void midFall() {
        startWith(oneMove(), MODE_TIMING);
        play->swapDiamond1(Vec2I(3, 4), Vec2I(3, 5));
        ASSERT_TRUE(stepUntil([this] { return fallingGems() > 0; }, 200)) << "no gem falls";
    }
    int fallingGems() const {
        int n = 0;
        for (const auto& row : play->state().board)
            for (const ContainDia& cell : row)
                if (cell.dia && cell.dia->state == Falling) ++n;
        return n;
    }
    // What must not move while the game stands.
    struct Still {
        double clock;
        int score, shownScore, falling;
        std::string positions;
        bool operator==(const Still& o) const {
            return clock == o.clock && score == o.score && shownScore == o.shownScore &&
                   falling == o.falling && positions == o.positions;
        }
    };
    Still still() const {
        Still s{play->state().levelExp, app->currentScore, play->state().displayScore, fallingGems(), ""};
        for (const auto& row : play->state().board)
            for (const ContainDia& cell : row)
                if (cell.dia)
                    s.positions += std::to_string(static_cast<int>(cell.dia->getPosition().y * 100)) + " " +
                                   std::to_string(static_cast<int>(cell.dia->getScale() * 1000)) + " " +
                                   std::to_string(cell.dia->getOpacity()) + ",";
        return s;
    }

    eng::RefPtr<KeyControls> keys_;
    DesktopDelegate delegate_;
};

TEST_F(Pause, TheGameStandsMidFallUnderTheCoverAndGoesOnFromThere) {
    struct Case {
        const char* name;
        std::function<void()> pause, resume;
    };
    const Case cases[] = {
        {"P, then a key", [this] { press(eng::keyForLetter('p')); }, [this] { press(eng::KEY_SPACE); }},
        {"the Pause key, then a click", [this] { press(eng::KEY_PAUSE); },
         [this] {
             // On the board, where a click would otherwise pick a gem.
             touchBegan(test::cellPoint(Vec2I(0, 0)));
             touchEnded(test::cellPoint(Vec2I(0, 0)));
             step(1);
         }},
        {"the focus lost, then back", [this] { delegate_.applicationDidEnterBackground(); },
         [this] {
             delegate_.applicationWillEnterForeground();
             step(1);
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) freshGame();
        first = false;
        midFall();
        if (HasFatalFailure()) return;
        c.pause();
        PauseCover* cover = PauseCover::current();
        ASSERT_NE(cover, nullptr) << "paused";
        const Still before = still();
        // However long it stands: frames and the wall clock both pass.
        eng::Clock::advanceSeconds(60.0);
        step(300);
        EXPECT_TRUE(still() == before) << "the clock " << before.clock << " -> " << still().clock
                                       << ", falling " << before.falling << " -> " << still().falling;
        EXPECT_EQ(eng::Engine::instance().actionManager().totalRunningActions(), 0u) << "an action steps";
        // The cover is over everything the game shows, the board's gems too.
        ASSERT_EQ(cover->getParent(), app);
        EXPECT_GT(cover->getLocalZOrder(), ApplicationManager::DIALOG_Z);
        EXPECT_EQ(cover->gameLine(), "TIMING   Lv.1   Score: " + std::to_string(app->currentScore));
        c.resume();
        EXPECT_EQ(PauseCover::current(), nullptr) << "going on";
        EXPECT_EQ(play->state().selectedCell, Vec2I(-1, -1)) << "the click that went on picked no gem";
        EXPECT_EQ(play->state().settingState, NewPlay::SETTING_CLOSED);
        // From the very state it stood in: the gems fall on, land, and the
        // clock drains again.
        step(1);
        EXPECT_TRUE(still().positions != before.positions || still().falling != before.falling);
        ASSERT_TRUE(settle());
        const double settled = play->state().levelExp;
        step(100);
        EXPECT_LT(play->state().levelExp, settled) << "the clock runs again";
    }
}

TEST_F(Pause, OnlyAGameOnScreenWithNothingOverItPausesByKey) {
    // The menu: P does nothing.
    press(eng::keyForLetter('p'));
    EXPECT_EQ(PauseCover::current(), nullptr);
    // A game with the settings panel open pauses, and the panel is still
    // there, open, after it.
    startWith(oneMove(), MODE_CLASSIC);
    ASSERT_TRUE(settle());
    press(eng::KEY_MENU);  // a controller's Start: the panel's handle
    step(40);
    ASSERT_EQ(play->state().settingState, NewPlay::SETTING_OPEN);
    press(eng::KEY_PAUSE);
    ASSERT_NE(PauseCover::current(), nullptr);
    // Escape goes on and does not close the panel.
    press(eng::KEY_BACK);
    EXPECT_EQ(PauseCover::current(), nullptr);
    step(40);
    EXPECT_EQ(play->state().settingState, NewPlay::SETTING_OPEN);
    // Over a dialog the keys are the dialog's.
    freshGame();
    startWith(oneMove(), MODE_CLASSIC);
    ASSERT_TRUE(settle());
    play->offerContinue();
    step(2);
    press(eng::keyForLetter('p'));
    EXPECT_EQ(PauseCover::current(), nullptr);
}

TEST_F(Pause, TheHintsStayIsTimedWithoutThePause) {
    startWith(oneMove(), MODE_CLASSIC);
    ASSERT_TRUE(settle());
    // H: the arrows at once, where the idle hint would put them.
    press(eng::keyForLetter('h'));
    ASSERT_TRUE(play->state().isHintShown);
    EXPECT_EQ(play->state().hintPos, play->gemCentre(Vec2I(3, 4)));
    // Two of its three and a half seconds, a pause of a minute, and it is
    // still there; a second and a half more and it goes.
    step(100);  // each step moves the driven clock by its 0.02 s
    press(eng::keyForLetter('p'));
    eng::Clock::advanceSeconds(60.0);
    step(10);
    press(eng::KEY_ENTER);
    step(2);
    EXPECT_TRUE(play->state().isHintShown) << "the pause took the hint's time";
    step(80);
    EXPECT_FALSE(play->state().isHintShown);
    // While gems move there is no hint to give.
    play->swapDiamond1(Vec2I(3, 4), Vec2I(3, 5));
    step(2);
    press(eng::keyForLetter('h'));
    EXPECT_FALSE(play->state().isHintShown);
}

}  // namespace
