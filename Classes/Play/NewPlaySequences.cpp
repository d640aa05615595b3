// The four shows that frame the play: the board's entrance at the start of a
// game or level, the reshuffle when no move is left, the collapse of a lost
// game and the board's exit when a level is complete. Each is a small state
// machine in aniStep, stepped partly by the tick (the frame's growth, the
// rows the light bar has reached) and partly by the callbacks of the actions
// it starts (the on* functions, each also the entry of the next step).
#include <cmath>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/Extras.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Play/NewPlay.h"
#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/Motion.h"
#include "engine/actions/RippleAction.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Log.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float BAR_FADE_IN = 0.25f;
constexpr float START_SWEEP_TIME = 0.7f;
constexpr float REFRESH_SWEEP_TIME = 0.8f;
// How far ahead of the bar a row is reached, and how fast it fades in.
constexpr int START_LEAD = 20;
constexpr int REFRESH_LEAD = 50;
constexpr float START_ROW_FADE = 0.25f;
constexpr float REFRESH_ROW_FADE = 0.35f;
// The bar lights the row it has reached and the two above it once it is
// down to the row below the top one: over the top row it lights nothing
// yet, and the two top rows come in together.
constexpr int LAST_LIT_ROW = board::ROWS - 2;
// The old gems' copies fade with the row the bar has reached, the one above
// it and the one below, from the top row down to row 1 (which takes row 0).
constexpr int FIRST_FADE_ROW = 1;

// The "no move" sign grows, holds, shrinks and fades.
const eng::Vec2 NO_MOVE_AT(360.f, 555.f);
constexpr float NO_MOVE_START_SCALE = 0.2f;
constexpr float NO_MOVE_GROW = 0.8f;
constexpr float NO_MOVE_BIG = 1.2f;
constexpr float NO_MOVE_HOLD = 1.3f;
constexpr float NO_MOVE_SHRINK = 0.9f;
constexpr float NO_MOVE_SMALL = 0.5f;
constexpr float NO_MOVE_FADE = 0.25f;
// A row of copies marked as fading (its first copy no longer fully opaque).
constexpr uint8_t CLONE_FADING = 254;

constexpr float GAME_OVER_WAIT = 3.5f;

constexpr float LEVEL_COMPLETE_WAIT = 1.8f;
// While the frame shrinks, a row goes from view each time it loses this much.
constexpr float SHRINK_ROW_STEP = 180.f;
// The next background ripples in over the old one.
constexpr float RIPPLE_TIME = 2.f;
const eng::Size RIPPLE_GRID(200.f, 200.f);
constexpr float RIPPLE_RADIUS = 500.f;
constexpr int RIPPLE_WAVES = 5;
constexpr float RIPPLE_AMPLITUDE = 460.f;
// Below the grid node, which sits at 1.
constexpr int Z_NEXT_BACKGROUND = 0;

bool fullyOpaque(const eng::Node* n) { return n->getOpacity() == 255; }

}  // namespace

// ---- shared pieces -------------------------------------------------------------

eng::Node* NewPlay::sequenceHost() const {
    if (boardFrame) return boardFrame;
    return getLayer();
}

void NewPlay::afterDelay(float seconds, void (NewPlay::*next)()) {
    if (eng::Node* host = sequenceHost()) {
        host->runAction(eng::Sequence::create(eng::Delay::create(seconds),
                                              eng::Call::create([this, next]() { (this->*next)(); })));
    } else {
        (this->*next)();
    }
}

void NewPlay::setFrameHeight(float height) {
    frameHeight = height;
    if (boardFrame) boardFrame->setContentSize(eng::Size(board::FRAME_WIDTH, height));
}

void NewPlay::showLevelInfo(bool shown) {
    infoHidden_ = !shown;
    if (levelLabel) levelLabel->setVisible(shown);
    if (expBar) expBar->setVisible(shown);
}

void NewPlay::fadeInLightBar(void (NewPlay::*next)()) {
    if (!lightBar) {
        (this->*next)();
        return;
    }
    lightBar->stopAllActions();
    lightBar->setPosition(board::LIGHT_BAR_SWEEP_FROM);
    lightBar->setOpacity(0);
    lightBar->setVisible(true);
    lightBar->runAction(eng::Sequence::create(eng::FadeTo::create(BAR_FADE_IN, 255),
                                              eng::Call::create([this, next]() { (this->*next)(); })));
}

