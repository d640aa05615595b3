// The four shows round the play, step by step on the fixed tick: the opening
// (the frame grows, the light bar reveals the rows from the top), the
// reshuffle (the "no move" sign, copies of the old gems fading as the new
// ones come in), game over (gems tremble and fly off, falling ones fall on)
// and level complete (the board shrinks away, the next background ripples in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

constexpr int ROWS = board::ROWS;
constexpr int COLS = board::COLS;

// One move (B at (0, 2) up), nothing to clear.
std::vector<std::string> oneMove() { return place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

class BoardShows : public PlayTest {
protected:
    uint8_t rowOpacity(int x) const { return play->state().board[x][0].dia->getOpacity(); }
    float frameHeight() const { return play->state().boardFrame->getContentSize().height; }
    // The row the light bar has reached, as the shows reckon it.
    int barRow(int lead) const {
        return static_cast<int>(
            (play->state().lightBar->getPositionY() - board::BOARD_ORIGIN_Y + static_cast<float>(lead)) /
            board::CELL_SIZE);
    }
    int layerChildrenOfType(const std::function<bool(eng::Node*)>& is) const {
        int n = 0;
        for (eng::Node* c : play->getLayer()->getChildren()) n += is(c) ? 1 : 0;
        return n;
    }
    EndGameDialog* gameOverDialog() const {
        return app->dialogs().empty() ? nullptr : dynamic_cast<EndGameDialog*>(app->dialogs().back());
    }
};

TEST_F(BoardShows, TheOpeningGrowsTheFrameThenTheLightBarRevealsTheRowsTopDown) {
    play = NewPlay::create(false, 1, MODE_CLASSIC);
    app->switchScreen(play);
    ASSERT_EQ(play->state().gameState, NewPlay::Start);
    EXPECT_FLOAT_EQ(frameHeight(), 142.f) << "the frame comes in small";
    EXPECT_FALSE(play->state().expBar->isVisible());
    // A line of three in the dealt board, still dark (its neighbours of
    // other colours): it must clear on the tick play begins.
    auto recolour = [this](int x, int y, int type) {
        play->state().board[x][y].dia->nextType(type, board::MAX_TYPE);
        play->state().board[x][y].dia->setOpacity(0);
    };
    for (int y = 0; y < 3; ++y) {
        recolour(3, y, 4);
        recolour(2, y, y % 2 ? 6 : 5);
        recolour(4, y, y % 2 ? 5 : 6);
    }
    recolour(3, 3, 5);

    int revealedAt[ROWS];
    std::fill(std::begin(revealedAt), std::end(revealedAt), -1);
    // The tick a row is due: the first on which the bar, as the tick sees
    // it, has reached that row or one below it, down from row 6 (over row 7
    // it lights nothing yet, so rows 7 and 6 come in together).
    int dueAt[ROWS];
    std::fill(std::begin(dueAt), std::end(dueAt), -1);
    float lastHeight = frameHeight();
    float growth = 0.f;
    bool barSeen = false;
    int cornerInAt = -1;
    int tick = 0;
    while (play->state().gameState == NewPlay::Start && tick < 300) {
        const bool barWasVisible = play->state().lightBar->isVisible();
        const bool sweeping = play->state().aniStep == START_REVEAL;
        const int b = barRow(20);
        step(1);
        ++tick;
        for (int x = 0; x < ROWS; ++x)
            if (dueAt[x] < 0 && sweeping && b >= 0 && b <= 6 && b <= x) dueAt[x] = tick;
        if (cornerInAt < 0 && play->state().board[0][0].dia->getOpacity() == 255) cornerInAt = tick;
        const float h = frameHeight();
        EXPECT_GE(h, lastHeight) << "tick " << tick;
        if (h > lastHeight && h < 856.f && lastHeight > 142.f) growth = h - lastHeight;
        lastHeight = h;
        if (play->state().lightBar->isVisible() && !barWasVisible) {
            barSeen = true;
            EXPECT_FLOAT_EQ(h, 856.f) << "the bar comes once the frame is full";
            EXPECT_EQ(play->state().lightBar->getPosition(), eng::Vec2(0.f, 914.f));
            EXPECT_LT(play->state().lightBar->getOpacity(), 255);
            EXPECT_TRUE(play->state().expBar->isVisible()) << "the bar is shown as the light comes";
        }
        for (int x = 0; x < ROWS; ++x)
            if (revealedAt[x] < 0 && rowOpacity(x) > 0) revealedAt[x] = tick;
    }
    ASSERT_EQ(play->state().gameState, NewPlay::Playing);
    EXPECT_NEAR(growth, 1400.f * test::STEP, 1e-3f) << "the frame grows 1400 points a second";
    EXPECT_TRUE(barSeen);

    // Rows 7 and 6 first, then down to row 0, each on the tick the bar
    // reaches it; play begins on the tick the bottom row's first gem is
    // fully in.
    for (int x = 0; x < ROWS; ++x) {
        EXPECT_GT(dueAt[x], 0) << "row " << x;
        EXPECT_EQ(revealedAt[x], dueAt[x]) << "row " << x;
    }
    EXPECT_EQ(revealedAt[7], revealedAt[6]);
    for (int x = 0; x + 1 < ROWS; ++x) EXPECT_GE(revealedAt[x], revealedAt[x + 1]) << "row " << x;
    EXPECT_GT(revealedAt[0], revealedAt[7]);
    EXPECT_EQ(tick, cornerInAt + 1) << "the tick after the corner gem is fully in";
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) EXPECT_EQ(cell.dia->getOpacity(), 255);
    // Handed over with the board to judge: the dealt line clears at once.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(play->state().board[3][y].getState(), Eating) << "column " << y;
    EXPECT_TRUE(play->state().expBar->isVisible());
    EXPECT_TRUE(play->state().levelLabel->isVisible());
    EXPECT_FALSE(play->state().lightBar->isVisible()) << "the sweep has ended";
    EXPECT_EQ(play->state().lightBar->getPosition(), eng::Vec2(0.f, 95.f));
}

