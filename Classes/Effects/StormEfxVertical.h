// Three vertical lightning bolts down the board: half of the line gem's show
// (StormEfxHozirontal is the other half).
//
//     if (auto* band = StormEfxVertical::createLineShow(gemX))
//         layer->addChild(band, StormBand::Z_LINE_SHOW);
#pragma once

#include "Effects/StormBand.h"

class StormEfxVertical : public StormBand {
public:
    // None (logged) when the picture is missing or cannot be cut into rows x
    // columns frames: callers skip the effect.
    static StormEfxVertical* create(int imageId, int rows, int columns);
    // The line gem's band down the board's rows at x (the gem's centre), for
    // 0.75 s. Not added anywhere; none as for create.
    static StormEfxVertical* createLineShow(float x);

protected:
    friend class StormBand;  // createBand makes it
    StormEfxVertical() : StormBand(false) {}
};
