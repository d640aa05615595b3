/*
 * Makes a root node as large as the design size, and lets a visit go down the tree only while the
 * renderer is drawing.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (!s->init()) {
        // A scene whose init fails is let go here, so callers must be ready for null.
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

void Scene::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const {
    if (!r.isDrawing()) return;
    Node::visit(r, parentToWorld, parentOpacity);
}

}  // namespace eng
