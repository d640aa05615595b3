/*
 * Glides a target's percentage from the value it has at the start to a given one, looking for the
 * Progressable interface by dynamic_cast at the start and again on each update.
 */
#include "engine/actions/Progress.h"

#include "engine/actions/ActionSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// ---- ProgressTo -------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    return autoreleased(a);
}

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* p = dynamic_cast<Progressable*>(target)) {
        from_ = p->getPercentage();
    } else {
        logError("ProgressTo: the target does not show a percentage; the action only takes time");
    }
}

void ProgressTo::update(float t) {
    // A null target_ fails the cast too, so an update without a target writes nothing.
    if (auto* p = dynamic_cast<Progressable*>(target_)) p->setPercentage(lerp(from_, to_, t));
}

Action* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

}  // namespace eng
