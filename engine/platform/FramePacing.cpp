#include "engine/platform/FramePacing.h"

#include <cmath>

namespace eng {
namespace framepacing {

double stillWake(double nextFrame, double frameInterval, double dueIn) {
    if (frameInterval <= 0.0 || dueIn == 0.0) return nextFrame;
    // The frames it takes for the timer's time to add up: the slot that
    // reaches it is the one whose frame calls it (a hair of rounding does
    // not cost a frame more).
    double frames = dueIn < 0.0 ? STILL_FRAMES_UNTIMED : std::ceil(dueIn / frameInterval - 1e-6);
    if (dueIn > 0.0 && frames > STILL_FRAMES_AT_MOST) frames = STILL_FRAMES_AT_MOST;
    if (frames < 1.0) frames = 1.0;
    return nextFrame + (frames - 1.0) * frameInterval;
}

}  // namespace framepacing
}  // namespace eng