void NewPlay::sweepLightBar(float seconds, void (NewPlay::*next)()) {
    if (!lightBar) {
        (this->*next)();
        return;
    }
    lightBar->runAction(eng::Sequence::create(eng::MoveTo::create(seconds, board::LIGHT_BAR_SWEEP_TO),
                                              eng::Call::create([this, next]() { (this->*next)(); })));
}

int NewPlay::lightBarRow(int lead) const {
    // Without a bar there is nothing to wait for: the whole board is reached.
    if (!lightBar) return 0;
    // Truncated toward zero: the bar's last stretch, below the board, still
    // counts as the bottom row.
    return static_cast<int>((lightBar->getPositionY() - board::BOARD_ORIGIN_Y + static_cast<float>(lead)) /
                            board::CELL_SIZE);
}

void NewPlay::revealRows(int b, float fade) {
    if (b < 0 || b > LAST_LIT_ROW) return;
    // Every row from b up: a long tick may carry the bar past a row, which
    // must not stay dark for it.
    for (int x = b; x < board::ROWS; ++x) {
        if (board[x][0].dia->getOpacity() != 0) continue;
        for (ContainDia& cell : board[x]) {
            DiaMice* gem = cell.dia;
            gem->setOpacity(1);
            eng::Action* in = eng::FadeTo::create(fade, 255);
            in->setTag(board::TAG_REVEAL);
            gem->runAction(in);
        }
    }
}

void NewPlay::fadeCloneRows(int b) {
    if (refreshClones.size() != static_cast<size_t>(board::ROWS * board::COLS)) return;
    if (b < FIRST_FADE_ROW || b > board::ROWS - 1) return;
    // The copies of the rows the bar is over, of the row below and of every
    // row it has passed.
    for (int x = b - 1; x < board::ROWS; ++x) {
        const size_t first = static_cast<size_t>(x * board::COLS);
        if (!fullyOpaque(refreshClones[first].get())) continue;
        refreshClones[first]->setOpacity(CLONE_FADING);
        for (int y = 0; y < board::COLS; ++y)
            refreshClones[first + static_cast<size_t>(y)]->runAction(
                eng::FadeTo::create(REFRESH_ROW_FADE, 0));
    }
}

void NewPlay::removeRefreshClones() {
    for (const eng::RefPtr<eng::Sprite>& copy : refreshClones) {
        // A copy that stepped off a gone layer keeps its paused fade.
        if (copy->getParent()) {
            copy->removeFromParent();
        } else {
            copy->cleanup();
        }
    }
    refreshClones.clear();
}

