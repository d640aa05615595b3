// Many seeded games played headlessly by a bot that always takes a move the
// board offers, through touches, checking the board after every tick.
#include <gtest/gtest.h>

#include <cstdlib>

#include "App/Dialog.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/ui/ImageButton.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::PlayTest;

bool longRun() {
    const char* v = std::getenv("ZAFIREL_LONG");
    return v && std::string(v) == "1";
}

class BoardSoak : public PlayTest {
protected:
    // Answers whatever dialog is open: the continue offer alternately watched
    // and refused, the game-over dialog with Restart. True when one was open.
    bool answerDialog(int& offers) {
        if (app->dialogs().empty()) return false;
        BaseDialog* top = app->dialogs().back();
        if (auto* offer = dynamic_cast<Dialog*>(top)) {
            const bool watch = (offers++ % 2) == 0;
            eng::Node* button = offer->getButtonMenu()->getChildByTag(watch ? 1 : 3);
            if (!button) return false;
            offer->onClickBt(button);
            // The video plays to its end.
            if (watch) play->onShowGift(NewPlay::GIFT_WATCHED);
            return true;
        }
        if (auto* over = dynamic_cast<EndGameDialog*>(top)) {
            eng::Node* restart = over->getButtonMenu()->getChildByTag(EndGameDialog::TAG_RESTART);
            if (!restart) return false;
            over->onClick(restart);
            return true;
        }
        return false;
    }

    struct Totals {
        int moves = 0, levels = 0, overs = 0, frames = 0;
    };

    void playOneGame(uint64_t seed, int mode, int frames, Totals& totals) {
        eng::Random::seed(seed);
        startGame(mode);
        int offers = 0;
        int busyFrames = 0;
        int lastLevel = play->state().level;
        for (int f = 0; f < frames; ++f) {
            step(1);
            ++totals.frames;
            const std::string fault = test::boardFault(*play);
            ASSERT_EQ(fault, "") << "seed " << seed << " frame " << f << "\n" << play->boardToText();
            if (play->state().gameState == NewPlay::Playing && play->state().checkAuto >= 0) {
                ASSERT_EQ(play->state().checkAuto, test::busyGems(*play))
                    << "seed " << seed << " frame " << f << "\n"
                    << play->statesToText();
            }
            if (play->state().level != lastLevel) {
                lastLevel = play->state().level;
                ++totals.levels;
            }
            if (play->state().gameState == NewPlay::Over && play->state().aniStep == 0) ++totals.overs;
            if (answerDialog(offers)) continue;

            // The board must come to rest: no cascade runs for ever.
            const bool atRest = play->isAtRest();
            busyFrames = play->state().gameState == NewPlay::Playing && !atRest ? busyFrames + 1 : 0;
            ASSERT_LT(busyFrames, 2500) << "seed " << seed << " never came to rest\n" << play->statesToText();

            // Mostly at rest; now and then while other gems still move.
            const bool moveNow = atRest || (f % 37 == 0);
            if (play->state().gameState != NewPlay::Playing || !moveNow) continue;
            Vec2I a, b;
            if (!test::findSwap(*play, a, b)) continue;
            if (f % 2 == 0) {
                tap(a);
                tap(b);
            } else {
                // Drag from a toward b.
                touchBegan(test::cellPoint(a));
                const eng::Vec2 d = test::cellPoint(b) - test::cellPoint(a);
                touchMoved(test::cellPoint(a) + d * 0.8f);
                touchEnded(test::cellPoint(a) + d * 0.8f);
            }
            ++totals.moves;
        }
        // Leave the game; the next one starts in a fresh app.
        freshApp();
    }
};

TEST_F(BoardSoak, HintedMovesKeepEveryCellSoundAndTheBoardComesToRest) {
    const int games = longRun() ? 300 : 20;
    const int frames = longRun() ? 20000 : 3000;
    Totals totals;
    for (int g = 0; g < games; ++g) {
        playOneGame(9000 + static_cast<uint64_t>(g), g % 2, frames, totals);
        if (HasFatalFailure()) return;
    }
    // The bot really played: moves were made and cleared.
    EXPECT_GT(totals.moves, games * 10);
    std::printf("soak: %d games, %d moves, %d levels, %d game overs, %d frames\n", games, totals.moves,
                totals.levels, totals.overs, totals.frames);
}

}  // namespace
