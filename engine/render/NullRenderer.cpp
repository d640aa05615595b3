/*
 * Makes textures that have a size but no handle or pixels, and takes triangles without drawing
 * them, so that callers can run without a screen. A side of zero or less gives a log line and
 * null.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

Texture* NullRenderer::createTexture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) {
        logError("NullRenderer: no texture of %d x %d", w, h);
        return nullptr;
    }
    // Headless textures keep their size only: layout stays true, no pixels are held.
    return Texture::createWithHandle(nullptr, w, h, false, nullptr);
}

Texture* NullRenderer::createRenderTarget(int w, int h) {
    if (w <= 0 || h <= 0) {
        logError("NullRenderer: no render target of %d x %d", w, h);
        return nullptr;
    }
    return Texture::createWithHandle(nullptr, w, h, true, nullptr);
}

void NullRenderer::drawTriangles(Texture*, BlendMode, const Vertex*, int vertexCount, const int*, int) {}

}  // namespace eng
