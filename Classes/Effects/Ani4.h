// The looping flame round a line or colour gem: 8 frames of 90 x 90 from the
// fire strip.
#pragma once

#include "Effects/BaseAction.h"

class Ani4 : public BaseAction {
public:
    // None (logged) when the fire strip is missing.
    static Ani4* create();

protected:
    friend class BaseAction;  // createCut makes it
    Ani4() = default;
};
