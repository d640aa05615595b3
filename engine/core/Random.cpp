/*
 * Expands a 64-bit seed into four state words and draws numbers by stepping that state. Two
 * generators live as function statics, one for the game and one for looks, and Random forwards to
 * them. Both have a fixed start until seed is called.
 */
#include "engine/core/Random.h"

namespace eng {

namespace {
// k must be 1 to 31; 0 would shift by 32, which is undefined.
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

RandomGenerator& processGenerator() {
    static RandomGenerator g;
    return g;
}

// Looks start from a sequence of their own for the same seed.
constexpr uint64_t LOOKS_STREAM = 0x6C6F6F6B73ull;

RandomGenerator& looksGenerator() {
    static RandomGenerator g(LOOKS_STREAM);
    return g;
}
}  // namespace

void RandomGenerator::reseed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::nextU32() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216, still
// below 1.
float RandomGenerator::next01() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

int RandomGenerator::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because hi - lo can overflow int; the full int range gives 2^32.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290, so the top 6 values are redrawn.
    uint64_t r;
    do {
        r = nextU32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

void Random::seed(uint64_t seed) {
    processGenerator().reseed(seed);
    looksGenerator().reseed(seed ^ LOOKS_STREAM);
}
RandomGenerator& Random::looks() { return looksGenerator(); }
uint32_t Random::nextU32() { return processGenerator().nextU32(); }
float Random::next01() { return processGenerator().next01(); }
int Random::range(int lo, int hi) { return processGenerator().range(lo, hi); }

}  // namespace eng
