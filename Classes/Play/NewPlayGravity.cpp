// Gravity, driven by the tick rather than by timed actions: gems above a gap
// slide down into it, new gems drop in from above the screen, and each falling
// gem speeds up to its cell, lands with a squash and comes to rest. New gems
// of one colour stacked in a column rest together, so that a line they make
// is found once, when all of them have landed.
#include <algorithm>

#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Random.h"

namespace {

// The game-over tremble and flight.
constexpr float TREMBLE = 8.f;
constexpr float FLY_SPREAD = 200.f;
constexpr float FLY_OUT = 0.5f;
constexpr float FLY_OUT_RATE = 2.f;
constexpr float FLY_DOWN = 1.0f;
constexpr float BELOW_SCREEN = -100.f;

}  // namespace

eng::Action* NewPlay::createAcFall() {
    // Vertical only: anchored at its bottom, the gem squashes onto its floor.
    eng::Action* squash =
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.f, 0.9f), eng::ScaleTo::create(0.2f, 1.f, 1.f),
                              eng::ScaleTo::create(0.2f, 1.f, 0.95f), eng::ScaleTo::create(0.3f, 1.f, 1.f),
                              eng::ScaleTo::create(0.3f, 1.f, 0.975f), eng::ScaleTo::create(0.3f, 1.f, 1.f));
    squash->setTag(board::TAG_FALL_BOUNCE);
    return squash;
}

bool NewPlay::updateDown(float dt, int x, int y) {
    ContainDia& cell = board[x][y];
    DiaMice* gem = cell.dia;
    const int v = gem->fallSpeed;
    // The speed grows per frame, whatever the frame's length; this frame still
    // moves at the speed it started with.
    gem->fallSpeed = std::min(v + board::FALL_SPEED_STEP, board::FALL_SPEED_MAX);
    float h = gem->getPositionY() - static_cast<float>(v) * dt;
    bool landed = false;
    if (h <= static_cast<float>(cell.posOriginY)) {
        gem->setOpacity(255);
        gem->setScale(1.f);
        gem->runAction(createAcFall());
        if (!updateWAitFree(dt, x, y)) cell.changeState(WaitFree);
        landed = true;
        h = static_cast<float>(cell.posOriginY);
    }
    gem->setPosition(static_cast<float>(cell.posOriginX), h);
    return landed;
}

bool NewPlay::updateWAitUp(float dt, int x, int y) {
    int dst = x;
    int topY = board::REFILL_TOP_Y;
    int spacing = board::REFILL_SPACING_START;

    // Gems above slide down into the gaps, keeping their order.
    for (int k = x + 1; k < board::ROWS; ++k) {
        ContainDia& above = board[k][y];
        if (above.getState() == WaitUp) continue;
        if (!above.eqs(Idle, Falling, WaitFree)) return false;
        swapPiceDia(Vec2I(dst, y), Vec2I(k, y));
        ContainDia& filled = board[dst][y];
        filled.changeState(Falling);
        const float gy = filled.dia->getPositionY();
        // New gems queue up above the highest gem still in flight.
        if (gy > static_cast<float>(topY - board::CELL_SIZE)) topY = static_cast<int>(gy + board::CELL_SIZE);
        ++dst;
    }

    // The emptied gems, now at the top of the column, come back as new ones.
    int runStart = dst;
    int previousType = board::NO_TYPE;
    for (int j = dst; j < board::ROWS; ++j) {
        ContainDia& cell = board[j][y];
        DiaMice* gem = cell.dia;
        gem->keptBonnus = BonnusNone;
        // A gem eaten while it waited must not keep waiting for gems of its old run.
        gem->waitList.clear();
        cell.nextType(board::NO_TYPE, board::MAX_TYPE);
        cell.changeState(Falling);
        gem->setPosition(static_cast<float>(y * board::CELL_SIZE + board::CELL_SIZE / 2),
                         static_cast<float>(topY - board::CELL_SIZE / 2));
        spacing += board::REFILL_SPACING_STEP;
        topY += spacing + board::CELL_SIZE;

        // The lower gems of a run of one colour wait for its top gem.
        if (j > dst && gem->type != previousType) {
            for (int r = runStart; r <= j - 2; ++r)
                board[r][y].dia->waitList.emplace_back(board[j - 1][y].dia);
            runStart = j;
        } else if (j == board::ROWS - 1 && j > dst) {
            for (int r = runStart; r < j; ++r) board[r][y].dia->waitList.emplace_back(gem);
        }
        previousType = gem->type;
    }
    return true;
}

bool NewPlay::updateWAitFree(float dt, int x, int y) {
    ContainDia& cell = board[x][y];
    for (const eng::RefPtr<DiaMice>& other : cell.dia->waitList) {
        if (other->state != Idle && other->state != WaitFree) return false;
    }
    cell.changeState(Idle);
    cell.dia->waitList.clear();
    return true;
}

void NewPlay::updateOver(float dt, int x, int y) {
    ContainDia& cell = board[x][y];
    DiaMice* gem = cell.dia;
    if (!gem || gem->state != OverWaiting) return;
    cell.overElapsed += dt;
    const float ox = static_cast<float>(cell.posOriginX);
    const float oy = static_cast<float>(cell.posOriginY);
    const float r = eng::Random::next01();
    const float r2 = eng::Random::next01();
    gem->setPosition(ox + r * TREMBLE - TREMBLE / 2.f, oy + r2 * TREMBLE - TREMBLE / 2.f);
    if (cell.overElapsed < cell.overDelay) return;
    gem->state = OverFlying;
    // It flies off the way its last tremble leaned, with the same two draws.
    const eng::Vec2 out(ox + r * FLY_SPREAD - FLY_SPREAD / 2.f, oy + r2 * FLY_SPREAD - FLY_SPREAD / 2.f);
    gem->runAction(
        eng::Sequence::create(eng::EaseOut::create(eng::MoveTo::create(FLY_OUT, out), FLY_OUT_RATE),
                              eng::MoveTo::create(FLY_DOWN, eng::Vec2(gem->getPositionX(), BELOW_SCREEN))));
}
