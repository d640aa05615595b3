/*
 * Runs other actions on one target in order, together, repeatedly or along a curve. Containers
 * hold their inner actions by RefPtr and hand start, step and stop down to them. Sequence and
 * Spawn can be driven in two ways: step(dt) adds frame time, while update(t) works out the seconds
 * still missing and feeds them to the same step. Callbacks run inside step and may stop or restart
 * the container, so the stepping code compares target_ with a saved copy before it goes on.
 */
#include "engine/actions/Sequences.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/core/Assert.h"
#include "engine/scene/Node.h"

namespace eng {

// ---- Delay ------------------------------------------------------------------

Delay* Delay::create(float duration) {
    auto* a = new Delay();
    a->initWithDuration(duration);
    return autoreleased(a);
}

Action* Delay::clone() const { return Delay::create(duration_); }

// ---- EaseOut ----------------------------------------------------------------

EaseOut* EaseOut::create(IntervalAction* inner, float rate) {
    ENG_ASSERT(inner, "EaseOut needs an inner action");
    auto* a = new EaseOut();
    a->initWithDuration(inner->getDuration());
    a->inner_ = inner;
    // A zero or negative rate becomes 1, which leaves progress linear and keeps 1 / rate_ in
    // update from dividing by zero.
    a->rate_ = rate > 0.f ? rate : 1.f;
    return autoreleased(a);
}

void EaseOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseOut::stop() {
    inner_->stop();
    IntervalAction::stop();
}

// With rate 2, t = 0.25 becomes 0.5. Negative t is raised to 0 because pow of a negative base with
// a fractional exponent is NaN, and from 1 on exactly 1 is passed, the value at which an inner
// Sequence or Spawn runs to its end.
void EaseOut::update(float t) { inner_->update(t >= 1.f ? 1.f : std::pow(std::max(t, 0.f), 1.f / rate_)); }

Action* EaseOut::clone() const {
    return EaseOut::create(static_cast<IntervalAction*>(inner_->clone()), rate_);
}

// ---- Call -------------------------------------------------------------------

Call* Call::create(std::function<void()> fn) {
    auto* a = new Call();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

Call* Call::create(std::function<void(Node*)> fn) {
    auto* a = new Call();
    a->fnNode_ = std::move(fn);
    return autoreleased(a);
}

void Call::update(float t) {
    if (fn_) {
        fn_();
    } else if (fnNode_) {
        fnNode_(target_);
    }
}

Action* Call::clone() const {
    // Copies both members directly, as either one may be the function in use.
    auto* a = new Call();
    a->fn_ = fn_;
    a->fnNode_ = fnNode_;
    return autoreleased(a);
}

// ---- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* a = new Sequence();
    float total = 0.f;
    for (FiniteTimeAction* s : steps) {
        ENG_ASSERT(s, "Sequence: a null step");
        a->steps_.emplace_back(s);
        total += s->getDuration();
    }
    a->initWithDuration(total);
    return autoreleased(a);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    started_ = false;
}

void Sequence::stop() {
    // Only a step that was started and has not ended is stopped here; step() has already stopped
    // the earlier ones.
    if (current_ < steps_.size() && started_) steps_[current_]->stop();
    started_ = false;
    IntervalAction::stop();
}

// Judged by position, not by elapsed time, so a zero-length step at the end still runs before the
// sequence counts as done. An empty sequence is done at once.
bool Sequence::isDone() const { return current_ >= steps_.size(); }

void Sequence::step(float dt) {
    firstStep_ = false;
    elapsed_ += static_cast<double>(dt);
    // Time not yet used by a step. If a step ends with 0.1 s of a 0.4 s frame left over, the next
    // one starts in this same pass and gets 0.1 s.
    double remaining = dt;
    Node* target = target_;
    while (current_ < steps_.size()) {
        FiniteTimeAction* s = steps_[current_].get();
        if (!started_) {
            s->startWithTarget(target);
            started_ = true;
        }
        s->step(static_cast<float>(remaining));
        // A callback of that step stopped or restarted us: leave at once.
        if (target_ != target || !started_ || steps_[current_] != s) return;
        if (!s->isDone()) return;
        remaining = leftover(s, remaining);
        s->stop();
        // Cleared together with the advance, so that the next step is started before it is stepped
        // and stop() does not stop the ended one again.
        started_ = false;
        ++current_;
    }
    // Finished: the time past the end, for a sequence inside another one.
    elapsed_ = static_cast<double>(duration_) + remaining;
}

void Sequence::update(float t) {
    // Eased from outside: run up to the time that t stands for.
    double wanted = static_cast<double>(t) * duration_;
    // Aims slightly past the end, so rounding in the summed times cannot leave the last step just
    // short of done.
    if (t >= 1.f) wanted = duration_ + ACTION_TIME_EPSILON;
    double delta = wanted - (firstStep_ ? 0.0 : elapsed_);
    // With a duration of 2 s, t = 0.5 wants 1.0 s; if 0.6 s have run, this steps 0.4 s. A zero
    // delta still steps, which lets a Call at the front run at t = 0. A t that goes backwards is
    // ignored, as steps cannot be undone.
    if (delta >= 0.0 && !isDone()) step(static_cast<float>(delta));
}

Action* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& s : steps_) copies.push_back(static_cast<FiniteTimeAction*>(s->clone()));
    return Sequence::create(copies);
}

