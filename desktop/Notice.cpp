/*
 * Puts a text on a dark box near the bottom of the running scene and lets a sequence of actions
 * fade and remove it. The tag links one call to the next: show removes the node carrying it before
 * adding its own.
 */
#include "desktop/Notice.h"

#include <algorithm>

#include "App/ResIds.h"
#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShapeNode.h"

namespace {
constexpr float FONT_SIZE = 30.f;
constexpr float PAD_X = 28.f;
constexpr float PAD_Y = 16.f;
constexpr float CENTRE_X = 360.f;
constexpr float CENTRE_Y = 150.f;
constexpr float FADE_SECONDS = 0.4f;
// A longer text (a folder's path) wraps at this width.
constexpr float MAX_WIDTH = 640.f;
}  // namespace

eng::Node* Notice::show(const std::string& text, float seconds) {
    eng::Scene* scene = eng::Engine::instance().runningScene();
    if (!scene) return nullptr;
    scene->removeChildByTag(TAG, true);

    eng::Label* label = eng::Label::create(text, ResId::FONT_ARIAL, FONT_SIZE);
    if (label->getContentSize().width > MAX_WIDTH) {
        label->setMaxLineWidth(MAX_WIDTH);
        label->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Center);
    }
    // Measured after the wrapping above, so the box fits the text's final size.
    const eng::Size size = label->getContentSize();
    eng::ShapeNode* box = eng::ShapeNode::create();
    // Half extents, since the box is drawn around the notice's origin: a label 200 wide gives w =
    // 128, a box 256 wide.
    const float w = size.width / 2.f + PAD_X;
    const float h = size.height / 2.f + PAD_Y;
    box->drawSolidRect(eng::Vec2(-w, -h), eng::Vec2(w, h), eng::Color4F(0.05f, 0.03f, 0.12f, 0.85f));

    eng::Node* notice = eng::Node::create();
    notice->addChild(box);
    notice->addChild(label, 1);
    notice->setPosition(eng::Vec2(CENTRE_X, CENTRE_Y));
    // The fade is part of `seconds`: 2 s is 1.6 s of waiting and 0.4 s of fading. The wait cannot
    // go below zero, so a very short notice still takes the whole fade.
    notice->runAction(eng::Sequence::create(eng::Delay::create(std::max(seconds - FADE_SECONDS, 0.f)),
                                            eng::FadeOut::create(FADE_SECONDS),
                                            eng::Call::create([](eng::Node* n) { n->removeFromParent(); })));
    scene->addChild(notice, Z, TAG);
    return notice;
}
