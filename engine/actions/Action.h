// Timed actions. An action runs on one node (its target) through the action
// manager; Node::runAction starts it. Timing is exact under fixed steps: an
// action of duration D stepped with dt ends on the step where the accumulated
// time reaches D (within 1e-4 s, so ten 0.02 s steps end a 0.2 s action), and
// its last update is always at t = 1 (the end value is hit exactly).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

// Tolerance of "accumulated time reached the duration".
constexpr double ACTION_TIME_EPSILON = 1e-4;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to its target and resets its progress, so that a
    // finished action may be run again.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is removed.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);
    // A fresh copy that has not started (used by Sequence/Repeat helpers).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not owned: the action manager keeps the target alive

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.f;
};

// Runs over getDuration() seconds.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    // Time passed beyond the duration on the step that finished the action,
    // so that a sequence hands it to the next step.
    double excessTime() const;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    double elapsed_ = 0.0;
    bool firstStep_ = true;
};

// Happens at once, on the step it is reached.
class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

// ---- the timed actions ------------------------------------------------------

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 from_, to_;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 delta_, start_, previous_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float fromX_ = 1.f, fromY_ = 1.f, toX_ = 1.f, toY_ = 1.f;
};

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
