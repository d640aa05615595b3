// Helpers shared by the controls: a control takes a touch only when it and
// every node above it is visible, and only inside its own box; each control
// listens through one swallowing touch listener of its own while it is in the
// running scene.
#pragma once

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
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

// Gives `control` a swallowing touch listener that forwards to its
// touchBegan/touchMoved/touchEnded (design points) and touchCancelled,
// replacing the one it had. `listener` is the control's own field; the event
// dispatcher holds the listener.
template <class Control>
void attachControlListener(Control* control, Ref*& listener) {
    EventDispatcher& events = Engine::instance().eventDispatcher();
    if (listener) events.removeListener(listener);
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [control](Touch* t, Event*) { return control->touchBegan(t->getLocation()); };
    l->onTouchMoved = [control](Touch* t, Event*) { control->touchMoved(t->getLocation()); };
    l->onTouchEnded = [control](Touch* t, Event*) { control->touchEnded(t->getLocation()); };
    l->onTouchCancelled = [control](Touch*, Event*) { control->touchCancelled(); };
    events.addTouchListener(l, control);
    listener = l;
}

// Removes the listener attachControlListener gave, if any.
inline void detachControlListener(Ref*& listener) {
    if (!listener) return;
    Engine::instance().eventDispatcher().removeListener(listener);
    listener = nullptr;
}

}  // namespace eng