void NewPlay::revealBoard() {
    for (auto& row : board) {
        for (ContainDia& cell : row) {
            DiaMice* gem = cell.dia;
            if (!gem) continue;
            gem->stopAllActionsByTag(board::TAG_REVEAL);
            gem->setScale(1.f);
            gem->setOpacity(255);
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

void NewPlay::handBoardToPlay() {
    revealBoard();
    gameState = Playing;
    // The new board is judged on the next tick: dealt lines clear at once.
    checkAuto = 0;
}

void NewPlay::clearRowFromView(int x) {
    for (ContainDia& cell : board[x]) {
        DiaMice* gem = cell.dia;
        gem->setOpacity(0);
        gem->removeDecorations();
    }
}

void NewPlay::resumeShow() {
    // The show's timed steps ran on the old layer's nodes and went with
    // them; the one it was in is taken again from its start.
    if (gameState == Refresh) {
        if (aniStep == REFRESH_BAR_IN) {
            aniStep = REFRESH_SIGN;  // the tick shows the sign again
        } else if (aniStep == REFRESH_DEAL) {
            fadeInLightBar(&NewPlay::onAniRefresh);
        } else if (aniStep == REFRESH_REVEAL && lightBar) {
            lightBar->setPosition(board::LIGHT_BAR_SWEEP_FROM);
            lightBar->setOpacity(255);
            lightBar->setVisible(true);
            sweepLightBar(REFRESH_SWEEP_TIME, &NewPlay::onAniRefresh);
        }
    } else if (gameState == Over && aniStep == OVER_COLLAPSE) {
        afterDelay(GAME_OVER_WAIT, &NewPlay::onAniGameOver);
    } else if (gameState == Complete) {
        if (aniStep == COMPLETE_SIGN) {
            afterDelay(LEVEL_COMPLETE_WAIT, &NewPlay::onAniGameComplete);
        } else if (aniStep == COMPLETE_BACKGROUND) {
            aniStep = COMPLETE_SLIDE_OUT;
            onAniGameComplete();
        } else if (aniStep == COMPLETE_NEXT_LEVEL) {
            // The new layer shows the next background already.
            if (boardFrame) boardFrame->setPosition(board::FRAME_OFF_RIGHT);
            onAniGameComplete();
        }
    }
}

// ---- the start of a game or level ------------------------------------------------

void NewPlay::beginOpening() {
    aniStep = START_SLIDE_IN;
    // The frame comes in small and grows round the board.
    if (frameHeight > board::FRAME_START_HEIGHT) setFrameHeight(board::FRAME_START_HEIGHT);
    // A layer built again mid-opening opens again from the start, with the
    // board dark.
    for (auto& row : board) {
        for (ContainDia& cell : row) {
            if (!cell.dia) continue;
            cell.dia->stopAllActionsByTag(board::TAG_REVEAL);
            cell.dia->setOpacity(0);
        }
    }
    if (lightBar) lightBar->setVisible(false);
    auto* arrived = eng::Call::create([this]() { onAniStart(); });
    if (boardFrame) {
        boardFrame->setPosition(board::FRAME_OFF_RIGHT);
        boardFrame->runAction(
            eng::Sequence::create(eng::MoveTo::create(board::FRAME_SLIDE, board::FRAME_HOME), arrived));
    } else if (getLayer()) {
        getLayer()->runAction(eng::Sequence::create(eng::Delay::create(board::FRAME_SLIDE), arrived));
    } else {
        onAniStart();
    }
}

void NewPlay::onAniStart() {
    // The sweep's end may come just after play has begun: it only puts the bar away.
    if (gameState != Start && !(gameState == Playing && aniStep == START_REVEAL)) return;
    switch (aniStep) {
        case START_SLIDE_IN:
            aniStep = START_GROW_FRAME;
            initLevel();
            break;
        case START_BAR_IN:
            aniStep = START_SWEEP;
            fadeInLightBar(&NewPlay::onAniStart);
            calculateExpPass();
            setInfoPlayer();
            showLevelInfo(true);
            break;
        case START_SWEEP:
            aniStep = START_REVEAL;
            sweepLightBar(START_SWEEP_TIME, &NewPlay::onAniStart);
            playEffect(ResId::SOUND_REFRESH);
            break;
        case START_REVEAL:
            if (lightBar) lightBar->setVisible(false);
            break;
        default:
            break;
    }
}

void NewPlay::aniGameStart(float dt) {
    if (aniStep == START_GROW_FRAME) {
        const float h = frameHeight + board::FRAME_RESIZE_SPEED * dt;
        if (h > board::FRAME_FULL_HEIGHT) {
            setFrameHeight(board::FRAME_FULL_HEIGHT);
            aniStep = START_BAR_IN;
            onAniStart();
        } else {
            setFrameHeight(h);
        }
    } else if (aniStep == START_REVEAL) {
        revealRows(lightBarRow(START_LEAD), START_ROW_FADE);
        // The bar lights the board from the top; play begins once the bottom row is in.
        if (fullyOpaque(board[0][0].dia)) {
            if (expBar) expBar->setVisible(true);
            handBoardToPlay();
        }
    }
}

// ---- the reshuffle ---------------------------------------------------------------

void NewPlay::aniGameRefesh(float dt) {
    if (aniStep == REFRESH_SIGN) {
        aniStep = REFRESH_BAR_IN;
        eng::Node* layer = getLayer();
        eng::Sprite* sign = layer ? MySprite::create(ResId::IMG_NO_MOVE) : nullptr;
        if (!sign) {
            onAniRefresh();
            return;
        }
        sign->setPosition(NO_MOVE_AT);
        sign->setScale(NO_MOVE_START_SCALE);
        layer->addChild(sign, board::Z_NO_MOVE, board::TAG_NO_MOVE);
        sign->runAction(eng::Sequence::create(
            eng::ScaleTo::create(NO_MOVE_GROW, NO_MOVE_BIG), eng::Delay::create(NO_MOVE_HOLD),
            eng::ScaleTo::create(NO_MOVE_SHRINK, NO_MOVE_SMALL), eng::FadeOut::create(NO_MOVE_FADE),
            eng::Call::create([this]() { onAniRefresh(); })));
    } else if (aniStep == REFRESH_REVEAL) {
        const int b = lightBarRow(REFRESH_LEAD);
        revealRows(b, REFRESH_ROW_FADE);
        fadeCloneRows(b);
        if (fullyOpaque(board[0][0].dia)) {
            if (lightBar) lightBar->setVisible(false);
            removeRefreshClones();
            handBoardToPlay();
        }
    }
}

void NewPlay::onAniRefresh() {
    if (gameState != Refresh && !(gameState == Playing && aniStep == REFRESH_REVEAL)) return;
    switch (aniStep) {
        case REFRESH_BAR_IN:
            aniStep = REFRESH_DEAL;
            if (eng::Node* layer = getLayer()) layer->removeChildByTag(board::TAG_NO_MOVE, true);
            fadeInLightBar(&NewPlay::onAniRefresh);
            break;
        case REFRESH_DEAL: {
            aniStep = REFRESH_REVEAL;
            eng::Node* layer = getLayer();
            if (!layer) break;
            // Copies of the old gems stand in while the board is dealt anew, dark.
            removeRefreshClones();
            for (auto& row : board) {
                for (ContainDia& cell : row) {
                    eng::Sprite* copy = cell.dia->clone();
                    copy->setPosition(static_cast<float>(cell.posOriginX),
                                      static_cast<float>(cell.posOriginY));
                    layer->addChild(copy, board::Z_GEM);
                    refreshClones.emplace_back(copy);
                }
            }
            initNewBoard(layer);
            sweepLightBar(REFRESH_SWEEP_TIME, &NewPlay::onAniRefresh);
            playEffect(ResId::SOUND_REFRESH);
            break;
        }
        case REFRESH_REVEAL:
            if (lightBar) lightBar->setVisible(false);
            break;
        default:
            break;
    }
}

// ---- game over -------------------------------------------------------------------

void NewPlay::aniGameOver(float dt) {
    // Gems still in the air keep falling; every other gem trembles, and a
    // gem that lands joins them.
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y)
            if (board[x][y].getState() == Falling) updateDown(dt, x, y);
    if (aniStep == OVER_BEGIN) {
        aniStep = OVER_COLLAPSE;
        afterDelay(GAME_OVER_WAIT, &NewPlay::onAniGameOver);
    }
    for (auto& row : board)
        for (ContainDia& cell : row)
            if (!cell.eqs(Falling, OverWaiting, OverFlying)) cell.setOver();
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y) updateOver(dt, x, y);
}

void NewPlay::onAniGameOver() {
    if (gameState != Over || aniStep != OVER_COLLAPSE) return;
    aniStep = OVER_DIALOG;
    eng::logInfo("NewPlay: game over, score %d", MyApp::getInstance()->currentScore);
    AdvHelper::showFull(nullptr, false);
    // Judged before the end is recorded, which makes the score the best.
    const bool best = isNewBest();
    EndGameDialog* dialog = EndGameDialog::create(0, MyApp::getInstance()->currentScore,
                                                  [this](eng::Ref* button) { onClickEndGame(button); });
    if (dialog && best && extras::shown()) dialog->showNewBest();
    if (dialog) dialog->show();
    processOverGame();
}

// ---- level complete ----------------------------------------------------------------

void NewPlay::aniGameComplete(float dt) {
    if (aniStep == COMPLETE_CAUGHT_UP) {
        aniStep = COMPLETE_SIGN;
        aniPlusExp(board::SCREEN_CENTRE, KIND_LEVEL_COMPLETE, 1, false);
        afterDelay(LEVEL_COMPLETE_WAIT, &NewPlay::onAniGameComplete);
    } else if (aniStep == COMPLETE_HIDE_ENDS) {
        showLevelInfo(false);
        aniStep = COMPLETE_SHRINK;
        clearRowFromView(board::ROWS - 1);
        clearRowFromView(0);
    } else if (aniStep == COMPLETE_SHRINK) {
        float h = frameHeight - board::FRAME_RESIZE_SPEED * dt;
        const bool shrunk = h <= board::FRAME_SHRUNK_HEIGHT;
        if (shrunk) h = board::FRAME_SHRUNK_HEIGHT;
        setFrameHeight(h);
        // The rows go from the outside in, two at a time (6 and 1, then 5
        // and 2, then 4 and 3), each with every row outside it that a long
        // tick may have skipped.
        const int c = static_cast<int>((h - board::FRAME_START_HEIGHT) / SHRINK_ROW_STEP);
        for (int x = 1; x < board::ROWS - 1; ++x) {
            const bool reached = x >= c + 3 || x <= 4 - c;
            if (reached && board[x][0].dia->getOpacity() != 0) clearRowFromView(x);
        }
        if (shrunk) {
            aniStep = COMPLETE_SLIDE_OUT;
            onAniGameComplete();
        }
    }
}

void NewPlay::onAniGameComplete() {
    if (gameState != Complete) return;
    switch (aniStep) {
        case COMPLETE_SIGN:
            aniStep = COMPLETE_HIDE_ENDS;
            break;
        case COMPLETE_SLIDE_OUT: {
            aniStep = COMPLETE_BACKGROUND;
            eng::Node* host = sequenceHost();
            if (!host) {
                onAniGameComplete();
                break;
            }
            eng::FiniteTimeAction* slide = boardFrame
                                               ? static_cast<eng::FiniteTimeAction*>(eng::MoveTo::create(
                                                     board::FRAME_SLIDE, board::FRAME_OFF_RIGHT))
                                               : eng::Delay::create(board::FRAME_SLIDE);
            host->runAction(
                eng::Sequence::create(slide, eng::Call::create([this]() { onAniGameComplete(); })));
            break;
        }
        case COMPLETE_BACKGROUND: {
            aniStep = COMPLETE_NEXT_LEVEL;
            if (!bgOrder.empty()) bgIndex = (bgIndex + 1) % static_cast<int>(bgOrder.size());
            eng::Node* layer = getLayer();
            if (!layer || !bgGrid) {
                onAniGameComplete();
                break;
            }
            // The next background waits under the old one, which ripples and fades away.
            nextBackground = backgroundSprite();
            if (nextBackground) layer->addChild(nextBackground, Z_NEXT_BACKGROUND);
            bgGrid->runAction(eng::Sequence::create(
                eng::RippleAction::create(RIPPLE_TIME, RIPPLE_GRID, board::SCREEN_CENTRE, RIPPLE_RADIUS,
                                          RIPPLE_WAVES, RIPPLE_AMPLITUDE),
                eng::Call::create([this]() { onAniGameComplete(); })));
            if (bgSprite) bgSprite->runAction(eng::FadeOut::create(RIPPLE_TIME));
            break;
        }
        case COMPLETE_NEXT_LEVEL: {
            level += 1;
            initLevel();
            eng::Node* layer = getLayer();
            if (layer) {
                // A fresh grid node holds the new background; the old one and
                // the stand-in below it go.
                if (bgGrid) bgGrid->removeFromParent();
                addBackground(layer);
                if (nextBackground) nextBackground->removeFromParent();
            }
            nextBackground = nullptr;
            gameState = Start;
            if (layer) initNewBoard(layer);
            aniStep = START_SLIDE_IN;
            eng::Node* host = sequenceHost();
            if (!host) {
                onAniStart();
                break;
            }
            eng::FiniteTimeAction* slide = boardFrame
                                               ? static_cast<eng::FiniteTimeAction*>(eng::MoveTo::create(
                                                     board::FRAME_SLIDE, board::FRAME_HOME))
                                               : eng::Delay::create(board::FRAME_SLIDE);
            host->runAction(eng::Sequence::create(slide, eng::Call::create([this]() { onAniStart(); })));
            break;
        }
        default:
            break;
    }
}
