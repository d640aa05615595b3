// The visible side of clearing, the four board sequences and the continue
// offer, in their first, plain form: every rule that changes the game (the
// points of a clear, the special kinds on show, the bomb's blast lift, the
// level's end) is here; most of the eye candy (bursts, floating numbers,
// lightning, the sweeping light bar) joins later. Levels, score and clock are
// in Play/NewPlayLevel.cpp.
#include <algorithm>
#include <cstdio>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Play/NewPlay.h"
#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

namespace {

// The bomb's blast lifts the gems above it: more in its own column.
constexpr float BLAST_DELAY = 0.23f;
// Seconds for the lift itself, then its height in points for the side columns and for the bomb's
// own column.
constexpr float BLAST_LIFT_TIME = 0.22f;
constexpr float BLAST_LIFT_SIDE = 40.f;
constexpr float BLAST_LIFT_MIDDLE = 65.f;

// Seconds. resumeShow uses the same two waits, so a show picked up again keeps its timing.
constexpr float GAME_OVER_WAIT = 3.5f;
constexpr float LEVEL_COMPLETE_WAIT = 1.8f;

}  // namespace

int NewPlay::playEffect(int soundId, bool loop) {
    return playSoundEffect(Res::getInstance()->getSound(soundId), loop);
}

// The node that carries the timed steps: the frame when there is one, else the layer. It can be
// null, and callers must check.
eng::Node* NewPlay::sequenceHost() const {
    if (boardFrame) return boardFrame;
    return getLayer();
}

// Runs the given method once the delay is over. With no host nothing is scheduled and the method
// is not called. The callback holds a bare pointer to this play screen, so the screen must outlive
// the action.
void NewPlay::afterDelay(float seconds, void (NewPlay::*next)()) {
    if (eng::Node* host = sequenceHost()) {
        host->runAction(eng::Sequence::create(eng::Delay::create(seconds),
                                              eng::Call::create([this, next]() { (this->*next)(); })));
    }
}

void NewPlay::resumeShow() {
    // The show's waits ran on the old layer's nodes and went with them; the
    // one it was in is waited again from its start.
    if (gameState == Over && aniStep == OVER_COLLAPSE) {
        // aniStep is left alone, because onAniGameOver returns at once unless it still finds
        // OVER_COLLAPSE.
        afterDelay(GAME_OVER_WAIT, &NewPlay::onAniGameOver);
    } else if (gameState == Complete && aniStep == COMPLETE_SIGN) {
        afterDelay(LEVEL_COMPLETE_WAIT, &NewPlay::onAniGameComplete);
    }
}

// ---- clearing animations -----------------------------------------------------

void NewPlay::aniEndEat(const eng::Vec2& position) {}

// Turns a clear into points, added to both the total score and the level's progress. With m as
// expStepBase, a value of 3 gives 3m, 4 gives 6m and 5 gives 6m + m = 7m; a bonus adds 3m. So with
// m = 10, a value of 5 with bonus is worth 100.
void NewPlay::aniPlusExp(const eng::Vec2& position, int kind, int value, bool bonus) {
    if (value <= 0 && kind == KIND_POINTS) return;
    // Picture kinds end here and add no points, whatever value they carry.
    if (kind != KIND_POINTS) {
        if (kind == KIND_LEVEL_COMPLETE) AdvHelper::showFull(nullptr, false);
        return;
    }
    const int m = expStepBase;
    const int extra = bonus ? 3 * m : 0;
    const int base = value < 4 ? value * m : 6 * m;
    int total = extra + base;
    if (value > 4) total += (value - 4) * m;
    MyApp::getInstance()->currentScore += total;
    levelExp += total;
}

void NewPlay::ani4(ContainDia cell) {
    DiaMice* gem = cell.dia;
    // A colourless gem has type -1 and so no strip square to cut a border from.
    if (!gem || gem->type < 0) return;
    // The border picture is cut with the same rectangle as the gem strip, so the border matches
    // the gem's colour.
    eng::Sprite* border = MySprite::create(ResId::IMG_BORDER, DiaMice::stripRect(gem->type));
    if (!border) return;
    border->setPosition(board::CELL_SIZE / 2.f, board::CELL_SIZE / 2.f);
    // As a child the border moves with the gem, and removeDecorations takes it away.
    gem->addChild(border);
}

