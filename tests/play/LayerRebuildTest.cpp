// A screen pushed over a game and popped again: the play screen builds a new
// layer, and the game goes on where it was, with the same board, the same
// looks, the same hint and whatever was moving still moving.
#include <gtest/gtest.h>

#include <functional>

#include "App/BaseLayer.h"
#include "App/BaseScreen.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// An empty screen to push over the game.
class CoverScreen : public BaseScreen {
public:
    static CoverScreen* create() { return eng::autoreleased(new CoverScreen()); }
};

// One move (B at (0, 2) up), a Bomb, a Lazer and a SameColor gem that make no line.
std::vector<std::string> boardWithSpecials() {
    auto rows = place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B');
    rows = place(rows, {{5, 5}}, 'b');
    rows = place(rows, {{3, 6}}, '3');
    return place(rows, {{6, 1}}, '*');
}

class LayerRebuild : public PlayTest {
protected:
    // Slides a screen over the game; `whileCovered` runs once the game's
    // layer has gone. Then the cover finishes and the game's new layer
    // slides back in.
    // `at once`: the cover comes without a slide, so that the game's layer
    // goes on the very tick (a slide lets the layer's own actions run on).
    void coverAndUncover(const std::function<void()>& whileCovered = {}, bool atOnce = false) {
        if (atOnce) {
            app->switchScreen(CoverScreen::create());
        } else {
            app->switchScreenWithAni(CoverScreen::create());
        }
        ASSERT_TRUE(stepUntil([this]() { return play->getLayer() == nullptr; }, 60));
        if (whileCovered) whileCovered();
        app->finishCurrentScreen();
        ASSERT_EQ(app->getCurrentScreen(), play);
        ASSERT_NE(play->getLayer(), nullptr);
    }
    bool everyGemOnTheLayer() const {
        for (const auto& row : play->state().board)
            for (const ContainDia& cell : row)
                if (!cell.dia || cell.dia->getParent() != play->getLayer()) return false;
        return true;
    }
};

TEST_F(LayerRebuild, TheGameComesBackWithItsBoardLooksHintAndSelection) {
    startWith(boardWithSpecials());
    ASSERT_TRUE(settle());
    const std::string before = play->boardToText();
    const size_t bombLooks = play->state().board[5][5].dia->getChildrenCount();
    ASSERT_GT(bombLooks, 0u);  // its border
    play->hint(play->state().hintPos);
    const int64_t hintShownAt = play->state().hintShownAt;
    tap({4, 4});

    coverAndUncover();
    EXPECT_EQ(play->boardToText(), before);
    EXPECT_TRUE(everyGemOnTheLayer());
    EXPECT_EQ(test::boardFault(*play), "");
    EXPECT_EQ(play->state().board[5][5].dia->getChildrenCount(), bombLooks);
    EXPECT_EQ(play->state().board[6][1].dia->getTexture(), MySprite::getTexttureCacle(ResId::IMG_SAME_COLOR));
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) EXPECT_EQ(cell.dia->getOpacity(), 255);
    EXPECT_TRUE(play->state().isHintShown);
    EXPECT_EQ(play->state().hintShownAt, hintShownAt);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(play->getLayer()->getChildByTag(board::TAG_HINT_FIRST + i), nullptr) << "arrow " << i;
    EXPECT_EQ(play->state().selectedCell, Vec2I(4, 4));
    EXPECT_TRUE(play->state().selectMarker->isVisible());
    EXPECT_EQ(play->state().selectMarker->getPosition(), play->homeOf({4, 4}));

    // And once the layer has slid in, play goes on: the move clears its line.
    step(20);
    const int score = app->currentScore;
    tap({0, 2});
    tap({1, 2});
    ASSERT_TRUE(settle());
    EXPECT_GE(app->currentScore, score + 15);
    EXPECT_EQ(test::boardFault(*play), "");
}

