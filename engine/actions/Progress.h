// An action that drives a percentage (a progress bar) over time, and what a
// node shows one by.
#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Drives a node that shows a percentage (0-100), such as a progress bar.
class Progressable {
public:
    virtual ~Progressable() = default;
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

// Target must implement Progressable; otherwise the action does nothing.
class ProgressTo : public IntervalAction {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float from_ = 0.f, to_ = 0.f;
};

}  // namespace eng
