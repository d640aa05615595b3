// A solid rectangle of a colour and opacity, (0, 0) to its content size.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class ColorLayer : public Node {
public:
    static ColorLayer* create(const Color4B& color);  // design size
    static ColorLayer* create(const Color4B& color, float width, float height);
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;

protected:
    ColorLayer() = default;
};

}  // namespace eng
