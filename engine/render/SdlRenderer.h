// The window's renderer: SDL_Renderer underneath, every triangle through
// SDL_RenderGeometry. Consecutive draws with the same texture and blend mode
// go to SDL as one call. The design space is stretched over the output
// exactly (aspect not kept) with y flipped, so (0, 0) is the bottom-left pixel
// corner and (720, 1200) the top-right one.
//
// Frame thread only: textures are made, drawn and destroyed on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class SdlRenderer : public Renderer {
public:
    // A renderer for the window: accelerated when SDL can, else software.
    // `software` asks for the software renderer outright (byte-identical
    // pixels on every machine: pixel tests, benchmarks). Null and a log line
    // when SDL refuses both.
    static std::unique_ptr<SdlRenderer> create(SDL_Window* window, bool software);
    ~SdlRenderer() override;

    bool isHeadless() const override { return false; }
    Texture* createTexture(int w, int h, const uint8_t* rgba) override;
    Texture* createRenderTarget(int w, int h) override;
    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void beginRenderTarget(Texture* target, const Rect& designArea) override;
    void endRenderTarget() override;
    bool saveScreenshot(const std::string& path) override;
    int lastFrameQuadCount() const override { return lastQuads_; }

    // Skipped frames: beginFrame, endFrame and every draw in between do
    // nothing, so the window keeps its last picture and the machine stays
    // idle. The scene is still visited (labels stay laid out).
    //
    // setFrameSkipped: the loop skips outright (a hidden window).
    // setDrawOnlyChanges: beginFrame itself skips a frame when nothing was
    // changed since the last drawn one (Engine::revision() is the same) and no
    // action runs. It decides at beginFrame, after the frame's logic, so a
    // change is drawn in the frame that made it.
    void setFrameSkipped(bool skipped) { skipped_ = skipped; }
    bool isFrameSkipped() const { return skipped_; }
    void setDrawOnlyChanges(bool on) { onlyChanges_ = on; }
    // The next frame is drawn whatever changed (window exposed or resized).
    void forceNextDraw() { forceDraw_ = true; }
    // Frames actually drawn and presented so far.
    uint64_t framesDrawn() const { return framesDrawn_; }

    // The next endFrame copies its pixels before presenting, so that a
    // screenshot shows exactly that frame (an accelerated back buffer is
    // undefined after present).
    void captureNextFrame() { captureNext_ = true; }
    // The pixels of the captured frame, or of the output as it is now when no
    // frame was captured. RGBA8, rows top first. False when SDL cannot read.
    bool framePixels(std::vector<uint8_t>& rgba, int& w, int& h);

    // SDL_RenderGeometry calls of the last frame (how well batching works).
    int lastFrameDrawCalls() const { return lastDrawCalls_; }
    bool isSoftware() const { return software_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }  // owned by this object
    // Output size in pixels (the window's drawable size).
    void outputSize(int& w, int& h) const;

private:
    SdlRenderer(SDL_Renderer* renderer, bool software);

    // Where design space lands in the current target's pixels.
    struct Mapping {
        float sx = 1.f, sy = 1.f;    // pixels per design unit
        float ox = 0.f, oy = 0.f;    // design origin of the area
        float top = 0.f;             // design y of the area's top edge
        int pixelW = 0, pixelH = 0;  // size of the target in pixels
    };
    // One level of render target: the window's back buffer is the first.
    struct TargetLevel {
        SDL_Texture* texture = nullptr;  // not owned: the Texture object owns it; null = window
        Mapping map;
        std::vector<Rect> clips;  // design rectangles, each already intersected with the one below
    };

    void flush();
    // Sets SDL's clip for the top level and whether draws are dropped.
    void applyClip();
    Mapping windowMapping() const;
    // True for a texture of this renderer; `opaque` tells whether it has no
    // transparent pixel.
    bool ownsHandle(const Texture* texture, bool* opaque = nullptr) const;

    SDL_Renderer* renderer_ = nullptr;  // owned
    bool software_ = false;
    bool skipped_ = false;
    bool onlyChanges_ = false;
    bool forceDraw_ = true;
    uint64_t drawnRevision_ = 0;
    uint64_t framesDrawn_ = 0;
    bool captureNext_ = false;
    bool inFrame_ = false;
    bool dropDraws_ = false;  // the current clip is empty or the target is unusable

    std::vector<TargetLevel> targets_;
    // The batch being collected.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;  // not owned
    int batchBlend_ = 0;                   // the SDL_BlendMode the batch is drawn with

    int quads_ = 0, drawCalls_ = 0;
    int lastQuads_ = 0, lastDrawCalls_ = 0;

    std::vector<uint8_t> captured_;
    int capturedW_ = 0, capturedH_ = 0;
};

}  // namespace eng