TEST_F(BoardShows, ALongTickStillRevealsEveryRowTheBarHasPassed) {
    struct Case {
        const char* what;
        int lead;
        std::function<bool()> reach;
    };
    const Case cases[] = {
        {"the opening", 20,
         [this]() {
             play = NewPlay::create(false, 1, MODE_CLASSIC);
             app->switchScreen(play);
             return stepUntil([this]() { return play->state().aniStep == START_REVEAL; }, 300);
         }},
        {"the reshuffle", 50,
         [this]() {
             startWith(oneMove());
             if (!settle()) return false;
             play->enterRefresh();
             return stepUntil([this]() { return play->state().aniStep == REFRESH_REVEAL; }, 400);
         }},
    };
    // Each tick carries the bar three rows down or more; the longer one
    // jumps from row 3 straight to row 0.
    for (const float tickLength : {0.3f, 0.45f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", ticks of " << tickLength << " s");
            ASSERT_TRUE(c.reach());
            const bool copies = !play->state().refreshClones.empty();
            for (int n = 0; n < 10 && play->state().gameState != NewPlay::Playing; ++n) {
                // The tick of this frame sees the bar where the last frame left it.
                const int b = std::max(0, barRow(c.lead));
                uint8_t copyBefore[ROWS] = {};
                if (copies) {
                    for (int x = 0; x < ROWS; ++x)
                        copyBefore[x] =
                            play->state().refreshClones[static_cast<size_t>(x * COLS)]->getOpacity();
                }
                step(1, tickLength);
                if (b <= ROWS - 2) {
                    for (int x = b; x < ROWS; ++x)
                        EXPECT_GT(rowOpacity(x), 0) << "row " << x << ", bar at " << b;
                }
                if (!copies || play->state().refreshClones.empty()) continue;
                // The copies of every row from the one below the bar up fade;
                // with the bar at row 0 no row is taken that was not already.
                for (int x = 0; x < ROWS; ++x) {
                    const uint8_t now =
                        play->state().refreshClones[static_cast<size_t>(x * COLS)]->getOpacity();
                    if (b >= 1 && b <= ROWS - 1 && x >= b - 1) {
                        EXPECT_LT(now, 255) << "copies of row " << x << ", bar at " << b;
                    } else if (copyBefore[x] == 255) {
                        EXPECT_EQ(now, 255) << "copies of row " << x << ", bar at " << b;
                    }
                }
            }
            EXPECT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 100));
            freshApp();
        }
    }
}

