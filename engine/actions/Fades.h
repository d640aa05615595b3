// Actions that change their target's opacity: to a value, fully in, fully out.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace eng {

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);  // to 255
    Action* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);  // to 0
    Action* clone() const override;
};

}  // namespace eng