// ---- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* s : actions) {
        ENG_ASSERT(s, "Spawn: a null action");
        a->actions_.emplace_back(s);
        // The actions share one start, so the longest sets the duration, whereas a Sequence adds
        // its steps up.
        longest = std::max(longest, s->getDuration());
    }
    a->initWithDuration(longest);
    return autoreleased(a);
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (const auto& s : actions_) s->startWithTarget(target);
}

void Spawn::stop() {
    // Finished ones were stopped when they ended and have let go of the target.
    for (const auto& s : actions_) {
        if (s->getTarget()) s->stop();
    }
    IntervalAction::stop();
}

bool Spawn::isDone() const {
    // Without this, an empty Spawn would be done before its first step.
    if (firstStep_) return false;
    for (const auto& s : actions_) {
        // Ended actions are asked as well, after their stop(), so an action's isDone() must stay
        // true once it is stopped. Sequence meets this by leaving current_ alone in stop().
        if (!s->isDone()) return false;
    }
    return true;
}

void Spawn::step(float dt) {
    firstStep_ = false;
    elapsed_ += static_cast<double>(dt);
    Node* target = target_;
    for (const auto& s : actions_) {
        if (!s->getTarget()) continue;  // finished earlier
        // Each unfinished action gets the full dt, since they run side by side and do not share
        // the time out.
        s->step(dt);
        // A callback inside that action stopped or retargeted the whole group, so the remaining
        // ones must not get this frame's time.
        if (target_ != target) return;
        if (s->isDone()) s->stop();
    }
}

void Spawn::update(float t) {
    double wanted = static_cast<double>(t) * duration_;
    if (t >= 1.f) wanted = duration_ + ACTION_TIME_EPSILON;
    // Before the first step elapsed_ is not counted, so the delta is measured from zero.
    double delta = wanted - (firstStep_ ? 0.0 : elapsed_);
    if (delta >= 0.0 && !isDone()) step(static_cast<float>(delta));
}

Action* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& s : actions_) copies.push_back(static_cast<FiniteTimeAction*>(s->clone()));
    return Spawn::create(copies);
}

// ---- RepeatForever ----------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* inner) {
    ENG_ASSERT(inner, "RepeatForever needs an inner action");
    auto* a = new RepeatForever();
    a->inner_ = inner;
    return autoreleased(a);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    if (!target) return;
    inner_->step(dt);
    // A long frame may cover several rounds of a short action; a zero-length
    // one runs once per frame, never in a loop that cannot end.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        if (target_ != target || !inner_->isDone()) return;
        // Read before the restart below, which begins a new round. If a 0.3 s action has run 0.35
        // s, the new round is stepped by 0.05 s at once, and the loop keeps its rhythm whatever
        // the frame rate.
        double excess = inner_->excessTime();
        inner_->stop();
        inner_->startWithTarget(target);
        // With no excess the fresh round waits for the next frame.
        if (excess <= 0.0 || inner_->getDuration() <= ACTION_TIME_EPSILON) return;
        inner_->step(static_cast<float>(excess));
    }
}

Action* RepeatForever::clone() const {
    return RepeatForever::create(static_cast<IntervalAction*>(inner_->clone()));
}

}  // namespace eng
