// Actions that move and scale their target: to a place, by a distance, to a
// scale.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace eng {

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    // to_ is fixed at creation; from_ is read again at each start, so a reused action leaves from
    // wherever the node then stands.
    Vec2 from_, to_;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    // start_ is not constant: update shifts it by any movement made from outside. previous_ holds
    // the position last written, and the difference from the node's current position reveals that
    // movement.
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
    // The from values are overwritten at each start, the to values only by create.
    float fromX_ = 1.f, fromY_ = 1.f, toX_ = 1.f, toY_ = 1.f;
};

}  // namespace eng
