// Solid shapes in local space, drawn in the node's colour and opacity.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class ShapeNode : public Node {
public:
    static ShapeNode* create();
    void clear();
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, const Color4F& color, int segments = 48);
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;

protected:
    ShapeNode() = default;
    struct Shape {
        bool circle;
        Vec2 a, b;
        float radius;
        int segments;
        Color4F color;
    };
    std::vector<Shape> shapes_;
};

}  // namespace eng
