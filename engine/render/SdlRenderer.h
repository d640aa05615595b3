// The window's renderer: SDL_Renderer underneath, every triangle through
// SDL_RenderGeometry. The design space is stretched over the output exactly
// (aspect not kept) with y flipped, so (0, 0) is the bottom-left pixel corner
// and (720, 1200) the top-right one.
//
// Two back ends: SDL's accelerated renderer (OpenGL where the GPU is real),
// and SDL's software renderer drawing straight on the window's surface, which
// is what a machine without a GPU draws fastest with.
//
// A frame is kept as a list of draw calls while the scene is visited and
// drawn when it ends, so that the renderer knows what changed since the last
// frame (FrameDiff.h): a frame that changes nothing is not drawn at all, and
// the software back end can redraw and present only the rectangles that
// changed (setPartialRedraw), with exactly the pixels a full redraw gives.
// Consecutive calls with the same texture, blend mode and clip go to SDL as
// one call. Drawing into render targets (GridNode) happens at once.
//
// Frame thread only: textures are made, drawn and destroyed on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FrameDiff.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace eng {

struct PixelBox;

class SdlRenderer : public Renderer {
public:
    // A renderer for the window. `software`: SDL's software renderer on the
    // window's surface (byte-identical pixels on every machine: pixel tests,
    // benchmarks, machines without a GPU); the window must have been made
    // without SDL_WINDOW_OPENGL. Otherwise SDL's accelerated renderer (the
    // window should carry SDL_WINDOW_OPENGL, or SDL makes it again), and the
    // software one when SDL has no accelerated one. Null and a log line when
    // SDL refuses both.
    static std::unique_ptr<SdlRenderer> create(SDL_Window* window, bool software);
    ~SdlRenderer() override;

    bool isHeadless() const override { return false; }
    Texture* createTexture(int w, int h, const uint8_t* rgba) override;
    Texture* createRenderTarget(int w, int h) override;
    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    bool isDrawing() const override { return inFrame_; }
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    bool clipArea(Rect& out) const override;
    void beginRenderTarget(Texture* target, const Rect& designArea) override;
    void endRenderTarget() override;
    bool saveScreenshot(const std::string& path) override;
    int lastFrameQuadCount() const override { return lastQuads_; }

    // Skipped frames: nothing is drawn or presented, so the window keeps its
    // last picture and the machine stays idle. The scene is still visited
    // (labels stay laid out).
    //
    // setFrameSkipped: the loop skips outright (a hidden window).
    // setDrawOnlyChanges: a frame is skipped when it would show what the
    // window shows already: beginFrame skips at once when nothing was
    // changed since the last drawn frame (Engine::revision() is the same)
    // and no action runs; otherwise the frame's calls are compared with the
    // last drawn ones when it ends, and a frame that draws the same is not
    // drawn.
    void setFrameSkipped(bool skipped) { skipped_ = skipped; }
    bool isFrameSkipped() const { return skipped_; }
    void setDrawOnlyChanges(bool on) { onlyChanges_ = on; }
    // Software back end: redraw and present only the rectangles that
    // changed, while they cover less than half of the window.
    void setPartialRedraw(bool on) { partial_ = on && software_; }
    bool isPartialRedraw() const { return partial_; }
    // Software back end: upright pictures drawn scaled or tinted are drawn
    // from copies scaled and tinted once (on by default; off to compare).
    void setScaledCopies(bool on) {
        copiesOn_ = on && software_;
        if (!copiesOn_) releaseScaledCopies();
    }
    size_t scaledCopyCount() const { return copies_.size(); }
    // Bytes of copies kept beyond those the last frame drew, and the frames
    // an unused copy stays.
    static constexpr size_t COPY_BUDGET_BYTES = 256u << 10;
    static constexpr uint64_t COPY_IDLE_FRAMES = 60;
    // Copies this small stay however long unused, while the budget has room.
    static constexpr size_t SMALL_COPY_BYTES = 16u << 10;
    size_t scaledCopyBytes() const { return copyBytes_; }
    // The next frame is drawn whole whatever changed (window exposed,
    // resized, back from the background).
    void forceNextDraw() { forceDraw_ = true; }
    // Frames actually drawn and presented so far (whole or in part), those
    // drawn in part, and the pixels all of them redrew.
    uint64_t framesDrawn() const { return framesDrawn_; }
    uint64_t partialFrames() const { return partialFrames_; }
    uint64_t pixelsDrawn() const { return pixelsDrawn_; }

    enum class FrameKind { Skipped, Full, Partial };
    // How the last frame reached the window, and the pixel rectangles it
    // redrew (the whole output for a full frame, none for a skipped one).
    FrameKind lastFrameKind() const { return lastKind_; }
    const std::vector<PixelRect>& lastFrameRects() const { return lastRects_; }
    // Pixels redrawn by the last frame.
    long long lastFrameArea() const;

