// Three horizontal lightning bolts across the board: half of the line gem's
// show (StormEfxVertical is the other half).
//
//     if (auto* band = StormEfxHozirontal::createLineShow(gemY + 45.f))
//         layer->addChild(band, StormBand::Z_LINE_SHOW);
#pragma once

#include "Effects/StormBand.h"

class StormEfxHozirontal : public StormBand {
public:
    // None (logged) when the picture is missing or cannot be cut into rows x
    // columns frames: callers skip the effect.
    static StormEfxHozirontal* create(int imageId, int rows, int columns);
    // The line gem's band across the whole board width at height y (the
    // gem's centre), for 0.75 s. Not added anywhere; none as for create.
    static StormEfxHozirontal* createLineShow(float y);

protected:
    friend class StormBand;  // createBand makes it
    StormEfxHozirontal() : StormBand(true) {}
};
