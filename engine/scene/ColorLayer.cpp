/*
 * Draws a single untextured quad over the content box, in the node's colour and at the opacity
 * passed down by visit().
 */
#include "engine/scene/ColorLayer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size design = Engine::instance().designSize();
    return create(color, design.width, design.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* l = new ColorLayer();
    l->init();
    l->setContentSize(Size(width, height));
    l->setColor(Color3B(color.r, color.g, color.b));
    // The alpha becomes node opacity, so a later setOpacity() replaces it.
    l->setOpacity(color.a);
    return autoreleased(l);
}

void ColorLayer::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    const Size& s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    const Color3B& c = getColor();
    // Clamping first keeps the cast within 0..255: an opacity of 0.5 gives 127.5, rounded to 128.
    const auto a = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(opacity, 0.f), 1.f) * 255.f));
    if (a == 0) return;
    drawQuad(r, nullptr, BlendMode::Normal, nodeToWorld, Rect(0.f, 0.f, s.width, s.height), 0.f, 0.f, 0.f,
             0.f, Color4B(c.r, c.g, c.b, a));
}

}  // namespace eng