TEST_F(BoardShows, TheReshuffleSignsThenSweepsANewBoardInAndKeepsItsSpecials) {
    // A Bomb, a Lazer and a colour gem that make no line.
    auto rows = place(oneMove(), {{5, 5}}, 'b');
    rows = place(rows, {{3, 6}}, '3');
    rows = place(rows, {{6, 1}}, '*');
    startWith(rows);
    ASSERT_TRUE(settle());
    std::vector<const eng::Texture*> oldTextures;
    std::vector<eng::Rect> oldRects;
    for (const auto& row : play->state().board) {
        for (const ContainDia& cell : row) {
            oldTextures.push_back(cell.dia->getTexture());
            oldRects.push_back(cell.dia->getTextureRect());
        }
    }

    play->enterRefresh();
    step(1);
    eng::Node* sign = play->getLayer()->getChildByTag(board::TAG_NO_MOVE);
    ASSERT_NE(sign, nullptr) << "the \"no move\" sign";
    EXPECT_EQ(sign->getPosition(), eng::Vec2(360.f, 555.f));
    EXPECT_EQ(sign->getLocalZOrder(), 20);
    EXPECT_LT(sign->getScale(), 0.3f);
    step(40);
    EXPECT_NEAR(sign->getScale(), 1.2f, 0.01f) << "grown in 0.8 s";

    // Sign (3.25 s) and the bar's fade (0.25 s), then the deal.
    int ticks = 41;
    while (play->state().aniStep != REFRESH_REVEAL && ticks < 400) {
        step(1);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 175, 2);
    EXPECT_EQ(play->getLayer()->getChildByTag(board::TAG_NO_MOVE), nullptr);
    EXPECT_TRUE(play->state().lightBar->isVisible());
    ASSERT_EQ(play->state().refreshClones.size(), 64u);
    for (int x = 0; x < ROWS; ++x) {
        for (int y = 0; y < COLS; ++y) {
            const size_t k = static_cast<size_t>(x * COLS + y);
            const eng::Sprite* copy = play->state().refreshClones[k].get();
            EXPECT_EQ(copy->getParent(), play->getLayer());
            EXPECT_EQ(copy->getPosition(), play->homeOf({x, y}));
            // Each copy looks like the gem it stands for; the colour gem's
            // copy shows the colour gem, not a square of the strip.
            EXPECT_EQ(copy->getTexture(), oldTextures[k]) << x << "," << y;
            EXPECT_EQ(copy->getTextureRect(), oldRects[k]) << x << "," << y;
            EXPECT_EQ(play->state().board[x][y].dia->getOpacity(), 0) << "the new board is dealt dark";
        }
    }
    EXPECT_EQ(oldTextures[6 * COLS + 1], MySprite::getTexttureCacle(ResId::IMG_SAME_COLOR));

    // The copies fade row by row from the top as the new rows come in: a
    // row's copies on the first tick that sees the bar at the row above it
    // or lower (from row 7 down to row 1), its new gems on the first that
    // sees the bar at the row or lower (from row 6 down).
    const std::vector<eng::RefPtr<eng::Sprite>> copies = play->state().refreshClones;
    int fadedAt[ROWS], fadeDueAt[ROWS], revealedAt[ROWS], revealDueAt[ROWS];
    for (int* at : {fadedAt, fadeDueAt, revealedAt, revealDueAt}) std::fill(at, at + ROWS, -1);
    while (play->state().gameState == NewPlay::Refresh && ticks < 600) {
        const int b = barRow(50);
        step(1);
        ++ticks;
        for (int x = 0; x < ROWS; ++x) {
            if (fadeDueAt[x] < 0 && b >= 1 && b <= 7 && b - 1 <= x) fadeDueAt[x] = ticks;
            if (revealDueAt[x] < 0 && b >= 0 && b <= 6 && b <= x) revealDueAt[x] = ticks;
            if (revealedAt[x] < 0 && rowOpacity(x) > 0) revealedAt[x] = ticks;
        }
        if (play->state().refreshClones.empty()) break;
        for (int x = 0; x < ROWS; ++x)
            if (fadedAt[x] < 0 &&
                play->state().refreshClones[static_cast<size_t>(x * COLS)]->getOpacity() < 255)
                fadedAt[x] = ticks;
    }
    ASSERT_EQ(play->state().gameState, NewPlay::Playing);
    for (int x = 0; x < ROWS; ++x) {
        EXPECT_GT(fadedAt[x], 0) << "row " << x;
        EXPECT_EQ(fadedAt[x], fadeDueAt[x]) << "row " << x;
        EXPECT_GT(revealedAt[x], 0) << "row " << x;
        EXPECT_EQ(revealedAt[x], revealDueAt[x]) << "row " << x;
        // Never a row with neither: its copies go before its new gems come.
        EXPECT_LE(fadedAt[x], revealedAt[x]) << "row " << x;
    }
    for (int x = 0; x + 1 < ROWS; ++x) EXPECT_GE(fadedAt[x], fadedAt[x + 1]) << "row " << x;
    EXPECT_TRUE(play->state().refreshClones.empty());
    for (const eng::RefPtr<eng::Sprite>& copy : copies)
        EXPECT_EQ(copy->getParent(), nullptr) << "a copy is left";
    EXPECT_FALSE(play->state().lightBar->isVisible());

    // The specials kept their cells and wear their looks again.
    EXPECT_EQ(play->state().board[5][5].dia->bonnus, Bomb);
    EXPECT_EQ(play->state().board[5][5].dia->getChildrenCount(), 1u) << "the bomb's border";
    EXPECT_EQ(play->state().board[3][6].dia->bonnus, Lazer);
    EXPECT_NE(play->state().board[3][6].dia->lazerParticles, nullptr);
    EXPECT_TRUE(play->state().board[3][6].dia->lazerAnim);
    EXPECT_EQ(play->state().board[6][1].dia->bonnus, SameColor);
    EXPECT_EQ(play->state().board[6][1].dia->getTexture(), MySprite::getTexttureCacle(ResId::IMG_SAME_COLOR));
    EXPECT_TRUE(play->state().board[6][1].dia->sameColorAnim);
    EXPECT_EQ(test::boardFault(*play), "");
}