void NewPlay::ani5l(eng::Node* layer, ContainDia cell) {}

void NewPlay::ani5I(ContainDia cell) {}

// Lifts the gems in the rows above the bomb, in its own column and the one on each side. For a
// bomb at row 2, column 0, that is rows 3 to 7 of columns 0 and 1: column 0 rises 65 points,
// column 1 rises 40. Each cell visited must hold a gem.
void NewPlay::aniBomb(const Vec2I& c) {
    playEffect(ResId::SOUND_BOMB);
    for (int col = c.y - 1; col <= c.y + 1; ++col) {
        if (col < 0 || col >= board::COLS) continue;
        const float lift = col == c.y ? BLAST_LIFT_MIDDLE : BLAST_LIFT_SIDE;
        for (int row = c.x + 1; row < board::ROWS; ++row) {
            ContainDia& cell = board[row][col];
            DiaMice* gem = cell.dia;
            // The height starts from where the gem is now, which may be off its home while it
            // falls; x comes from the cell's home.
            const eng::Vec2 to(static_cast<float>(cell.posOriginX), gem->getPositionY() + lift);
            // Run through runActionEBomd so that changeState can stop the lift when the gem comes
            // to rest.
            gem->runActionEBomd(eng::Sequence::create(eng::Delay::create(BLAST_DELAY),
                                                      eng::MoveTo::create(BLAST_LIFT_TIME, to)));
        }
    }
}

void NewPlay::aniLazer(const Vec2I& c) { playEffect(ResId::SOUND_THUNDER); }

// Makes the gems visible at full size and rebuilds their decorations from the special kind they
// carry.
void NewPlay::revealBoard() {
    for (auto& row : board) {
        for (ContainDia& cell : row) {
            DiaMice* gem = cell.dia;
            if (!gem) continue;
            gem->setScale(1.f);
            gem->setOpacity(255);
            // Must come before the decorations are added again, or a gem that already had a border
            // would get a second one.
            gem->removeDecorations();
            if (gem->bonnus == Bomb) {
                ani4(cell);
            } else if (gem->bonnus == Lazer) {
                ani5l(getLayer(), cell);
            } else if (gem->bonnus == SameColor) {
                gem->becomeSameColor();
                ani5I(cell);
            }
        }
    }
}

// ---- sequences ---------------------------------------------------------------

void NewPlay::onAniStart() {
    // A late or repeated callback finds another step and does nothing.
    if (aniStep != START_SLIDE_IN) return;
    aniStep = START_GROW_FRAME;
    initLevel();
}

void NewPlay::aniGameStart(float dt) {
    if (aniStep != START_GROW_FRAME) return;
    revealBoard();
    setInfoPlayer();
    if (expBar) expBar->setVisible(true);
    gameState = Playing;
    // Moves past START_GROW_FRAME, so a further call returns at the top.
    aniStep = START_REVEAL;
    // The new board is judged on the next tick: dealt lines clear at once.
    ContainDia::checkAuto = 0;
}

void NewPlay::onAniRefresh() {
    // The light bar's sweep over a board dealt by "Restart" has ended.
    if (aniStep == REFRESH_REVEAL && lightBar) lightBar->setVisible(false);
}

void NewPlay::aniGameRefesh(float dt) {
    if (aniStep == REFRESH_SIGN) {
        if (eng::Node* layer = getLayer()) initNewBoard(layer);
        playEffect(ResId::SOUND_REFRESH);
        aniStep = REFRESH_REVEAL;
    }
    // A separate test, not an else: the deal above sets this step, so dealing and revealing happen
    // in the same call.
    if (aniStep == REFRESH_REVEAL) {
        revealBoard();
        gameState = Playing;
        ContainDia::checkAuto = 0;
    }
}

