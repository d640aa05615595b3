// The 3-D ripple on a GridNode: waves spread from a centre within a radius,
// their amplitude fading with distance and over the action's time.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace eng {

class RippleAction : public IntervalAction {
public:
    // gridSize: cells across (cols, rows) of the target's grid.
    static RippleAction* create(float duration, const Size& gridSize, const Vec2& centre, float radius,
                                int waves, float amplitude);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;  // the grid goes flat and is removed
    Action* clone() const override;

protected:
    Size grid_;
    Vec2 centre_;
    float radius_ = 0.f;
    int waves_ = 0;
    float amplitude_ = 0.f;
};

}  // namespace eng
