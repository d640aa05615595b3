/*
 * Limits the drawing of a subtree to a rectangle. visit() carries the node's content box through
 * its transform, pushes the bounds of the result as a clip on the renderer, runs the ordinary
 * Node::visit() and pops the clip again. With clipping switched off it draws like a plain node.
 */
#include "engine/scene/ClipNode.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

ClipNode* ClipNode::create() {
    auto* c = new ClipNode();
    c->init();
    return autoreleased(c);
}

ClipNode* ClipNode::create(const Size& size) {
    ClipNode* c = create();
    c->setContentSize(size);
    return c;
}

void ClipNode::markDirtyForClip() { Engine::markDirty(); }

void ClipNode::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    // The box's bounds in design space (a rotated clip clips to its bounds).
    const Affine toWorld = parentToWorld * nodeToParentTransform();
    const Size& s = getContentSize();
    const Vec2 corners[4] = {toWorld.apply(Vec2(0.f, 0.f)), toWorld.apply(Vec2(s.width, 0.f)),
                             toWorld.apply(Vec2(s.width, s.height)), toWorld.apply(Vec2(0.f, s.height))};
    // A 100 x 100 box turned by 45 degrees gets bounds of about 141 x 141.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Both early returns come before this push, so the clip stack stays balanced.
    r.pushClip(Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(r, parentToWorld, parentOpacity);
    r.popClip();
}

}  // namespace eng
