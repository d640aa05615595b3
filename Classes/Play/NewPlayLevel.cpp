// Levels, score and clock. Every clear earns points that go both to the
// game's score and to the level's experience; a level ends when its
// experience reaches a target that grows with the level. In timing the
// experience is also the clock: it starts half full and drains every tick.
// The score and the bar on screen count up to their values in steps.
#include "AdvGame/AdvHelper.h"
#include "App/GameConfig.h"
#include "App/MyApp.h"
#include "App/ResIds.h"
#include "Platform/GameHelper.h"
#include "Play/NewPlay.h"
#include "Play/SavedGame.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"

namespace {

constexpr int LEVEL_EXP_STEP = 5;
constexpr int EXP_PASS_PER_LEVEL = 1000;
// Past level 5 every fifth level adds another thousand to the target.
constexpr int EXTRA_EVERY = 5;
// Timing: the drain per tick is the level times a factor that grows every
// other level, up to its cap.
constexpr float DRAIN_FACTOR_STEP = 0.1f;
constexpr float DRAIN_FACTOR_MAX = 1.2f;
// After a gain the clock waits this long before it runs again.
constexpr float DRAIN_PAUSE = 0.5f;

}  // namespace

void NewPlay::calculateExpPass() {
    const int l = level;
    expStepBase = LEVEL_EXP_STEP * l;
    int pass = EXP_PASS_PER_LEVEL * l;
    if (l > EXTRA_EVERY) pass += EXP_PASS_PER_LEVEL * (l / EXTRA_EVERY);
    if (gameMode == MODE_TIMING) {
        // In single precision, as the game has always drained.
        float c = DRAIN_FACTOR_STEP * static_cast<float>((l + 1) / 2);
        if (c > DRAIN_FACTOR_MAX) c = DRAIN_FACTOR_MAX;
        timeDrain = static_cast<float>(l) * c;
        expPass = pass * 2;
    } else {
        expPass = pass;
    }
}

double NewPlay::freshLevelExp() const { return gameMode == MODE_TIMING ? expPass / 2 : 0.0; }

void NewPlay::initLevel() {
    if (AdvHelper::nextShowBanner() != -1) AdvHelper::showBanner(1, nullptr);
    calculateExpPass();
    chainExp = 0;
    reSetBonnus(false);
    if (levelExp == -1.0) levelExp = freshLevelExp();
    if (gameMode == MODE_TIMING) {
        displayExp = levelExp;
    } else {
        // A resumed level's experience counts up from 0 on the bar.
        displayExp = 0.0;
    }
    levelCompletePending = false;
}

void NewPlay::setInfoPlayer() {
    if (levelLabel) levelLabel->setString(formatNumber("Lv.%d", level));
    if (scoreLabel) scoreLabel->setString(formatNumber("Score: %d", displayScore));
    resizeExpBar();
}

void NewPlay::updateInfoP(float dt) {
    if (gameState == Start) return;
    const int step = (expStepBase + expStepBase / 3) / 2;
    if (drainDelay > 0.f) drainDelay -= dt;

    const int score = MyApp::getInstance()->currentScore;
    if (displayScore < score) {
        // Counted as the gap, so that a score near the top of the range cannot overflow.
        displayScore = score - displayScore <= step ? score : displayScore + step;
        if (scoreLabel) scoreLabel->setString(formatNumber("Score: %d", displayScore));
    }

    if (displayExp < levelExp) {
        displayExp += step;
        drainDelay = DRAIN_PAUSE;
        if (levelExp >= expPass) levelCompletePending = true;
        if (displayExp > levelExp) displayExp = levelExp;
        resizeExpBar();
    } else if (gameMode == MODE_TIMING && gameState == Playing && drainDelay <= 0.f && !isSpecialRunning) {
        displayExp -= timeDrain;
        levelExp = displayExp;
        resizeExpBar();
        if (levelExp <= 0.0) endOrOffer(true);
    }

    if (gameState == Complete && displayExp >= levelExp && displayScore >= score &&
        aniStep == COMPLETE_COUNTING) {
        aniStep = COMPLETE_CAUGHT_UP;
        playEffect(ResId::SOUND_NEXT_LEVEL);
    }
}

void NewPlay::processOverGame() {
    MyApp* app = MyApp::getInstance();
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    const int s = app->currentScore;
    store.setBool(savedgame::keysFor(gameMode).resumable, false);
    // Only a better score counts: an equal one is not sent again.
    if (gameMode == MODE_TIMING) {
        if (s > app->highScoreTiming) {
            app->highScoreTiming = s;
            app->bestGameTiming = gameId;
            store.setInt(MyApp::KEY_HIGH_SCORE_TIMING.key, s);
            store.setInt(MyApp::KEY_BEST_GAME_TIMING.key, gameId);
            GameHelper::submitScore(s, config::LEADERBOARD_TIMING);
        }
    } else {
        if (s > app->highScoreClassic) {
            app->highScoreClassic = s;
            app->bestGameClassic = gameId;
            store.setInt(MyApp::KEY_HIGH_SCORE_CLASSIC.key, s);
            store.setInt(MyApp::KEY_BEST_GAME_CLASSIC.key, gameId);
            GameHelper::submitScore(s, config::LEADERBOARD_CLASSIC);
        }
    }
}

bool NewPlay::isNewBest() const {
    const MyApp* app = MyApp::getInstance();
    const int s = app->currentScore;
    const bool timing = gameMode == MODE_TIMING;
    const int high = timing ? app->highScoreTiming : app->highScoreClassic;
    const int holder = timing ? app->bestGameTiming : app->bestGameClassic;
    return s > 0 && (s > high || (s == high && holder != 0 && holder == gameId));
}
