/*
 * Ties a fixed board place to the gem now in it, and keeps the board's busy count in step with
 * that gem's state. A cell needs its counter bound and a gem made before changeState may run; the
 * remaining calls mostly forward to the gem.
 */
#include "Board/ContainDia.h"

#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "engine/core/Assert.h"
#include "engine/core/Random.h"

void ContainDia::countBusyIn(int& checkAuto) { checkAuto_ = &checkAuto; }

// The first call ignores maxType, and a gem that could not be made leaves dia null.
void ContainDia::init(int type, int maxType) {
    if (!dia) {
        dia = DiaMice::create(type);
    } else {
        dia->nextType(type, maxType);
    }
    if (dia) dia->expValue = 1;
}

void ContainDia::nextType(int type, int maxType) {
    ENG_ASSERT(dia, "ContainDia::nextType: the cell has no gem yet");
    dia->nextType(type, maxType);
    dia->expValue = 1;
}

void ContainDia::setPosOrigin(int x, int y) {
    posOriginX = x;
    posOriginY = y;
}

void ContainDia::changeState(int newState) {
    ENG_ASSERT(dia, "ContainDia::changeState: the cell has no gem");
    ENG_ASSERT(checkAuto_, "ContainDia::changeState: the cell belongs to no board");
    // Without this return, a second change to Idle would lower the count twice.
    if (newState == dia->state) return;
    int& checkAuto = *checkAuto_;
    if (newState == Idle) {
        --checkAuto;
        dia->stopActionEbomb();
        dia->setScale(1.f);
        dia->fallSpeed = board::FALL_SPEED_START;
        dia->setPosition(static_cast<float>(posOriginX), static_cast<float>(posOriginY));
    } else {
        if (dia->state == WaitUp) dia->fallSpeed = board::FALL_SPEED_START;
        // The first gem to leave rest after a handled rest restarts the count.
        if (checkAuto < 0) {
            checkAuto = 1;
        } else if (dia->state == Idle) {
            // Only leaving Idle counts: Idle to Falling adds one, Falling to WaitFree adds
            // nothing.
            ++checkAuto;
        }
        if (newState == Falling) dia->setScale(1.f);
    }
    // Stored last, because the tests above need the old state.
    dia->state = newState;
}

bool ContainDia::eqs(int a, int b, int c, int d) const {
    const int s = dia->state;
    return s == a || (b != board::NO_STATE && s == b) || (c != board::NO_STATE && s == c) ||
           (d != board::NO_STATE && s == d);
}

int ContainDia::getState() const { return dia->state; }

// Writes the state directly, bypassing changeState and so the busy count.
void ContainDia::setOver() {
    overElapsed = 0.f;
    dia->state = OverWaiting;
    overDelay = 1.f + eng::Random::next01();
}

void ContainDia::runActionSwap(eng::Action* action) { dia->runActionSwap(action); }
void ContainDia::runActionEat(eng::Action* action) { dia->runActionEat(action); }
void ContainDia::runActionContain(eng::Action* action) { dia->runActionContain(action); }
void ContainDia::stopAction(eng::Action* action) { dia->stopAction(action); }
void ContainDia::stopActionEat() { dia->stopActionEat(); }
void ContainDia::stopAllActions() { dia->stopAllActions(); }
