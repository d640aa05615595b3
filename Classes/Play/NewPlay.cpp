#include "Play/NewPlay.h"

#include <cmath>
#include <cstdio>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float SCORE_FONT_SIZE = 32.f;
constexpr int Z_BACKGROUND = 1;
constexpr int Z_FRAME = 3;
constexpr int Z_LABELS = 10;

constexpr float BACKGROUND_SCALE = 1.5f;
const eng::Rect FRAME_INSETS(0.f, 77.f, 720.f, 720.f);
const eng::Vec2 FRAME_ANCHOR(0.f, 0.4913f);
const eng::Size FRAME_SIZE(720.f, 856.f);
const eng::Vec2 SCORE_AT(360.f, 1035.f);
const eng::Vec2 LEVEL_AT(360.f, 955.f);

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

NewPlay::NewPlay() = default;

NewPlay::~NewPlay() {
    // A gem that stepped off a layer keeps its paused actions, and the action
    // manager keeps the gem for them: they end here, with the game.
    for (const eng::RefPtr<DiaMice>& gem : gems_)
        if (!gem->getParent()) gem->cleanup();
}

NewPlay* NewPlay::create(bool isResume, int level, int gameMode) {
    auto* play = new NewPlay();
    play->isResume = isResume;
    play->level = level;
    play->gameMode = gameMode;
    // A new board has no gem in flight; whatever a finished game left in the
    // count is not this game's.
    ContainDia::checkAuto = -1;
    return eng::autoreleased(play);
}

