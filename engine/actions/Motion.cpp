/*
 * Moves or scales a target by writing its position or scale from a progress value t.
 * startWithTarget reads the starting state from the node, so it has to run before update, which
 * then computes each new value from that state. MoveTo and ScaleTo overwrite whatever others set
 * in between, while MoveBy folds it in.
 */
#include "engine/actions/Motion.h"

#include <algorithm>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace eng {

// ---- MoveTo -----------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& to) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->to_ = to;
    // The caller gets a pointer it does not own; without a retain, the pool's drain at the end of
    // a frame frees the action.
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        // Writes to_ itself, so the node lands on it without rounding error and a t above 1 cannot
        // overshoot.
        target_->setPosition(to_);
    } else {
        target_->setPosition(from_ + (to_ - from_) * t);
    }
}

Action* MoveTo::clone() const { return MoveTo::create(duration_, to_); }

// ---- MoveBy -----------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last update (another MoveBy,
    // game code) is kept: the moves add up instead of fighting.
    Vec2 current = target_->getPosition();
    // With delta 100 from x = 0, t = 0.5 puts the node at 50. If something else pushes it to 60,
    // start_ becomes 10 and t = 0.6 gives 70, so the push of 10 survives.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * std::min(t, 1.f);
    target_->setPosition(next);
    previous_ = next;
}

Action* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

// ---- ScaleTo ----------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->toX_ = sx;
    a->toY_ = sy;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Each axis has its own start, so an uneven scale such as (1, 3) reaches (2, 2) through (1.5,
    // 2.5).
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(fromX_, toX_, t));
    target_->setScaleY(lerp(fromY_, toY_, t));
}

Action* ScaleTo::clone() const { return ScaleTo::create(duration_, toX_, toY_); }

}  // namespace eng
