// The bomb's explosion: 8 frames of 150 x 150 from the explosion strip,
// played once.
#pragma once

#include "Effects/BaseAction.h"

class AniBomb : public BaseAction {
public:
    // None (logged) when the explosion strip is missing.
    static AniBomb* create();

protected:
    friend class BaseAction;  // createCut makes it
    AniBomb() = default;
};
