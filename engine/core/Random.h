// The one random generator of the process (game and engine). Seeded once;
// a run with the same seed and the same fixed steps is the same run.
#pragma once

#include <cstdint>

namespace eng {

// A generator with a state of its own: xoshiro128**, small, fast and fully
// specified, so a seed means the same sequence on every machine and
// compiler. The process-wide one below is one of these; a user whose draws
// must not move the game's (the desktop bot) keeps another.
class RandomGenerator {
public:
    RandomGenerator() = default;  // a fixed start, as if seeded by nothing
    explicit RandomGenerator(uint64_t seed) { reseed(seed); }
    void reseed(uint64_t seed);
    // Uniform float in [0, 1).
    float next01();
    // Uniform integer in [lo, hi], both inclusive; lo when hi < lo.
    int range(int lo, int hi);
    // Raw 32 random bits.
    uint32_t nextU32();

private:
    uint32_t s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu};
};

class Random {
public:
    // Seeds the game's generator and, from the same seed, the one of looks.
    static void seed(uint64_t seed);
    // Uniform float in [0, 1).
    static float next01();
    // Uniform integer in [lo, hi], both inclusive; lo when hi < lo.
    static int range(int lo, int hi);
    // Raw 32 random bits.
    static uint32_t nextU32();
    // What is only seen (particles, lightning) draws from a generator of its
    // own: however long the sparks play, the game's draws, and with them a
    // seed's deals, depend only on what the game does.
    static RandomGenerator& looks();
};

}  // namespace eng
