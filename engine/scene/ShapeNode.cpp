/*
 * Collects rectangles and circles as plain records and turns them into triangles anew at each
 * draw. The methods that add a shape append to one shared list and mark the engine dirty; draw
 * walks that list in order, moves each corner through the node's transform and sends everything in
 * one untextured call.
 */
#include "engine/scene/ShapeNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

// Clamping comes before the scaling, so a value past 1 gives 255 instead of wrapping in the byte;
// 0.5 gives 127.5, rounded to 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

ShapeNode* ShapeNode::create() {
    auto* s = new ShapeNode();
    s->init();
    return autoreleased(s);
}

void ShapeNode::clear() {
    if (shapes_.empty()) return;
    shapes_.clear();
    Engine::markDirty();
}

void ShapeNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    shapes_.push_back(Shape{false, origin, destination, 0.f, 0, color});
    Engine::markDirty();
}

void ShapeNode::drawSolidCircle(const Vec2& centre, float radius, const Color4F& color, int segments) {
    // A negative radius counts by its size, and fewer than 3 segments become 3, the least that
    // encloses an area.
    shapes_.push_back(Shape{true, centre, Vec2(), std::fabs(radius), std::max(segments, 3), color});
    Engine::markDirty();
}

void ShapeNode::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    if (shapes_.empty()) return;
    const Color3B& tint = getColor();
    std::vector<Vertex> verts;
    for (const Shape& s : shapes_) {
        const Color4F& c = s.color;
        // The tint runs from 0 to 255 and the shape's colour from 0 to 1: red 0.5 under a tint of
        // 128 gives about 0.251, stored as 64.
        Vertex base{0.f,
                    0.f,
                    channel(c.r * tint.r / 255.f),
                    channel(c.g * tint.g / 255.f),
                    channel(c.b * tint.b / 255.f),
                    channel(c.a * opacity),
                    0.f,
                    0.f};
        auto put = [&](const Vec2& local) {
            Vertex v = base;
            Vec2 w = nodeToWorld.apply(local);
            v.x = w.x;
            v.y = w.y;
            verts.push_back(v);
        };
        if (!s.circle) {
            Vec2 p0 = s.a, p1(s.b.x, s.a.y), p2 = s.b, p3(s.a.x, s.b.y);
            put(p0), put(p1), put(p2);
            put(p0), put(p2), put(p3);
        } else {
            // A fan of thin triangles around the centre.
            const float step = 2.f * static_cast<float>(M_PI) / static_cast<float>(s.segments);
            // Each segment adds three vertices, so a circle of 48 segments adds 144.
            for (int i = 0; i < s.segments; ++i) {
                float t0 = step * static_cast<float>(i), t1 = step * static_cast<float>(i + 1);
                put(s.a);
                put(s.a + Vec2(std::cos(t0), std::sin(t0)) * s.radius);
                put(s.a + Vec2(std::cos(t1), std::sin(t1)) * s.radius);
            }
        }
    }
    r.drawTriangles(nullptr, BlendMode::Normal, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
}

}  // namespace eng
