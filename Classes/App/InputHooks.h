// How screens and dialogs hear touches and keys: each keeps at most one
// listener of each kind in a handle, attached to the node it belongs to, and
// the listener's callbacks go to the owner's virtual onTouch* and onKey*
// operations, so a screen or dialog only overrides those.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"

namespace eng {
class Node;
}

namespace inputhooks {

// Gives `owner` a touch listener on `node` unless `held` has one already.
template <class Owner>
void hookTouches(eng::RefPtr<eng::TouchListener>& held, Owner* owner, eng::Node* node, bool swallow) {
    if (held) return;
    held = eng::TouchListener::create();
    held->setSwallowTouches(swallow);
    held->onTouchBegan = [owner](eng::Touch* t, eng::Event* e) { return owner->onTouchBegan(t, e); };
    held->onTouchMoved = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchMoved(t, e); };
    held->onTouchEnded = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchEnded(t, e); };
    held->onTouchCancelled = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchCancelled(t, e); };
    eng::Engine::instance().eventDispatcher().addTouchListener(held.get(), node);
}

// Gives `owner` a key listener on `node` unless `held` has one already.
template <class Owner>
void hookKeys(eng::RefPtr<eng::KeyListener>& held, Owner* owner, eng::Node* node) {
    if (held) return;
    held = eng::KeyListener::create();
    held->onKeyPressed = [owner](int key, eng::Event* e) { owner->onKeyPressed(key, e); };
    held->onKeyReleased = [owner](int key, eng::Event* e) { owner->onKeyReleased(key, e); };
    eng::Engine::instance().eventDispatcher().addKeyListener(held.get(), node);
}

// Takes the listener out of the dispatcher and lets go of it, if there is one.
template <class Listener>
void unhook(eng::RefPtr<Listener>& held) {
    if (!held) return;
    eng::Engine::instance().eventDispatcher().removeListener(held.get());
    held.reset();
}

}  // namespace inputhooks