    // The next endFrame draws the whole frame and copies its pixels before
    // presenting, so that a screenshot shows exactly that frame (an
    // accelerated back buffer is undefined after present).
    void captureNextFrame() { captureNext_ = true; }
    // The pixels of the captured frame, or of the output as it is now when no
    // frame was captured. RGBA8, rows top first. False when SDL cannot read.
    bool framePixels(std::vector<uint8_t>& rgba, int& w, int& h);
    // The output's pixels as they are now, captured or not (the software
    // renderer's window surface holds what the window shows).
    bool outputPixels(std::vector<uint8_t>& rgba, int& w, int& h);

    // SDL_RenderGeometry calls of the last drawn frame (how well batching works).
    int lastFrameDrawCalls() const { return lastDrawCalls_; }
    bool isSoftware() const { return software_; }
    // SDL's name of the back end ("software", "opengl", ...), and for an
    // OpenGL one what the driver calls itself ("llvmpipe (LLVM 15.0.6, 256
    // bits)"); empty when unknown.
    const std::string& backendName() const { return backendName_; }
    const std::string& glRenderer() const { return glRenderer_; }
    const std::string& glVendor() const { return glVendor_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }  // owned by this object
    // Output size in pixels (the window's drawable size).
    void outputSize(int& w, int& h) const;

private:
    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool software);

    // Where design space lands in the current target's pixels.
    struct Mapping {
        float sx = 1.f, sy = 1.f;    // pixels per design unit
        float ox = 0.f, oy = 0.f;    // design origin of the area
        float top = 0.f;             // design y of the area's top edge
        int pixelW = 0, pixelH = 0;  // size of the target in pixels
    };
    // One level of render target: the window is the first.
    struct TargetLevel {
        SDL_Texture* texture = nullptr;  // not owned: the Texture object owns it; null = window
        Mapping map;
        std::vector<Rect> clips;  // design rectangles, each already intersected with the one below
        int pixelClip = -1;       // index into frameClips_ of the clip in force (window level), -1 none
    };
    // One draw call on the window, kept until the frame ends.
    struct Item {
        SDL_Texture* texture;   // not owned
        int blend;              // SDL_BlendMode
        int clip;               // index into frameClips_, -1 for none
        uint32_t first, count;  // its indices in frameIndices_
        int copy;               // index into frameCopies_ when drawn from a scaled copy of `texture`, else -1
    };

    void flush();
    // Sets SDL's clip for the top level and whether draws are dropped.
    void applyClip();
    Mapping windowMapping() const;
    // Where the design's picture lies in the window's pixels.
    PixelBox pictureBox() const;
    // True for a texture of this renderer; `opaque` tells whether it has no
    // transparent pixel, `serial` which contents it holds.
    bool ownsHandle(const Texture* texture, bool* opaque = nullptr, uint64_t* serial = nullptr) const;
    // Keeps the call just added to frameVertices_ and frameIndices_, or
    // drops it when nothing of it reaches the window. `copy`: it shows a
    // scaled copy of `tex` (index into frameCopies_).
    void recordItem(SDL_Texture* tex, int mode, uint64_t serial, size_t firstVertex, size_t firstIndex,
                    int copy = -1);

    // The end of a window frame: what changed, and how to draw it.
    void finishWindowFrame();
    // Draws items [from, to) on the current target; with `only`, just the
    // items that reach one of those rectangles.
    void drawItems(size_t from, size_t to, const std::vector<PixelRect>* only);
    // Draws item k where it reaches the rectangles (a partial frame).
    void drawInRects(size_t k, const std::vector<PixelRect>& rects);
    // One SDL_RenderGeometry call of batchIndices_, which it empties.
    void sendBatch(SDL_Texture* tex, int blend);
    // Sets SDL's clip to one of frameClips_ (-1: none), unless it is set already.
    void setClip(int clip);
    // The picture of the first items that stay the same frame after frame,
    // kept so that a frame starts from it instead of drawing them again.
    void updatePrefixCache(int w, int h);
    bool ensureSurfaces(int w, int h);
    uint32_t windowFormat() const;
    void releaseSurfaces();
    void present(FrameKind kind);
    void readBack();

    // Software back end: an upright picture drawn scaled or tinted is drawn
    // from a copy that SDL scaled and tinted once, one pixel to one, which
    // costs a fraction of scaling it in every frame. Copies are keyed by
    // the picture's contents, the part of it shown, the size on the window
    // and the tint.
    struct CopyKey {
        uint64_t serial;
        int sx, sy, sw, sh;  // texels of the picture
        int w, h;            // pixels on the window
        uint32_t rgba;       // tint and opacity
        bool opaque;         // drawn without blending
        bool operator==(const CopyKey& o) const {
            return serial == o.serial && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && w == o.w &&
                   h == o.h && rgba == o.rgba && opaque == o.opaque;
        }
    };
    struct CopyKeyHash {
        size_t operator()(const CopyKey& k) const;
    };
    struct ScaledCopy {
        SDL_Texture* texture;  // owned
        size_t bytes;
        uint64_t lastFrame;  // the recorded frame that last drew it
    };
    // Turns the quad just added (4 vertices from `firstVertex`) into a one-
    // to-one copy of a scaled copy: the index of the copy in frameCopies_,
    // or -1 to draw it as it is. The copy itself is made when the call is
    // drawn, so calls that stay under the kept first calls or out of the
    // changed rectangles need none.
    // `tintAtDraw`: the copy is only scaled, and the quad keeps its colour,
    // which SDL applies as it copies one to one (cheap): for quads whose
    // colour changes every frame (particles fading), a copy tinted once
    // would be made again every frame.
    int recordScaledCopy(Texture* texture, int mode, size_t firstVertex, bool tintAtDraw = false);
    // A call made of separate quads (particles, pieces of a nine-slice
    // frame): each quad is kept as a call of its own, those that miss the
    // clip are dropped at once, and each is drawn from a scaled copy,
    // tinted as it is copied.
    void recordQuadList(Texture* texture, int mode, uint64_t serial, const Vertex* vertices,
                        const int* indices, int quadCount);
    // The copy for a call, made now if needed; null (and a log line) when
    // SDL cannot make it.
    SDL_Texture* copyFor(const Item& item);
    // A new target of `w` x `h` pixels in `format`, holding the region
    // `from` (null: all) of `source` drawn over it whole, tinted by `rgba`
    // (red in the low byte); SDL's current target is kept. Null, and a log
    // line naming `what`, when SDL cannot make or draw it.
    SDL_Texture* drawnCopy(SDL_Texture* source, const SDL_Rect* from, uint32_t format, int w, int h,
                           uint32_t rgba, const char* what);
    void trimScaledCopies();
    void releaseScaledCopies();
    // Software back end: the copy with an alpha channel of a picture kept
    // without one, made now if needed (the picture itself when it has one,
    // or when SDL cannot make the copy). Copies unused for COPY_IDLE_FRAMES go.
    SDL_Texture* alphaTwin(SDL_Texture* tex);
    void trimAlphaTwins();

    SDL_Window* window_ = nullptr;      // not owned: the caller's window
    SDL_Renderer* renderer_ = nullptr;  // owned
    bool software_ = false;
    std::string backendName_, glRenderer_, glVendor_;
    bool skipped_ = false;
    bool onlyChanges_ = false;
    bool partial_ = false;
    bool forceDraw_ = true;
    uint64_t drawnRevision_ = 0;
    uint64_t framesDrawn_ = 0, partialFrames_ = 0, pixelsDrawn_ = 0;
    bool captureNext_ = false;
    bool captureThis_ = false;
    bool inFrame_ = false;
    bool dropDraws_ = false;  // the current clip is empty or the target is unusable
    Color4B clear_;

    std::vector<TargetLevel> targets_;
    // The batch being collected (render targets) or drawn (the window).
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;  // not owned
    int batchBlend_ = 0;                   // the SDL_BlendMode the batch is drawn with

    // The window frame being kept: its vertices (in pixels), indices, calls,
    // their clips and their keys; the keys of the last drawn frame.
    std::vector<SDL_Vertex> frameVertices_;
    std::vector<int> frameIndices_;
    std::vector<Item> items_;
    std::vector<PixelRect> frameClips_;
    std::vector<DrawKey> keys_, drawnKeys_;
    FrameChange change_;
    std::vector<PixelRect> rects_;
    std::vector<SDL_Rect> presentRects_;
    // The clip SDL has now, as an index into frameClips_; unknown after a
    // change of target.
    static constexpr int UNKNOWN_CLIP = -2;
    int sdlClip_ = UNKNOWN_CLIP;
    int drawnW_ = 0, drawnH_ = 0;  // output size of the last drawn frame

    // Software back end: a scratch picture the changed rectangles are made
    // in, and the picture of the first `cachedItems_` calls (keys in
    // `cacheKeys_`). Both are targets of the window's size.
    SDL_Texture* scratch_ = nullptr;  // owned
    SDL_Texture* prefix_ = nullptr;   // owned
    int surfaceW_ = 0, surfaceH_ = 0;
    std::vector<DrawKey> cacheKeys_;
    size_t cachedItems_ = 0;
    // Calls at the start that stayed the same, over the last drawn frames.
    static constexpr size_t PREFIX_HISTORY = 8;
    size_t prefixHistory_[PREFIX_HISTORY] = {};
    size_t prefixFrames_ = 0;

    bool copiesOn_ = false;
    std::unordered_map<CopyKey, ScaledCopy, CopyKeyHash> copies_;
    std::vector<CopyKey> frameCopies_;  // the copies the kept calls show
    size_t copyBytes_ = 0;
    uint64_t recordedFrames_ = 0;
    int twins_ = 0;  // alpha twins made and not yet let go

    int quads_ = 0, drawCalls_ = 0;
    int lastQuads_ = 0, lastDrawCalls_ = 0;
    FrameKind lastKind_ = FrameKind::Skipped;
    std::vector<PixelRect> lastRects_;

    std::vector<uint8_t> captured_;
    int capturedW_ = 0, capturedH_ = 0;
};

}  // namespace eng
