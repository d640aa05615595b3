#include "Effects/StormEfxHozirontal.h"

#include "App/ResIds.h"

namespace {
// Across the whole board width, the middle line through the gem's centre.
constexpr float BOARD_LEFT = 0.f;
constexpr float BOARD_RIGHT = 720.f;
constexpr int WIDTH = 85;
constexpr float JITTER = 0.3f;
constexpr float STEP = 100.f;
constexpr int FRAMES_PER_PATH = 4;
constexpr float STOP = 100.f;
constexpr float LIFE = 0.75f;
}  // namespace

StormEfxHozirontal* StormEfxHozirontal::create(int imageId, int rows, int columns) {
    return createBand<StormEfxHozirontal>(imageId, rows, columns, "StormEfxHozirontal");
}

StormEfxHozirontal* StormEfxHozirontal::createLineShow(float y) {
    StormEfxHozirontal* band = create(ResId::IMG_THUNDER, 1, 8);
    if (!band) return nullptr;
    band->initStorm(eng::Vec2(BOARD_LEFT, y), eng::Vec2(BOARD_RIGHT, y), WIDTH, JITTER, STEP, FRAMES_PER_PATH,
                    STOP);
    band->setLifeTime(LIFE);
    return band;
}
