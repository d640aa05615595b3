#include "engine/platform/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace framepacing {

uint32_t sleepBefore(double due, double now, double perSecond) {
    if (now >= due) return 0;
    return static_cast<uint32_t>((due - now) * 1000.0 / perSecond);
}

NextSlot nextSlot(double due, double now, double interval) {
    const double next = due + interval;
    if (now > next) return {now + interval, true};
    return {next, false};
}

float frameStep(double now, double last, double perSecond, float fixedStep) {
    if (fixedStep > 0.f) return fixedStep;
    return static_cast<float>(std::min((now - last) / perSecond, MAX_FRAME_SECONDS));
}

bool opensDeferredSound(bool deferred, bool afterFirstInput, bool window, int stillFrames, long long frame) {
    return deferred && !afterFirstInput &&
           (!window || stillFrames >= SOUND_AFTER_STILL_FRAMES || frame >= SOUND_LATEST_FRAME);
}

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
