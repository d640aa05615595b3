/*
 * Sets up a container with its anchor at the origin and the design size as read from the engine
 * during init().
 */
#include "engine/scene/Layer.h"

#include "engine/core/Engine.h"

namespace eng {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (!l->init()) {
        l->release();
        return nullptr;
    }
    return autoreleased(l);
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Engine::instance().designSize());
    return true;
}

}  // namespace eng
