#include "Play/NewPlay.h"

#include <cmath>
#include <cstdio>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/PlayObserver.h"
#include "Play/SavedGame.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"

namespace {

// Gravity, cascades and the at-rest decisions.
constexpr int64_t FALL_SOUND_GAP_MS = 300;
constexpr float HINT_AFTER_IDLE = 10.f;
constexpr int64_t HINT_SHOWN_MS = 3499;
constexpr int64_t BANNER_AFTER_MS = 5000;
// A move started this long after the previous one ends the chain.
constexpr int64_t CHAIN_GAP_MS = 1000;

}  // namespace

std::string NewPlay::formatNumber(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

PlayState::PlayState() : gameState(NewPlay::Start), settingState(NewPlay::SETTING_CLOSED) {}

NewPlay::NewPlay() {
    // The board counts its own busy gems: another game's (a finished one
    // going, a test's second board) never reach this one's count.
    for (auto& row : board)
        for (ContainDia& cell : row) cell.countBusyIn(checkAuto);
}

NewPlay::~NewPlay() {
    // A gem that stepped off a layer keeps its paused actions, and the action
    // manager keeps the gem for them: they end here, with the game.
    for (const eng::RefPtr<DiaMice>& gem : gems_)
        if (!gem->getParent()) gem->cleanup();
    for (const eng::RefPtr<eng::Sprite>& copy : refreshClones)
        if (!copy->getParent()) copy->cleanup();
}

NewPlay* NewPlay::create(bool isResume, int level, int gameMode) {
    auto* play = new NewPlay();
    play->isResume = isResume;
    play->level = level;
    play->gameMode = gameMode;
    return eng::autoreleased(play);
}

void NewPlay::onCreate() {
    BaseScreen::onCreate();
    gameState = Start;
    aniStep = START_SLIDE_IN;
    isSpecialRunning = false;
    selectedCell = Vec2I(-1, -1);
    sameColorCell = Vec2I(-1, -1);
    levelExp = -1.0;
    displayExp = 0.0;
    reSetBonnus(false);
    displayScore = MyApp::getInstance()->currentScore;
    drainDelay = 0.5f;
    lastTouchTime = 0;
    lastFallSoundTime = 0;
    plusPlayUsed = false;
    // A resumed game takes up its own number with the rest (loadGame).
    gameId = isResume ? 0 : savedgame::newGameId();

    // Five draws without repeats: the order the backgrounds come in, level by level.
    std::vector<int> pool;
    for (int i = 0; i < ResId::PLAY_BG_COUNT; ++i) pool.push_back(ResId::IMG_PLAY_BG_FIRST + i);
    bgOrder.clear();
    while (!pool.empty()) {
        const int k = eng::Random::range(0, static_cast<int>(pool.size()) - 1);
        bgOrder.push_back(pool[k]);
        pool.erase(pool.begin() + k);
    }
    bgIndex = 0;
}

void NewPlay::onLayerCreated() {
    BaseScreen::onLayerCreated();
    if (gameState != Start) {
        resumeShow();
        return;
    }
    beginOpening();
}

void NewPlay::onDesTroyLayer() {
    BaseScreen::onDesTroyLayer();
    // A colour strike plays its crackle in a loop until the strike ends; the
    // screen may go first (back to the menu), and the loop must not follow.
    if (sameColorSoundId != -1) {
        stopSoundEffect();
        sameColorSoundId = -1;
    }
    // The layer has left the scene and is cleaned up next, which would stop
    // every action of its children for good. Off it, a gem's actions (a
    // swap, a clear, a bomb's lift, a special's show) stay paused instead
    // and go on when the next layer takes the gem.
    for (auto& row : board)
        for (ContainDia& cell : row)
            if (cell.dia && cell.dia->getParent()) cell.dia->removeFromParentAndCleanup(false);
    // So do the copies of a reshuffle, in the middle of their fades.
    for (const eng::RefPtr<eng::Sprite>& copy : refreshClones)
        if (copy->getParent()) copy->removeFromParentAndCleanup(false);
    // The layer's nodes go with it.
    bgGrid = nullptr;
    bgSprite = nullptr;
    boardFrame = nullptr;
    lightBar = nullptr;
    selectMarker = nullptr;
    scoreLabel = nullptr;
    levelLabel = nullptr;
    expBar = nullptr;
    expBarFill = nullptr;
    settingPanel = nullptr;
    settingPicture_ = nullptr;
    settingOpenButton = nullptr;
    settingCloseButton = nullptr;
    muteCheck = nullptr;
    musicSlider = nullptr;
    effectSlider = nullptr;
    nextBackground = nullptr;
}

void NewPlay::enableControl() {
    BaseScreen::enableControl();
    if (!getLayer() || !settingPanel) return;
    settingPanel->enableControl();
    // The sliders are no button menu; a dialog over the screen stops them too.
    if (musicSlider) musicSlider->setEnabled(true);
    if (effectSlider) effectSlider->setEnabled(true);
}

void NewPlay::disableControl() {
    BaseScreen::disableControl();
    if (!getLayer() || !settingPanel) return;
    settingPanel->disableControl();
    if (musicSlider) musicSlider->setEnabled(false);
    if (effectSlider) effectSlider->setEnabled(false);
}

void NewPlay::onKeyReleased(int key, eng::Event* event) {}

void NewPlay::onUpdate(float dt) {
    switch (gameState) {
        case Playing:
            updatePlaying(dt);
            break;
        case Refresh:
            aniGameRefesh(dt);
            break;
        case Start:
            aniGameStart(dt);
            break;
        case Over:
            aniGameOver(dt);
            break;
        case Complete:
            aniGameComplete(dt);
            break;
        case Waiting:
            for (int x = 0; x < board::ROWS; ++x)
                for (int y = 0; y < board::COLS; ++y)
                    if (board[x][y].getState() == Falling) updateDown(dt, x, y);
            break;
        default:
            break;
    }

    updateInfoP(dt);

    if (sameColorCell != Vec2I(-1, -1)) {
        const Vec2I from = sameColorTarget;
        eatSameColor(eatGroupCounter, from, sameColorList, dt);
    }

    if (gameState == Playing && checkAuto >= 0 && !isSpecialRunning) updateAtRest();

    const int64_t now = Util::systemCurrentMilisecond();
    if (isHintShown) {
        idleTime = 0.f;
        if (now - hintShownAt > HINT_SHOWN_MS) removeHint();
    }
    if (bannerPending && now - bannerTimerStart > BANNER_AFTER_MS) {
        bannerPending = false;
        AdvHelper::showBanner(1, nullptr);
    }
}

void NewPlay::updatePlaying(float dt) {
    bool landed = false;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const int state = board[x][y].getState();
            if (state == Falling) {
                landed = updateDown(dt, x, y) || landed;
            } else if (state == WaitUp) {
                if (!isSpecialRunning) updateWAitUp(dt, x, y);
            } else if (state == WaitFree) {
                updateWAitFree(dt, x, y);
            }
        }
    }
    const int64_t now = Util::systemCurrentMilisecond();
    if (landed && now - lastFallSoundTime > FALL_SOUND_GAP_MS) {
        playEffect(ResId::SOUND_FALL);
        lastFallSoundTime = now;
    }
    if (!isSpecialRunning) idleTime += dt;
    if (idleTime >= HINT_AFTER_IDLE) hint(hintPos);
}

