// When a still window's loop steps its next frame. Frames come at fixed
// slots (1/60 s apart); a window where nothing moves needs only the slot at
// which its next timer comes due, so the timers still come at the very
// frames, and with the very times, they would have had with every frame
// stepped (the game's 0.02 s tick every other frame).
#pragma once

namespace eng {
namespace framepacing {

// A still window with a timer to come steps a frame at least every this
// many slots (a tenth of a second at 60 a second): a longer frame counts as
// a tenth of a second only, and the timer would fall behind the clock.
constexpr int STILL_FRAMES_AT_MOST = 6;
// With no timer to come, at least every this many (half a second).
constexpr int STILL_FRAMES_UNTIMED = 30;

// The slot to wake at: `nextFrame` is the next slot, `frameInterval` the
// slots' spacing, `dueIn` the time until the soonest timer is due (0: every
// frame is needed; negative: none is scheduled), all in one unit. Returns
// `nextFrame` when the next frame is needed anyway.
double stillWake(double nextFrame, double frameInterval, double dueIn);

}  // namespace framepacing
}  // namespace eng
