// Actions that shape time and hold other actions: a wait, a call, steps one
// after the other, actions together, one repeated for ever, one eased.
#pragma once

#include <functional>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    void update(float t) override {}
    Action* clone() const override;
};

// Wraps an interval action; progress t becomes t^(1/rate): fast start, soft end.
class EaseOut : public IntervalAction {
public:
    static EaseOut* create(IntervalAction* inner, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

protected:
    RefPtr<IntervalAction> inner_;
    float rate_ = 1.f;
};

// Calls a function, once, when reached.
class Call : public InstantAction {
public:
    static Call* create(std::function<void()> fn);
    // The target node is passed to the function.
    static Call* create(std::function<void(Node*)> fn);
    void update(float t) override;
    Action* clone() const override;

protected:
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

// Runs its steps one after the other. Time left over when a step ends goes
// to the next step in the same frame; a Call placed after a step runs on the
// frame where that step ends.
class Sequence : public IntervalAction {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    template <class... A>
    static Sequence* create(A*... steps) {
        return create(std::vector<FiniteTimeAction*>{steps...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    // Driven by a wrapper (EaseOut): runs up to the time that t stands for.
    void update(float t) override;
    Action* clone() const override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> steps_;
    size_t current_ = 0;
    bool started_ = false;
};

// Runs its actions together; done when all are done.
class Spawn : public IntervalAction {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    // Driven by a wrapper (EaseOut): runs up to the time that t stands for.
    void update(float t) override;
    Action* clone() const override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Restarts its inner action every time it ends, carrying the excess time.
class RepeatForever : public Action {
public:
    static RepeatForever* create(IntervalAction* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    Action* clone() const override;

protected:
    RefPtr<IntervalAction> inner_;
};

}  // namespace eng
