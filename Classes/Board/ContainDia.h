// One board cell. The record stays at its place on the screen and points at
// the gem that sits in it now; gems move between cells by exchanging these
// pointers. Each cell keeps its board's count of busy gems (the play
// screen's checkAuto) true as its gem changes state, so that every board
// counts its own gems.
//
// A counted type that is never copied: the board holds its 64 cells in
// place, and code that works on a cell takes it by reference.
#pragma once

#include "Board/BoardTypes.h"
#include "Util/Vec2I.h"
#include "engine/core/Ref.h"

namespace eng {
class Action;
}
class DiaMice;

class ContainDia : public eng::Ref {
public:
    ContainDia() = default;
    ~ContainDia() override = default;

    // The board's count of busy gems that changeState keeps; the board binds
    // each of its cells once, before any gem moves.
    void countBusyIn(int& checkAuto);

    // Makes the gem on first use (the caller adds it to the layer), else recolours it.
    void init(int type, int maxType);
    void nextType(int type, int maxType);
    void setPosOrigin(int x, int y);
    // Moves the gem to a new state and keeps the board's checkAuto equal to
    // the number of its gems that are not Idle. A gem that comes to rest
    // snaps to its home.
    void changeState(int newState);
    // True when the gem's state is `a`, or one of b, c, d (NO_STATE: no alternative).
    bool eqs(int a, int b = board::NO_STATE, int c = board::NO_STATE, int d = board::NO_STATE) const;
    int getState() const;
    // Game over: the gem starts trembling for 1 to 2 s. Leaves checkAuto alone.
    void setOver();

    void runActionSwap(eng::Action* action);
    void runActionEat(eng::Action* action);
    void runActionContain(eng::Action* action);
    void stopAction(eng::Action* action);
    void stopActionEat();
    void stopAllActions();

    int posOriginX = 0;
    int posOriginY = 0;
    Vec2I swapFrom;
    Vec2I swapTo;
    DiaMice* dia = nullptr;  // not owned: the play layer holds the gem
    float overDelay = 0.f;
    float overElapsed = 0.f;

private:
    int* checkAuto_ = nullptr;  // not owned: the board's count, bound by countBusyIn
};
