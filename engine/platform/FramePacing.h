// The frame loop's decisions that depend on nothing but their numbers: when
// a frame is due and how long it lasts, when the sound device put off at the
// start opens, and when a still window's loop steps its next frame.
//
// Frames come at fixed slots (1/60 s apart), on an absolute schedule. A
// window where nothing moves needs only the slot at which its next timer
// comes due, so the timers still come at the very frames, and with the very
// times, they would have had with every frame stepped (the game's 0.02 s
// tick every other frame).
#pragma once

#include <cstdint>

namespace eng {
namespace framepacing {

// ---- the schedule -----------------------------------------------------------
// Times are in one unit throughout (the performance counter's ticks), with
// `perSecond` of them a second.

// How long to sleep, in whole milliseconds, before the frame due at slot
// `due` when it is `now`: 0 when it is due already, or less than a
// millisecond away (close enough: no spinning).
uint32_t sleepBefore(double due, double now, double perSecond);

// The schedule after the frame due at `due` was taken at `now`: the slot
// after `due`. A frame that came a whole interval late (a slow first frame,
// a stall) starts the schedule afresh from `now`, `restarted` saying so:
// racing through the missed frames would only show the same moments again.
struct NextSlot {
    double due;
    bool restarted;
};
NextSlot nextSlot(double due, double now, double interval);

// A frame longer than this (a debugger stop, a suspended laptop) counts as
// this long, so that timers and animations do not jump.
constexpr double MAX_FRAME_SECONDS = 0.1;

// The time a frame taken at `now` steps, in seconds: `fixedStep` when it
// is above 0, else the time since the frame before (taken at `last`), at
// most MAX_FRAME_SECONDS.
float frameStep(double now, double last, double perSecond, float fixedStep);

// ---- the sound device put off at the start ----------------------------------

// It opens once the start has settled: after the first frame, when nothing
// new has shown for this many frames in a row (the first screens are built
// and drawn, their entrances over), or by this frame whatever shows. SDL
// takes from a few to a hundred milliseconds and more to find one (it
// probes its audio drivers), which neither the first frame nor the menu's
// should wait for.
constexpr int SOUND_AFTER_STILL_FRAMES = 6;
constexpr long long SOUND_LATEST_FRAME = 60;

// Whether the device put off (`deferred`) opens after frame `frame`, with
// `stillFrames` frames in a row drawn as nothing. Without a window nothing
// is drawn to wait for: it opens at once. Where sound may start only after
// the player's first input (`afterFirstInput`), that opens it, never this.
bool opensDeferredSound(bool deferred, bool afterFirstInput, bool window, int stillFrames, long long frame);

// ---- a still window ---------------------------------------------------------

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
