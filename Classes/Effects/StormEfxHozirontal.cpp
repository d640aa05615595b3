/*
 * Builds lightning bands that run horizontally: createLineShow gets one from create, then sets it
 * up at height y, or passes create's null on.
 */
#include "Effects/StormEfxHozirontal.h"

#include "App/ResIds.h"

StormEfxHozirontal* StormEfxHozirontal::create(int imageId, int rows, int columns) {
    return createBand<StormEfxHozirontal>(imageId, rows, columns, "StormEfxHozirontal");
}

StormEfxHozirontal* StormEfxHozirontal::createLineShow(float y) {
    StormEfxHozirontal* band = create(ResId::IMG_THUNDER, STRIP_ROWS, STRIP_COLUMNS);
    if (band) band->initLineShow(y);
    return band;
}