void NewPlay::updateAtRest() {
    if (autoCheck()) {
        idleTime = 0.f;
    } else {
        checkGoog(checkAuto != 0);
    }
    // A reached target wins over a missing move: the level completes below.
    const bool searched = checkAuto == 0 && !levelCompletePending;
    const bool hasMove = searched && checkEatAble();
    if (searched && !hasMove) {
        if (gameMode == MODE_CLASSIC) {
            endOrOffer(false);
        } else {
            enterRefresh();
        }
    }
    if (checkAuto == 0) {
        // This rest has been judged; the next gem to move starts a new count.
        checkAuto = -1;
        if (levelCompletePending) enterComplete();
        PlayObserver::tell([&](PlayObserver& watcher) { watcher.restJudged(*this, searched, hasMove); });
    }
}

// ---- state changes ---------------------------------------------------------------

void NewPlay::endOrOffer(bool clockRanOut) {
    if (plusPlayUsed) {
        enterOver(clockRanOut);
    } else {
        offerContinue();
    }
}

void NewPlay::offerContinue() {
    gameState = Waiting;
    clearSelection();
    plusPlayUsed = true;
    showConfirmPlusPlay();
}

void NewPlay::enterOver(bool clockRanOut) {
    gameState = Over;
    clearSelection();
    playEffect(ResId::SOUND_GAME_OVER);
    aniStep = OVER_BEGIN;
    if (clockRanOut) {
        reSetBonnus(false);
    } else {
        removeHint();
    }
}

void NewPlay::enterRefresh() {
    gameState = Refresh;
    clearSelection();
    aniStep = REFRESH_SIGN;
    removeHint();
}

void NewPlay::enterComplete() {
    levelCompletePending = false;
    gameState = Complete;
    clearSelection();
    aniStep = COMPLETE_COUNTING;
    // The bar shows the level full: the next level starts it afresh, and
    // the fanfare waits only for the score on screen.
    displayExp = expPass;
    resizeExpBar();
    levelExp = -1.0;
    reSetBonnus(false);
}

void NewPlay::clearSelection() {
    selectedCell = Vec2I(-1, -1);
    if (selectMarker) selectMarker->setVisible(false);
}

