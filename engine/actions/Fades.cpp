/*
 * Fades a node's opacity from the value it has at the start to a fixed end value. FadeIn and
 * FadeOut only preset that end and inherit the stepping.
 */
#include "engine/actions/Fades.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace eng {

// ---- FadeTo / FadeIn / FadeOut -------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at start, not at creation, so a rerun fades from the opacity of that moment.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Rounds, as a plain cast would cut down: 255 to 0 at t = 0.5 gives 127.5, stored as 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

Action* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}

Action* FadeIn::clone() const { return FadeIn::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}

Action* FadeOut::clone() const { return FadeOut::create(duration_); }

}  // namespace eng
