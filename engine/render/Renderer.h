// What nodes draw through. All positions are design-space points (origin
// bottom left, y up); the renderer maps them to pixels. Texture coordinates are
// 0-1 (u right, v down, as in the picture file).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {

class Texture;

enum class BlendMode { Normal, Additive };

struct Vertex {
    float x, y;  // design space
    uint8_t r, g, b, a;
    float u, v;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // True for the headless renderer: nothing reaches a screen.
    virtual bool isHeadless() const = 0;

    // A texture from RGBA8 pixels (straight alpha, rows top first); null on failure.
    // The returned texture is autoreleased.
    virtual Texture* createTexture(int w, int h, const uint8_t* rgba) = 0;
    // An empty texture that can be drawn into (GridNode); autoreleased.
    virtual Texture* createRenderTarget(int w, int h) = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;  // flushes and presents
    // False between a beginFrame that decided to skip the frame (nothing
    // would change on screen) and its endFrame: draws would go nowhere.
    virtual bool isDrawing() const { return true; }

    // Triangles: count vertices, 3 per triangle, or indexed when indices != null.
    // texture may be null (solid colour). Consecutive calls with the same
    // texture and blend mode are batched.
    virtual void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;

    // Clip rectangles in design space; nested clips intersect.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    // The design-space rectangle that draws can reach now (the clip in
    // force), so that a node with many small parts can leave out those
    // outside it; false when anything may show.
    virtual bool clipArea(Rect& out) const {
        (void)out;
        return false;
    }

    // Redirect drawing into a render-target texture whose pixels cover
    // `designArea`; end restores the previous target.
    virtual void beginRenderTarget(Texture* target, const Rect& designArea) = 0;
    virtual void endRenderTarget() = 0;

    // Writes the last presented frame as PNG; false when impossible (headless).
    virtual bool saveScreenshot(const std::string& path) = 0;

    // Quads drawn in the last frame, for benchmarks and tests.
    virtual int lastFrameQuadCount() const { return 0; }
};

// Helper for nodes: a textured quad from a local rectangle, through a transform.
// `uv` is (u0, v0, u1, v1); the rectangle's top edge gets v0.
void drawQuad(Renderer& r, Texture* tex, BlendMode blend, const Affine& nodeToWorld, const Rect& local,
              float u0, float v0, float u1, float v1, const Color4B& color);

}  // namespace eng