void NewPlay::onCreate() {
    BaseScreen::onCreate();
    gameState = Start;
    aniStep = START_SLIDE_IN;
    isSpecialRunning = false;
    selectedCell = Vec2I(-1, -1);
    sameColorCell = Vec2I(-1, -1);
    levelExp = -1.f;
    displayExp = 0.f;
    reSetBonnus(false);
    displayScore = MyApp::getInstance()->currentScore;
    drainDelay = 0.5f;
    lastTouchTime = 0;
    lastFallSoundTime = 0;
    plusPlayUsed = false;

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

BaseLayer* NewPlay::onCreateLayer() {
    BaseLayer* layer = BaseLayer::create();

    bgSprite = MySprite::create(bgOrder.empty() ? ResId::IMG_PLAY_BG_FIRST : bgOrder[bgIndex]);
    if (bgSprite) {
        bgSprite->setPosition(board::SCREEN_CENTRE);
        bgSprite->setScale(BACKGROUND_SCALE);
        layer->addChild(bgSprite, Z_BACKGROUND, 1);
    }

    boardFrame = MySprite::createUiScale(FRAME_INSETS, ResId::IMG_FRAME);
    if (boardFrame) {
        boardFrame->setAnchorPoint(FRAME_ANCHOR);
        boardFrame->setContentSize(FRAME_SIZE);
        boardFrame->setPosition(gameState == Start ? board::FRAME_OFF_RIGHT : board::FRAME_HOME);
        layer->addChild(boardFrame, Z_FRAME);
    }

    // The gems of the layer before, if any, join this one as they are: a
    // layer built again mid-game keeps the board.
    for (auto& row : board)
        for (ContainDia& cell : row)
            if (cell.dia) layer->addChild(cell.dia, board::Z_GEM);

    if (gameState == Start) {
        if (isResume) {
            // Saved games are read by the resume work; until then a resumed
            // game starts on a fresh board at its level.
            eng::logInfo("NewPlay: no saved board reader yet, dealing a new board");
        }
        initLevel();
        initNewBoard(layer);
    }
    for (const auto& row : board)
        for (const ContainDia& cell : row)
            ENG_ASSERT(cell.dia, "every cell holds a gem once the board is dealt");

    selectMarker = MySprite::create(ResId::IMG_SELECT);
    if (selectMarker) {
        selectMarker->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        const bool selected = isInArr(selectedCell);
        if (selected) selectMarker->setPosition(homeOf(selectedCell));
        selectMarker->setVisible(selected);
        layer->addChild(selectMarker, board::Z_SELECT);
    }
    if (isHintShown) addHintArrows(layer, hintPos);

    scoreLabel = eng::Label::create(formatNumber("Score: %d", MyApp::getInstance()->currentScore),
                                    ResId::FONT_COLOSSALIS, SCORE_FONT_SIZE);
    if (scoreLabel) {
        scoreLabel->setPosition(SCORE_AT);
        layer->addChild(scoreLabel, Z_LABELS);
    }
    levelLabel = eng::Label::create(formatNumber("Lv.%d", level), ResId::FONT_COLOSSALIS, SCORE_FONT_SIZE);
    if (levelLabel) {
        levelLabel->setPosition(LEVEL_AT);
        layer->addChild(levelLabel, Z_LABELS);
    }

    if (bannerTimerStart == 0) {
        bannerPending = true;
        bannerTimerStart = Util::systemCurrentMilisecond();
    }
    return layer;
}

void NewPlay::onLayerCreated() {
    BaseScreen::onLayerCreated();
    if (gameState != Start) {
        resumeShow();
        return;
    }
    aniStep = START_SLIDE_IN;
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

void NewPlay::onDesTroyLayer() {
    BaseScreen::onDesTroyLayer();
    // The layer has left the scene and is cleaned up next, which would stop
    // every action of its children for good. Off it, a gem's actions (a
    // swap, a clear, a bomb's lift, a special's show) stay paused instead
    // and go on when the next layer takes the gem.
    for (auto& row : board)
        for (ContainDia& cell : row)
            if (cell.dia && cell.dia->getParent()) cell.dia->removeFromParentAndCleanup(false);
}

void NewPlay::enableControl() { BaseScreen::enableControl(); }

void NewPlay::disableControl() { BaseScreen::disableControl(); }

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

    if (gameState == Playing && ContainDia::checkAuto >= 0 && !isSpecialRunning) updateAtRest();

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
        checkGoog(ContainDia::checkAuto != 0);
    }
    // A reached target wins over a missing move: the level completes below.
    if (ContainDia::checkAuto == 0 && !levelCompletePending && !checkEatAble()) {
        if (gameMode == MODE_CLASSIC) {
            endOrOffer(false);
        } else {
            enterRefresh();
        }
    }
    if (ContainDia::checkAuto == 0) {
        // This rest has been judged; the next gem to move starts a new count.
        ContainDia::checkAuto = -1;
        if (levelCompletePending) enterComplete();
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
    plusPlayUsed = true;
    showConfirmPlusPlay();
}

void NewPlay::enterOver(bool clockRanOut) {
    gameState = Over;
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
    aniStep = REFRESH_SIGN;
    removeHint();
}

void NewPlay::enterComplete() {
    levelCompletePending = false;
    gameState = Complete;
    aniStep = COMPLETE_COUNTING;
    levelExp = -1.f;
    reSetBonnus(false);
}

// ---- touches -------------------------------------------------------------------

bool NewPlay::onBoard(const eng::Vec2& p) {
    return p.x >= 0.f && p.x <= static_cast<float>(board::BOARD_WIDTH) &&
           p.y >= static_cast<float>(board::BOARD_ORIGIN_Y) && p.y <= static_cast<float>(board::BOARD_TOP_Y);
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
    if (now - lastTouchTime > CHAIN_GAP_MS && ContainDia::checkAuto <= 1) reSetBonnus(true);
    lastTouchTime = now;
}

void NewPlay::startSwapFromSelection(const Vec2I& target) {
    // Judged on the board as the player found it: the swap about to start
    // makes its own two gems busy.
    applyMoveStart();
    swapDiamond1(selectedCell, target);
    selectedCell = Vec2I(-1, -1);
    if (selectMarker) selectMarker->setVisible(false);
}

bool NewPlay::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (gameState != Playing || isSpecialRunning || levelCompletePending) return false;
    const eng::Vec2 p = touch->getLocation();
    if (!onBoard(p)) return false;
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
        levelExp += static_cast<float>(expPass / 4);
    } else {
        enterRefresh();
    }
}
