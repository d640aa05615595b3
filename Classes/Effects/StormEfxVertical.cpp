/*
 * Builds lightning bands that run vertically: createLineShow gets one from create, then sets it up
 * at x, or passes create's null on.
 */
#include "Effects/StormEfxVertical.h"

#include "App/ResIds.h"

StormEfxVertical* StormEfxVertical::create(int imageId, int rows, int columns) {
    return createBand<StormEfxVertical>(imageId, rows, columns, "StormEfxVertical");
}

StormEfxVertical* StormEfxVertical::createLineShow(float x) {
    StormEfxVertical* band = create(ResId::IMG_THUNDER, STRIP_ROWS, STRIP_COLUMNS);
    if (band) band->initLineShow(x);
    return band;
}
