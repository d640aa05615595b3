// Wall-clock milliseconds for the engine and the game. Tests and fixed-step
// runs drive it: in driven mode it only moves when told (the engine moves it
// by each fixed step's dt).
#pragma once

#include <cstdint>

namespace eng {

class Clock {
public:
    // Milliseconds since 1970 (real), or the driven value.
    static int64_t nowMs();
    // Switches to driven time, starting at `startMs`.
    static void drive(int64_t startMs);
    // Back to the real clock.
    static void useRealTime();
    static bool isDriven();
    // Moves driven time forward; ignored on the real clock. Keeps sub-millisecond
    // remainders so that fifty 0.02 s steps make exactly one second.
    static void advanceSeconds(double seconds);
    static void setMs(int64_t ms);
};

}  // namespace eng