// ---- touches -------------------------------------------------------------------

bool NewPlay::onBoard(const eng::Vec2& p) {
    return p.x >= 0.f && p.x <= static_cast<float>(board::BOARD_WIDTH) &&
           p.y >= static_cast<float>(board::BOARD_ORIGIN_Y) && p.y <= static_cast<float>(board::BOARD_TOP_Y);
}

bool NewPlay::underSettingPanel(const eng::Vec2& p) const {
    return settingState != SETTING_CLOSED && settingPanel && settingPanel->getBoundingBox().containsPoint(p);
}

Vec2I NewPlay::touchedCell(const eng::Vec2& p) const {
    // The board's right and top edges count as on the board; they belong to
    // the last column and row, not to a ninth one.
    Vec2I c = point2Idx(p);
    if (c.x > board::ROWS - 1) c.x = board::ROWS - 1;
    if (c.y > board::COLS - 1) c.y = board::COLS - 1;
    return c;
}

void NewPlay::applyMoveStart() {
    const int64_t now = Util::systemCurrentMilisecond();
    // A move after a pause, with the board (nearly) still, ends the chain and
    // judges its praise.
    if (now - lastTouchTime > CHAIN_GAP_MS && checkAuto <= 1) reSetBonnus(true);
    lastTouchTime = now;
}

void NewPlay::startSwapFromSelection(const Vec2I& target) {
    // Judged on the board as the player found it: the swap about to start
    // makes its own two gems busy.
    applyMoveStart();
    const Vec2I from = selectedCell;
    swapDiamond1(from, target);
    PlayObserver::tell([&](PlayObserver& watcher) { watcher.swapStarted(*this, from, target); });
    selectedCell = Vec2I(-1, -1);
    if (selectMarker) selectMarker->setVisible(false);
}

bool NewPlay::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (gameState != Playing || isSpecialRunning || levelCompletePending) return false;
    const eng::Vec2 p = touch->getLocation();
    if (!onBoard(p) || underSettingPanel(p)) return false;
    const Vec2I c = touchedCell(p);

    // The selected gem may have been cleared or carried off since it was
    // chosen; then this touch chooses again instead of swapping a gem that
    // is no longer there.
    const bool selectionReady = isInArr(selectedCell) && cellAt(selectedCell).getState() == Idle;
    if (checkSwapTouch(c) && selectionReady) {
        if (cellAt(c).getState() == Idle) startSwapFromSelection(c);
        return true;
    }
    if (cellAt(c).getState() == Idle) {
        selectedCell = c;
        touchStartPos = p;
        if (selectMarker) {
            selectMarker->setPosition(homeOf(c));
            selectMarker->setVisible(true);
        }
        applyMoveStart();
        cellAt(c).dia->runAction(createAcFall());
    }
    return true;
}

void NewPlay::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    if (selectedCell.x < 0 || selectedCell.y < 0 || levelCompletePending) return;
    const eng::Vec2 p = touch->getLocation();
    if (!onBoard(p)) return;
    if (touchedCell(p) == selectedCell) return;
    // The finger left the selected cell: swap toward the drag's main direction.
    const eng::Vec2 d = p - touchStartPos;
    Vec2I target = selectedCell;
    if (std::fabs(d.x) >= std::fabs(d.y)) {
        target += d.x > 0.f ? Vec2I(0, 1) : Vec2I(0, -1);
    } else {
        target += d.y > 0.f ? Vec2I(1, 0) : Vec2I(-1, 0);
    }
    if (!isInArr(target) || cellAt(target).getState() != Idle) return;
    if (cellAt(selectedCell).getState() != Idle) return;
    startSwapFromSelection(target);
}

void NewPlay::onTouchEnded(eng::Touch* touch, eng::Event* event) {}

void NewPlay::onTouchCancelled(eng::Touch* touch, eng::Event* event) {}

void NewPlay::timeStood(int64_t ms) {
    if (ms <= 0) return;
    for (int64_t* at : {&hintShownAt, &lastTouchTime, &lastFallSoundTime, &bannerTimerStart})
        if (*at != 0) *at += ms;
}

void NewPlay::onShowGift(int state) {
    // Only the continue offer asks for a video; a result that arrives when
    // nothing waits for it (a late or repeated callback, or one meant for an
    // earlier game) changes nothing.
    if (!giftPending || gameState != Waiting) {
        eng::logInfo("NewPlay: rewarded video result %d with no offer open, ignored", state);
        return;
    }
    giftPending = false;
    if (state != GIFT_WATCHED) {
        enterOver();
    } else if (gameMode == MODE_TIMING) {
        // More time: a quarter of the level's target, which the bar counts up to.
        gameState = Playing;
        levelExp += expPass / 4;
    } else {
        enterRefresh();
    }
}
