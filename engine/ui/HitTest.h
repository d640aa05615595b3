// Hit-test helpers shared by the controls: a control takes a touch only when
// it and every node above it is visible, and only inside its own box.
#pragma once

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

// True when the node and all its ancestors are visible.
inline bool isShownInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The node's (0, 0, width, height) box in design space (axis-aligned bounds,
// so a rotated node gets the box around it).
inline Rect worldBoxOf(const Node* n) {
    const Affine t = n->nodeToWorldTransform();
    const Size& s = n->getContentSize();
    const Vec2 c[4] = {t.apply(Vec2(0.f, 0.f)), t.apply(Vec2(s.width, 0.f)), t.apply(Vec2(0.f, s.height)),
                       t.apply(Vec2(s.width, s.height))};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng
