// The one random generator of the process (game and engine). Seeded once;
// a run with the same seed and the same fixed steps is the same run.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    static void seed(uint64_t seed);
    // Uniform float in [0, 1).
    static float next01();
    // Uniform integer in [lo, hi], both inclusive; lo when hi < lo.
    static int range(int lo, int hi);
    // Raw 32 random bits.
    static uint32_t nextU32();
};

}  // namespace eng
