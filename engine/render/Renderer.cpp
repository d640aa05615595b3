#include "engine/render/Renderer.h"

namespace eng {

void drawQuad(Renderer& r, Texture* tex, BlendMode blend, const Affine& nodeToWorld, const Rect& local,
              float u0, float v0, float u1, float v1, const Color4B& color) {
    const Vec2 tl = nodeToWorld.apply({local.minX(), local.maxY()});
    const Vec2 bl = nodeToWorld.apply({local.minX(), local.minY()});
    const Vec2 br = nodeToWorld.apply({local.maxX(), local.minY()});
    const Vec2 tr = nodeToWorld.apply({local.maxX(), local.maxY()});
    // The picture's top row (v0) goes on the quad's top edge: y is up in
    // design space, down in the picture.
    const Vertex v[4] = {
        {tl.x, tl.y, color.r, color.g, color.b, color.a, u0, v0},
        {bl.x, bl.y, color.r, color.g, color.b, color.a, u0, v1},
        {br.x, br.y, color.r, color.g, color.b, color.a, u1, v1},
        {tr.x, tr.y, color.r, color.g, color.b, color.a, u1, v0},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(tex, blend, v, 4, indices, 6);
}

}  // namespace eng
