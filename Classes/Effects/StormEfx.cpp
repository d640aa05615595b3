/*
 * Keeps one random path between two points and turns it into segments to draw. initStorm only
 * stores the ends and the walk settings; generateRandomStorm later fills path_ and count_ from
 * them, and layoutPaths reads both. createStrike runs create, initStorm and setLifeTime in turn
 * with fixed settings.
 */
#include "Effects/StormEfx.h"

#include <algorithm>

#include "App/ResIds.h"
#include "Effects/StormPath.h"

namespace {

constexpr float JITTER_MIN = 0.5f;

// The colour gem's strike: from gem centre to gem centre.
constexpr float STRIKE_RAISE = 45.f;
constexpr float STRIKE_JITTER = 1.f;
constexpr float STRIKE_STEP = 80.f;
constexpr int STRIKE_FRAMES_PER_PATH = 4;
constexpr float STRIKE_STOP = 80.f;
constexpr float STRIKE_LIFE = 0.5f;
constexpr float STRIKE_LIFE_PER_TARGET = 0.04f;
constexpr float STRIKE_LIFE_EXTRA_MAX = 10.f;

}  // namespace

// 500 points are joined by at most 499 segments.
StormEfx::StormEfx() : StormNode(PATH_CAPACITY - 1) {}

StormEfx* StormEfx::create(int imageId, int rows, int columns) {
    auto* bolt = new StormEfx();
    if (!bolt->initWithImage(imageId, rows, columns, "StormEfx")) {
        // The bolt is not autoreleased yet, so on failure it has to be released by hand.
        bolt->release();
        return nullptr;
    }
    return eng::autoreleased(bolt);
}

StormEfx* StormEfx::createStrike(const eng::Vec2& fromHome, const eng::Vec2& toHome, int targetsLeft) {
    StormEfx* bolt = create(ResId::IMG_THUNDER, STRIP_ROWS, STRIP_COLUMNS);
    if (!bolt) return nullptr;
    const eng::Vec2 raise(0.f, STRIKE_RAISE);
    bolt->initStorm(fromHome + raise, toHome + raise, STRIKE_JITTER, STRIKE_STEP, STRIKE_FRAMES_PER_PATH,
                    STRIKE_STOP);
    bolt->setLifeTime(strikeLifeTime(targetsLeft));
    return bolt;
}

float StormEfx::strikeLifeTime(int targetsLeft) {
    const float extra = STRIKE_LIFE_PER_TARGET * static_cast<float>(std::max(0, targetsLeft));
    // Five targets give 0.5 + 0.2 = 0.7 s. The extra is dropped, not capped, once it passes the
    // limit: 300 targets would add 12 s, so the life falls back to 0.5 s. A negative count is
    // taken as zero.
    return extra > STRIKE_LIFE_EXTRA_MAX ? STRIKE_LIFE : STRIKE_LIFE + extra;
}

void StormEfx::initStorm(const eng::Vec2& start, const eng::Vec2& end, float jitter, float step,
                         int framesPerPath, float stopDistance) {
    start_ = start;
    end_ = end;
    setWalk(jitter, JITTER_MIN, step, framesPerPath, stopDistance);
}

void StormEfx::generateRandomStorm() {
    const StormPath::Walk w{start_, end_, jitter_, step_, stopDistance_};
    // The null stands where StormBand passes its edges: this path has no band to stay in.
    count_ = StormPath::walk(w, nullptr, path_.data(), PATH_CAPACITY);
}

void StormEfx::layoutPaths() {
    StormPath::layout(path_.data(), count_, *frames_, frameHeight_, widthFactor_, segments_);
}