TEST_F(LayerRebuild, ASwapAndItsClearInFlightFinishOnTheNewLayer) {
    startWith(boardWithSpecials());
    ASSERT_TRUE(settle());
    const int score = app->currentScore;
    play->swapDiamond1({0, 2}, {1, 2});
    step(3);
    std::string covered;
    coverAndUncover([&]() { covered = play->statesToText(); });
    // Whatever had started by the time the layer went is still under way.
    EXPECT_EQ(play->statesToText(), covered);
    EXPECT_NE(covered.find_first_not_of(".\n"), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_GE(app->currentScore, score + 15);
    EXPECT_EQ(test::boardFault(*play), "");
    EXPECT_TRUE(everyGemOnTheLayer());
}

TEST_F(LayerRebuild, AShowCoveredHalfwayGoesOnToItsEnd) {
    struct Case {
        const char* what;
        // Brings a new game to the moment it is covered.
        std::function<bool()> reach;
        std::function<bool()> ended;
        bool atOnce = false;
    };
    auto overDialogOpen = [this]() {
        return !app->dialogs().empty() && dynamic_cast<EndGameDialog*>(app->dialogs().back()) != nullptr;
    };
    auto reshuffleAt = [this](int aniStep, int moreTicks) {
        startWith(place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'));
        if (!settle()) return false;
        play->enterRefresh();
        if (!stepUntil([this, aniStep]() { return play->state().aniStep == aniStep; }, 400)) return false;
        step(moreTicks);
        return play->state().gameState == NewPlay::Refresh && play->state().aniStep == aniStep;
    };
    auto levelCompleteAt = [this](int aniStep, int moreTicks) {
        startWith(STUCK_BOARD);
        test::edit(*play).levelExp = 1000.f;
        test::edit(*play).displayExp = 997.f;
        if (!stepUntil(
                [this, aniStep]() {
                    return play->state().gameState == NewPlay::Complete && play->state().aniStep == aniStep;
                },
                400))
            return false;
        step(moreTicks);
        return play->state().gameState == NewPlay::Complete && play->state().aniStep == aniStep;
    };
    auto playing = [this]() {
        return play->state().gameState == NewPlay::Playing && play->state().refreshClones.empty();
    };
    auto nextLevel = [this]() {
        return play->state().level == 2 && play->state().gameState == NewPlay::Playing;
    };
    const Case cases[] = {
        {"the opening, while the frame slides in, deals and begins play",
         [this]() {
             play = NewPlay::create(false, 1, MODE_CLASSIC);
             app->switchScreen(play);
             step(10);
             return play->state().gameState == NewPlay::Start;
         },
         [this]() { return play->state().gameState == NewPlay::Playing; }},
        {"the collapse of a lost game opens the game-over dialog",
         [this]() {
             startWith(STUCK_BOARD);
             test::edit(*play).plusPlayUsed = true;
             return stepUntil(
                 [this]() {
                     return play->state().aniStep == OVER_COLLAPSE &&
                            play->state().gameState == NewPlay::Over;
                 },
                 10);
         },
         overDialogOpen},
        {"a completed level opens the next",
         [this]() {
             startWith(STUCK_BOARD);
             test::edit(*play).levelExp = 1000.f;
             test::edit(*play).displayExp = 997.f;
             return stepUntil([this]() { return play->state().aniStep == COMPLETE_SIGN; }, 100);
         },
         nextLevel},
        {"the opening, while the light bar reveals the rows",
         [this]() {
             play = NewPlay::create(false, 1, MODE_CLASSIC);
             app->switchScreen(play);
             return stepUntil(
                 [this]() {
                     return play->state().aniStep == START_REVEAL &&
                            play->state().board[7][0].dia->getOpacity() > 0;
                 },
                 300);
         },
         playing, true},
        {"the reshuffle's sign", [&]() { return reshuffleAt(REFRESH_BAR_IN, 20); }, playing, true},
        {"the reshuffle's light bar coming in", [&]() { return reshuffleAt(REFRESH_DEAL, 3); }, playing,
         true},
        {"the reshuffle's sweep over the copies of the old gems",
         [&]() { return reshuffleAt(REFRESH_REVEAL, 20); }, playing, true},
        {"a completed level's frame shrinking", [&]() { return levelCompleteAt(COMPLETE_SHRINK, 5); },
         nextLevel, true},
        {"a completed level's frame sliding out", [&]() { return levelCompleteAt(COMPLETE_BACKGROUND, 5); },
         nextLevel, true},
        {"the ripple into the next background", [&]() { return levelCompleteAt(COMPLETE_NEXT_LEVEL, 30); },
         nextLevel, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.reach()) << c.what;
        coverAndUncover({}, c.atOnce);
        EXPECT_TRUE(stepUntil(c.ended, 1000)) << c.what;
        EXPECT_EQ(test::boardFault(*play), "") << c.what;
        EXPECT_TRUE(everyGemOnTheLayer()) << c.what;
        if (play->state().gameState == NewPlay::Playing) {
            // In play again, the board is whole, in view and in its frame.
            EXPECT_TRUE(settle()) << c.what;
            for (const auto& row : play->state().board)
                for (const ContainDia& cell : row) EXPECT_EQ(cell.dia->getOpacity(), 255) << c.what;
            EXPECT_FLOAT_EQ(play->state().boardFrame->getContentSize().height, 856.f) << c.what;
            EXPECT_EQ(play->state().boardFrame->getPosition(), board::FRAME_HOME) << c.what;
            EXPECT_FALSE(play->state().lightBar->isVisible()) << c.what;
        }
        freshApp();
    }
}

}  // namespace
