/*
 * Builds three parallel lightning bolts inside one band. initStorm fixes the lines and the band's
 * edges, then stores the walk settings, walks the paths and lays out the segments, in that order
 * because each step reads what the earlier ones stored. Later paths come through the same two
 * overrides, generateRandomStorm and layoutPaths.
 */
#include "Effects/StormBand.h"

#include "Board/BoardTypes.h"
#include "Effects/StormPath.h"

namespace {

constexpr float JITTER_MIN = 0.1f;

// The line gem's show: across the board's whole width, and down from the
// bottom row's foot to the top row's head.
constexpr float BOARD_LEFT = 0.f;
constexpr float BOARD_RIGHT = board::BOARD_WIDTH;
constexpr float BOARD_BOTTOM = board::BOARD_ORIGIN_Y;
constexpr float BOARD_TOP = board::BOARD_TOP_Y;
constexpr int SHOW_WIDTH = 85;
constexpr float SHOW_JITTER = 0.3f;
constexpr float SHOW_STEP_ACROSS = 100.f;
constexpr float SHOW_STEP_DOWN = 80.f;
constexpr int SHOW_FRAMES_PER_PATH = 4;
constexpr float SHOW_STOP = 100.f;
constexpr float SHOW_LIFE = 0.75f;

}  // namespace

// A path of n points has n - 1 segments, so three full paths need 3 x 29 = 87.
StormBand::StormBand(bool horizontal) : StormNode(LINES * (LINE_CAPACITY - 1)), horizontal_(horizontal) {}

void StormBand::initStorm(const eng::Vec2& start, const eng::Vec2& end, int bandWidth, float jitter,
                          float step, int framesPerPath, float stopDistance) {
    bandWidth_ = bandWidth;
    // In whole points: 85 puts the lines 21 apart, the lower edge 42 below
    // the middle line and the upper edge 63 above it.
    const float spacing = static_cast<float>(bandWidth / 4);
    const float middle = horizontal_ ? start.y : start.x;
    // With a width of 85 and the middle at 300, this is 300 - 42 + 21 = 279, and the lines fall at
    // 279, 300 and 321.
    const float first = middle - static_cast<float>(bandWidth / 2) + spacing;
    lower_ = first - spacing;
    upper_ = first + 4.f * spacing;
    for (size_t k = 0; k < LINES; ++k) {
        const float at = first + static_cast<float>(k) * spacing;
        // Both ends of a line get the same `at`, so the lines stay parallel even when `end` is not
        // level with `start`.
        starts_[k] = horizontal_ ? eng::Vec2(start.x, at) : eng::Vec2(at, start.y);
        ends_[k] = horizontal_ ? eng::Vec2(end.x, at) : eng::Vec2(at, end.y);
    }
    setWalk(jitter, JITTER_MIN, step, framesPerPath, stopDistance);
    generateRandomStorm();
    layoutSegments();
}

void StormBand::initLineShow(float across) {
    if (horizontal_) {
        initStorm(eng::Vec2(BOARD_LEFT, across), eng::Vec2(BOARD_RIGHT, across), SHOW_WIDTH, SHOW_JITTER,
                  SHOW_STEP_ACROSS, SHOW_FRAMES_PER_PATH, SHOW_STOP);
    } else {
        initStorm(eng::Vec2(across, BOARD_BOTTOM), eng::Vec2(across, BOARD_TOP), SHOW_WIDTH, SHOW_JITTER,
                  SHOW_STEP_DOWN, SHOW_FRAMES_PER_PATH, SHOW_STOP);
    }
    // initStorm leaves the lifetime alone; without this the band would keep the 2 s default of
    // StormNode.
    setLifeTime(SHOW_LIFE);
}

void StormBand::generateRandomStorm() {
    const StormPath::Band band{horizontal_, lower_, upper_};
    for (size_t k = 0; k < LINES; ++k) {
        const StormPath::Walk w{starts_[k], ends_[k], jitter_, step_, stopDistance_};
        counts_[k] = StormPath::walk(w, &band, paths_[k].data(), LINE_CAPACITY);
    }
}

void StormBand::layoutPaths() {
    // The three paths are appended to one segment list, which layoutSegments empties beforehand.
    for (size_t k = 0; k < LINES; ++k)
        StormPath::layout(paths_[k].data(), counts_[k], *frames_, frameHeight_, widthFactor_, segments_);
}
