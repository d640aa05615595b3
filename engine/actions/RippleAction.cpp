#include "engine/actions/RippleAction.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GridNode.h"

namespace eng {

RippleAction* RippleAction::create(float duration, const Size& gridSize, const Vec2& centre, float radius,
                                   int waves, float amplitude) {
    auto* a = new RippleAction();
    a->initWithDuration(duration);
    a->grid_ = gridSize;
    a->centre_ = centre;
    a->radius_ = radius;
    a->waves_ = waves;
    a->amplitude_ = amplitude;
    return autoreleased(a);
}

void RippleAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    auto* grid = dynamic_cast<GridNode*>(target);
    if (!grid) {
        logError("RippleAction: the target is not a GridNode; the ripple only takes time");
        return;
    }
    grid->setGrid(static_cast<int>(grid_.width), static_cast<int>(grid_.height));
}

void RippleAction::update(float t) {
    // Waves nobody sees (a run whose frames are not drawn) are not worked out;
    // the action keeps its time, and its last frame is flat anyway.
    if (!Engine::instance().isSceneDrawn()) return;
    auto* grid = dynamic_cast<GridNode*>(getTarget());
    if (!grid || !grid->hasGrid()) return;
    const float pi = static_cast<float>(M_PI);
    // The waves calm down as the action ends, so the last frame is flat.
    const float fade = 1.f - t;
    for (int j = 0; j <= grid->gridRows(); ++j) {
        for (int i = 0; i <= grid->gridCols(); ++i) {
            GridNode::Vertex3 v = grid->originalVertex(i, j);
            const float distance = Vec2(v.x, v.y).distance(centre_);
            if (distance < radius_ && radius_ > 0.f) {
                // Strongest at the centre, nothing at the radius.
                const float rate = std::pow((radius_ - distance) / radius_, 2.f);
                v.z = std::sin(t * pi * static_cast<float>(waves_) * 2.f + distance * 0.1f) * amplitude_ *
                      fade * rate;
            }
            grid->setVertex(i, j, v);
        }
    }
}

void RippleAction::stop() {
    if (auto* grid = dynamic_cast<GridNode*>(getTarget())) grid->clearGrid();
    IntervalAction::stop();
}

Action* RippleAction::clone() const {
    return create(getDuration(), grid_, centre_, radius_, waves_, amplitude_);
}

}  // namespace eng
