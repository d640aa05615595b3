// What the engine's actions share in their sources, and their users never
// name: the tolerance of a step that ends an action, the time a step left
// unused, and the blend between a start and an end value.
#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Tolerance of "accumulated time reached the duration".
constexpr double ACTION_TIME_EPSILON = 1e-4;

// Time an action left unused on its last step: what an interval action ran
// past its end, or the whole step for an instant one.
inline double leftover(FiniteTimeAction* a, double given) {
    if (auto* interval = dynamic_cast<IntervalAction*>(a)) return interval->excessTime();
    return given;
}

// From `a` at t = 0 to `b` at t = 1, `b` exactly at the end.
inline float lerp(float a, float b, float t) { return t >= 1.f ? b : a + (b - a) * t; }

}  // namespace eng
