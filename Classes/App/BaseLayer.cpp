/*
 * Runs optional callbacks after the engine's own enter and exit handling, and walks the child tree
 * to switch scroll views and button menus on or off together.
 */
#include "App/BaseLayer.h"

#include "engine/ui/ImageButton.h"
#include "engine/ui/ScrollView.h"

BaseLayer* BaseLayer::create() {
    auto* layer = new BaseLayer();
    layer->init();
    return eng::autoreleased(layer);
}

bool BaseLayer::init() {
    if (!eng::Layer::init()) return false;
    setAnchorPoint(eng::Vec2(0.f, 0.f));
    setPosition(eng::Vec2(0.f, 0.f));
    return true;
}

void BaseLayer::onEnter() {
    eng::Layer::onEnter();
    if (enterCallback_) {
        std::function<void()> fn = enterCallback_;
        fn();
    }
}

void BaseLayer::onExit() {
    eng::Layer::onExit();
    // A copy: the callback may replace itself (a loader detaching).
    if (exitCallback_) {
        std::function<void()> fn = exitCallback_;
        fn();
    }
}

void BaseLayer::setOpacity(uint8_t o) {
    // The layer itself stays opaque: its children fade, not the whole subtree
    // twice over.
    storedOpacity_ = o;
    for (eng::Node* child : getChildren()) child->setOpacity(o);
}

void BaseLayer::enableControl() {
    for (eng::Node* child : getChildren()) setControl(child, true, 5);
}

void BaseLayer::disableControl() {
    for (eng::Node* child : getChildren()) setControl(child, false, 5);
}

void BaseLayer::setControl(eng::Node* node, bool enable, int depth) {
    if (!node) return;
    // A node takes one branch at most, so one that is both kinds would count as a scroll view; its
    // children are visited either way.
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(node)) {
        scroll->setTouchEnabled(enable);
    } else if (auto* menu = dynamic_cast<eng::ButtonMenu*>(node)) {
        menu->setEnabled(enable);
    }
    // Zero still descends, handing the children -1, where the walk stops: from the starting 5, a
    // direct child of the layer and six levels beneath it are reached.
    if (depth >= 0) {
        for (eng::Node* child : node->getChildren()) setControl(child, enable, depth - 1);
    }
}