TEST_F(BoardShows, GameOverShakesTheGemsOffWhileFallingGemsFallOn) {
    startWith(oneMove());
    ASSERT_TRUE(settle());
    // A gem still in the air when the game ends.
    const Vec2I fallerAt(5, 5);
    ContainDia& faller = test::cellOf(*play, fallerAt);
    faller.changeState(Falling);
    faller.dia->setPositionY(faller.dia->getPositionY() + 300.f);
    play->enterOver();
    step(1);
    float y = faller.dia->getPositionY();
    for (int x = 0; x < ROWS; ++x)
        for (int c = 0; c < COLS; ++c)
            if (Vec2I(x, c) != fallerAt) {
                EXPECT_EQ(play->state().board[x][c].getState(), OverWaiting) << x << "," << c;
            }
    for (int i = 0; i < 5; ++i) {
        step(1);
        EXPECT_EQ(faller.getState(), Falling) << "it falls on, it does not shake in mid-air";
        EXPECT_LT(faller.dia->getPositionY(), y);
        y = faller.dia->getPositionY();
    }
    // Once down it shakes with the others.
    ASSERT_TRUE(stepUntil([&]() { return faller.getState() != Falling; }, 60));
    step(1);
    EXPECT_EQ(faller.getState(), OverWaiting);

    // Every gem trembles within 4 points of home, then flies off the way its
    // last tremble leaned (25 times as far), and drops below the screen back
    // where it trembled last.
    float farthest[ROWS][COLS] = {};
    bool flying[ROWS][COLS] = {};
    for (int t = 0; t < 300 && !gameOverDialog(); ++t) {
        step(1);
        for (int x = 0; x < ROWS; ++x) {
            for (int c = 0; c < COLS; ++c) {
                const ContainDia& cell = play->state().board[x][c];
                if (cell.getState() == OverWaiting) {
                    EXPECT_LE(std::fabs(cell.dia->getPositionX() - static_cast<float>(cell.posOriginX)), 4.f);
                    EXPECT_LE(std::fabs(cell.dia->getPositionY() - static_cast<float>(cell.posOriginY)), 4.f);
                } else if (cell.getState() == OverFlying) {
                    flying[x][c] = true;
                    const float dx = cell.dia->getPositionX() - static_cast<float>(cell.posOriginX);
                    if (std::fabs(dx) > std::fabs(farthest[x][c])) farthest[x][c] = dx;
                }
            }
        }
    }
    ASSERT_NE(gameOverDialog(), nullptr);
    step(100);
    for (int x = 0; x < ROWS; ++x) {
        for (int c = 0; c < COLS; ++c) {
            const ContainDia& cell = play->state().board[x][c];
            ASSERT_TRUE(flying[x][c]) << x << "," << c;
            const float lean = cell.dia->getPositionX() - static_cast<float>(cell.posOriginX);
            EXPECT_LE(std::fabs(lean), 4.f) << x << "," << c;
            // Sampled once a tick: the turning point may fall between two.
            EXPECT_NEAR(farthest[x][c], 25.f * lean, 3.f) << x << "," << c;
            EXPECT_FLOAT_EQ(cell.dia->getPositionY(), -100.f) << x << "," << c;
        }
    }
}