// Gems still falling are moved first, then the opening step sets the gems trembling once, and
// updateOver runs for each cell on each call.
void NewPlay::aniGameOver(float dt) {
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y)
            if (board[x][y].dia && board[x][y].getState() == Falling) updateDown(dt, x, y);
    if (aniStep == OVER_BEGIN) {
        // Advanced before the wait starts, so the next tick neither resets the gems nor schedules
        // a second dialog.
        aniStep = OVER_COLLAPSE;
        for (auto& row : board)
            for (ContainDia& cell : row)
                if (cell.dia) cell.setOver();
        afterDelay(GAME_OVER_WAIT, &NewPlay::onAniGameOver);
    }
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y) updateOver(dt, x, y);
}

void NewPlay::onAniGameOver() {
    if (aniStep != OVER_COLLAPSE) return;
    aniStep = OVER_DIALOG;
    eng::logInfo("NewPlay: game over, score %d", MyApp::getInstance()->currentScore);
    AdvHelper::showFull(nullptr, false);
    EndGameDialog* dialog = EndGameDialog::create(0, MyApp::getInstance()->currentScore,
                                                  [this](eng::Ref* button) { onClickEndGame(button); });
    if (dialog) dialog->show();
    // Runs even when the dialog could not be made.
    processOverGame();
}

void NewPlay::aniGameComplete(float dt) {
    // Waits for COMPLETE_CAUGHT_UP; moving on to COMPLETE_SIGN at once makes the rest happen a
    // single time.
    if (aniStep != COMPLETE_CAUGHT_UP) return;
    aniStep = COMPLETE_SIGN;
    aniPlusExp(board::SCREEN_CENTRE, KIND_LEVEL_COMPLETE, 1, false);
    afterDelay(LEVEL_COMPLETE_WAIT, &NewPlay::onAniGameComplete);
}

void NewPlay::onAniGameComplete() {
    if (aniStep != COMPLETE_SIGN) return;
    aniStep = COMPLETE_NEXT_LEVEL;
    // The next background, the next level, a fresh board, then the opening again.
    if (!bgOrder.empty()) {
        // Wraps round: with five backgrounds, index 4 is followed by 0. The test for an empty list
        // also keeps the remainder from dividing by zero.
        bgIndex = (bgIndex + 1) % static_cast<int>(bgOrder.size());
        if (bgSprite) MySprite::setTexture(bgSprite, bgOrder[bgIndex]);
    }
    level += 1;
    initLevel();
    gameState = Start;
    if (eng::Node* layer = getLayer()) initNewBoard(layer);
    // Set before the slide is started, because onAniStart accepts no other step.
    aniStep = START_SLIDE_IN;
    eng::Node* host = sequenceHost();
    // With nothing to carry the wait, the opening goes on at once instead of stalling.
    if (!host) {
        onAniStart();
        return;
    }
    // Only the frame is moved. When the layer is the host it just waits the same 0.5 s, since a
    // MoveTo would shift the whole layer.
    eng::FiniteTimeAction* slide =
        boardFrame
            ? static_cast<eng::FiniteTimeAction*>(eng::MoveTo::create(board::FRAME_SLIDE, board::FRAME_HOME))
            : eng::Delay::create(board::FRAME_SLIDE);
    host->runAction(eng::Sequence::create(slide, eng::Call::create([this]() { onAniStart(); })));
}

// ---- the continue offer ----------------------------------------------------

void NewPlay::showConfirmPlusPlay() {
    Dialog* dialog = Dialog::create(
        MSG_MORE_TIME, "Watch", [this](eng::Ref* button) { onWatch(button); }, "Close",
        [this](eng::Ref* button) { onCloseWatch(button); });
    if (!dialog) {
        eng::logError("NewPlay: the continue offer could not be made; the game ends");
        // Same path as pressing "Close", so the game still ends rather than waiting for an answer.
        onCloseWatch(nullptr);
        return;
    }
    // The player has to choose one of the two buttons, as each leads the game on in its own way.
    dialog->setCancelAble(false);
    dialog->show();
}

void NewPlay::onWatch(eng::Ref* button) {
    // Set before the gift is requested, so the flag already holds while that call runs.
    giftPending = true;
    MyApp::getInstance()->showGiftGetBonnus();
}

// The button is not used, so showConfirmPlusPlay can pass null.
void NewPlay::onCloseWatch(eng::Ref* button) { enterOver(); }
