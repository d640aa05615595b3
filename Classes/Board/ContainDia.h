// One board cell. The record stays at its place on the screen and points at
// the gem that sits in it now; gems move between cells by exchanging these
// pointers. The static checkAuto counts the gems that are not at rest.
#pragma once

#include "Util/Vec2I.h"
#include "engine/core/Ref.h"

namespace eng {
class Action;
}
class DiaMice;

class ContainDia : public eng::Ref {
public:
    ContainDia() = default;
    // A copy points at the same gem: no gem is ever duplicated.
    ContainDia(const ContainDia& o);
    ContainDia& operator=(const ContainDia& o);
    ~ContainDia() override = default;

    // Makes the gem on first use (the caller adds it to the layer), else recolours it.
    void init(int type, int maxType);
    void nextType(int type, int maxType);
    void setPosOrigin(int x, int y);
    // Moves the gem to a new state and keeps checkAuto equal to the number of
    // gems that are not Idle. A gem that comes to rest snaps to its home.
    void changeState(int newState);
    // True when the gem's state is `a`, or one of b, c, d (-100 = no alternative).
    bool eqs(int a, int b = -100, int c = -100, int d = -100) const;
    int getState() const;
    // Game over: the gem starts trembling for 1 to 2 s. Leaves checkAuto alone.
    void setOver();

    void runActionSwap(eng::Action* action);
    void runActionEat(eng::Action* action);
    void runActionContain(eng::Action* action);
    void stopAction(eng::Action* action);
    void stopActionEat();
    void stopAllActions();

    // Busy gems; -1 once a rest of the board has been handled.
    static int checkAuto;

    int posOriginX = 0;
    int posOriginY = 0;
    Vec2I swapFrom;
    Vec2I swapTo;
    DiaMice* dia = nullptr;  // not owned: the play layer holds the gem
    float overDelay = 0.f;
    float overElapsed = 0.f;
};