TEST_F(BoardShows, ALevelCompleteShrinksTheBoardAwayAndRipplesIntoTheNextBackground) {
    startWith(oneMove());
    ASSERT_TRUE(settle());
    // Two levels in a row: the second ripple runs on the grid the first one made.
    for (int next = 2; next <= 3; ++next) {
        SCOPED_TRACE(testing::Message() << "into level " << next);
        eng::GridNode* oldGrid = play->state().bgGrid;
        eng::Sprite* oldBackground = play->state().bgSprite;
        const int nextPicture = play->state().bgOrder[static_cast<size_t>((play->state().bgIndex + 1) % 5)];
        // The target is met while the bar on screen is far behind.
        test::edit(*play).levelExp = play->state().expPass;
        test::edit(*play).displayExp = 0.0;
        ASSERT_TRUE(play->setBoardFromText(oneMove()));  // a board that has just come to rest
        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Complete; }, 50));
        EXPECT_FLOAT_EQ(play->state().expBar->getContentSize().width, 696.f)
            << "the bar shows the level full";

        ASSERT_TRUE(stepUntil([this]() { return play->state().aniStep == COMPLETE_SIGN; }, 50));
        int pictures = layerChildrenOfType([](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getTexture() == MySprite::getTexttureCacle(ResId::IMG_LEVEL_COMPLETE);
        });
        EXPECT_EQ(pictures, 1) << "the level-complete picture";
        int ticks = 0;
        while (play->state().aniStep == COMPLETE_SIGN && ticks < 200) {
            step(1);
            ++ticks;
        }
        EXPECT_NEAR(ticks, 90, 1) << "the picture shows for 1.8 s";

        // Rows 7 and 0 go first, then 6 and 1, 5 and 2, 4 and 3, as the frame shrinks.
        int goneAt[ROWS];
        std::fill(std::begin(goneAt), std::end(goneAt), -1);
        float lastHeight = frameHeight();
        while (play->state().aniStep <= COMPLETE_SLIDE_OUT && ticks < 400) {
            step(1);
            ++ticks;
            EXPECT_LE(frameHeight(), lastHeight);
            lastHeight = frameHeight();
            for (int x = 0; x < ROWS; ++x) {
                if (goneAt[x] >= 0 || rowOpacity(x) != 0) continue;
                goneAt[x] = ticks;
                for (const ContainDia& cell : play->state().board[x]) {
                    EXPECT_EQ(cell.dia->getOpacity(), 0);
                    EXPECT_EQ(cell.dia->getChildrenCount(), 0u) << "its decorations go too";
                }
            }
            if (goneAt[7] >= 0) {
                EXPECT_FALSE(play->state().levelLabel->isVisible());
                EXPECT_FALSE(play->state().expBar->isVisible());
            }
        }
        EXPECT_FLOAT_EQ(frameHeight(), 133.f);
        EXPECT_EQ(goneAt[7], goneAt[0]);
        EXPECT_LT(goneAt[0], goneAt[1]);
        EXPECT_EQ(goneAt[6], goneAt[1]);
        EXPECT_LT(goneAt[1], goneAt[2]);
        EXPECT_EQ(goneAt[5], goneAt[2]);
        EXPECT_LT(goneAt[2], goneAt[3]);
        EXPECT_EQ(goneAt[4], goneAt[3]);

        // Out to the right, then the ripple over the next background waiting below.
        ASSERT_TRUE(stepUntil([this]() { return play->state().aniStep == COMPLETE_NEXT_LEVEL; }, 50));
        EXPECT_EQ(play->state().boardFrame->getPosition(), board::FRAME_OFF_RIGHT);
        ASSERT_NE(play->state().nextBackground, nullptr);
        EXPECT_EQ(play->state().nextBackground->getParent(), play->getLayer());
        EXPECT_LT(play->state().nextBackground->getLocalZOrder(), play->state().bgGrid->getLocalZOrder())
            << "below the grid";
        EXPECT_EQ(play->state().nextBackground->getTexture(), MySprite::getTexttureCacle(nextPicture));
        step(50);
        EXPECT_TRUE(play->state().bgGrid->hasGrid()) << "the old background ripples";
        EXPECT_LT(oldBackground->getOpacity(), 255) << "and fades";

        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Start; }, 100));
        EXPECT_EQ(play->state().level, next);
        EXPECT_NE(play->state().bgGrid, oldGrid);
        EXPECT_EQ(play->state().bgGrid->getParent(), play->getLayer());
        EXPECT_EQ(play->state().bgGrid->getLocalZOrder(), 1);
        EXPECT_EQ(play->state().bgSprite->getParent(), play->state().bgGrid);
        EXPECT_EQ(play->state().bgSprite->getTexture(), MySprite::getTexttureCacle(nextPicture));
        EXPECT_EQ(play->state().nextBackground, nullptr);
        EXPECT_EQ(
            layerChildrenOfType([](eng::Node* n) { return dynamic_cast<eng::GridNode*>(n) != nullptr; }), 1)
            << "the old grid node is gone";
        EXPECT_EQ(layerChildrenOfType(
                      [](eng::Node* n) { return n->getLocalZOrder() == 0 && dynamic_cast<eng::Sprite*>(n); }),
                  0)
            << "so is the stand-in background";
        // The new board is dealt while the frame is off screen, dark.
        for (const auto& row : play->state().board)
            for (const ContainDia& cell : row) EXPECT_EQ(cell.dia->getOpacity(), 0);

        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 200));
        EXPECT_EQ(play->state().levelLabel->getString(), "Lv." + std::to_string(next));
        EXPECT_TRUE(play->state().levelLabel->isVisible());
        EXPECT_TRUE(play->state().expBar->isVisible());
        EXPECT_EQ(play->state().boardFrame->getPosition(), board::FRAME_HOME);
        EXPECT_FLOAT_EQ(frameHeight(), 856.f);
        ASSERT_TRUE(settle());
    }
}

}  // namespace
