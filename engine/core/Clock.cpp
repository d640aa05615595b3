/*
 * Gives the time from the system clock or from a microsecond counter moved by hand, as a flag
 * selects.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace eng {

namespace {
std::atomic<bool> g_driven{false};
// Driven time in microseconds.
std::atomic<int64_t> g_us{0};
}  // namespace

int64_t Clock::nowMs() {
    if (g_driven) return g_us.load() / 1000;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::drive(int64_t startMs) {
    g_us = startMs * 1000;
    g_driven = true;
}

void Clock::useRealTime() { g_driven = false; }

bool Clock::isDriven() { return g_driven; }

void Clock::advanceSeconds(double seconds) {
    if (!g_driven) return;
    // Rounded, not cut: a float step of 0.02 s comes to about 19999.9996 and must count as 20000.
    g_us += static_cast<int64_t>(std::llround(seconds * 1e6));
}

void Clock::setMs(int64_t ms) { g_us = ms * 1000; }

}  // namespace eng
