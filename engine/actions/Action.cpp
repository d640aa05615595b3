#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/actions/ActionSupport.h"

namespace eng {

// ---- Action -----------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }

// A stopped action forgets its target: containers test it to notice that a
// callback stopped them in the middle of a step.
void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::update(float t) {}

// ---- IntervalAction ---------------------------------------------------------

bool IntervalAction::initWithDuration(float d) {
    // A negative duration becomes 0, which finishes on the first step.
    duration_ = std::max(0.f, d);
    return true;
}

// Clears all progress, so the same object can run again; RepeatForever restarts its inner action
// this way.
void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    firstStep_ = true;
}

bool IntervalAction::isDone() const {
    // Even a zero-length action must be stepped once before it is done, or its final update(1)
    // would never run. The epsilon absorbs rounding in the summed frame times.
    return !firstStep_ && elapsed_ + ACTION_TIME_EPSILON >= static_cast<double>(duration_);
}

void IntervalAction::step(float dt) {
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0.0;
    }
    elapsed_ += static_cast<double>(dt);
    const double d = duration_;
    float t = 1.f;
    // With 0.2 s gone of 0.5 s, t is 0.4. Within the epsilon of the end t stays 1, so a zero
    // duration never gets to the division.
    if (elapsed_ + ACTION_TIME_EPSILON < d) t = static_cast<float>(std::max(0.0, elapsed_ / d));
    update(t);
}

// Stays 0 until the duration is passed: 0.25 s spent on a 0.1 s action leaves 0.15 s for the next
// one.
double IntervalAction::excessTime() const { return std::max(0.0, elapsed_ - static_cast<double>(duration_)); }

// ---- InstantAction ----------------------------------------------------------

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Rearms the action, so that a restarted one fires again.
    done_ = false;
}

void InstantAction::step(float dt) {
    if (done_) return;
    // Done before the update: a callback that looks at us sees us finished.
    done_ = true;
    update(1.f);
}

}  // namespace eng
