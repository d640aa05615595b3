#include "Effects/StormEfxVertical.h"

#include "App/ResIds.h"

namespace {
// From the bottom row's foot to the top row's head, through the gem's centre.
constexpr float BOARD_BOTTOM = 195.f;
constexpr float BOARD_TOP = 915.f;
constexpr int WIDTH = 85;
constexpr float JITTER = 0.3f;
constexpr float STEP = 80.f;
constexpr int FRAMES_PER_PATH = 4;
constexpr float STOP = 100.f;
constexpr float LIFE = 0.75f;
}  // namespace

StormEfxVertical* StormEfxVertical::create(int imageId, int rows, int columns) {
    return createBand<StormEfxVertical>(imageId, rows, columns, "StormEfxVertical");
}

StormEfxVertical* StormEfxVertical::createLineShow(float x) {
    StormEfxVertical* band = create(ResId::IMG_THUNDER, 1, 8);
    if (!band) return nullptr;
    band->initStorm(eng::Vec2(x, BOARD_BOTTOM), eng::Vec2(x, BOARD_TOP), WIDTH, JITTER, STEP, FRAMES_PER_PATH,
                    STOP);
    band->setLifeTime(LIFE);
    return band;
}
