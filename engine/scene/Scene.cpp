#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"

namespace eng {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (!s->init()) {
        s->release();
        return nullptr;
    }
    return autoreleased(s);
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Engine::instance().designSize());
    return true;
}

}  // namespace eng
