// The headless renderer: textures keep only their size, nothing is drawn, but
// every call is accepted so that a frame runs exactly as with a window.
#pragma once

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    bool isHeadless() const override { return true; }
    Texture* createTexture(int w, int h, const uint8_t* rgba) override;
    Texture* createRenderTarget(int w, int h) override;
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(Texture*, BlendMode, const Vertex*, int vertexCount, const int*, int) override;
    void pushClip(const Rect&) override { ++clipDepth_; }
    void popClip() override { --clipDepth_; }
    void beginRenderTarget(Texture*, const Rect&) override {}
    void endRenderTarget() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    int lastFrameQuadCount() const override { return 0; }
    int clipDepth() const { return clipDepth_; }

private:
    int clipDepth_ = 0;
};

}  // namespace eng
