// Timed actions. An action runs on one node (its target) through the action
// manager; Node::runAction starts it. Timing is exact under fixed steps: an
// action of duration D stepped with dt ends on the step where the accumulated
// time reaches D (within 1e-4 s, so ten 0.02 s steps end a 0.2 s action), and
// its last update is always at t = 1 (the end value is hit exactly).
//
// This header holds the kinds every action is (what writing a new one
// takes); the actions themselves come by family: Motion.h (moving and
// scaling), Fades.h (opacity), Progress.h (a percentage shown), Sequences.h
// (waiting, calling, one after the other, together, for ever, eased).
#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Node;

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

}  // namespace eng
