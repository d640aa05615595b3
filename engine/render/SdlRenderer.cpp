/*
 * Draws triangles through SDL_Renderer, on a GPU or on SDL's software back end. Calls aimed at the
 * window are converted to pixels and recorded with a bounding box and a hash, and endFrame hands
 * them on together; calls inside a render target are batched and sent to SDL when the texture,
 * blend mode, clip or target changes. A stack of levels holds each target's mapping and clips, so
 * begin/end and push/pop calls must nest. A map of SDL textures records which renderer owns which,
 * and draws with a foreign texture are dropped.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowFit.h"
#include "engine/render/SdlRendererParts.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/render/Texture.h"

namespace eng {

using namespace sdlparts;

namespace {

// Given to Texture::createWithHandle as the way to free a handle. One that is no longer in the map
// is left alone, so a texture its renderer has already destroyed is not destroyed twice. The twin
// is freed along with it.
void destroyHandle(void* native) {
    auto* tex = static_cast<SDL_Texture*>(native);
    auto it = handles().find(tex);
    if (it == handles().end()) return;
    if (it->second.twin) SDL_DestroyTexture(it->second.twin);
    handles().erase(it);
    SDL_DestroyTexture(tex);
}

SDL_BlendMode sdlBlend(BlendMode m) {
    return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Looks at the fourth byte of each pixel: a 2 x 1 picture has n = 8, and bytes 3 and 7 are read.
// Without pixels the contents are unknown, so the answer is false.
bool allOpaque(const uint8_t* rgba, int w, int h) {
    if (!rgba) return false;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    for (size_t i = 3; i < n; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// True for indexed quads, each of its 4 vertices (in turn) and 6 indices
// that name only them: the shape particles and nine-slice frames take.
bool isQuadList(const int* indices, int indexCount, int vertexCount) {
    // Asks for two quads or more; a lone quad takes the single-sprite path in drawTriangles. Three
    // quads, for example, are 12 vertices and must come with 18 indices.
    if (!indices || vertexCount < 8 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6)
        return false;
    for (int i = 0; i < indexCount; ++i) {
        // Index 13 belongs to quad 13 / 6 = 2, whose vertices start at 8, so it may name 8 to 11.
        // recordQuadList relies on this when it cuts quads apart.
        const int first = i / 6 * 4;
        if (indices[i] < first || indices[i] > first + 3) return false;
    }
    return true;
}

// Gives the index SDL_CreateRenderer takes, or -1, with which SDL picks a driver by the flags
// itself.
int softwareDriverIndex() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

}  // namespace

// Tries the accelerated renderer unless software was asked for, and falls back to the software one
// if that fails. The result is null when neither can be made.
std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Window* window, bool software) {
    ENG_ASSERT(window, "SdlRenderer needs a window");
    SDL_Renderer* r = nullptr;
    bool isSoftware = software;
    if (!software) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!r) logInfo("Renderer: no accelerated renderer (%s), using the software one", SDL_GetError());
    }
    if (!r) {
        // The window's own surface, never one that SDL shows through an
        // OpenGL texture: that would bring the cost of OpenGL back.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, softwareDriverIndex(),
                               SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        isSoftware = true;
    }
    if (!r) {
        logError("Renderer: SDL could not make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    // From here the object owns the SDL renderer and destroys it in its destructor.
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(window, r, isSoftware));
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) out->backendName_ = info.name;
    // A test of the prefix, so "opengl" and "opengles2" both pass. Other back ends leave the two
    // driver strings empty.
    if (!isSoftware && out->backendName_.rfind("opengl", 0) == 0) {
        // The renderer's context is current now; what the driver calls
        // itself tells a GPU from a software rasteriser.
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int GL_VENDOR = 0x1F00, GL_RENDERER = 0x1F01;
        // Found at run time, so nothing here has to link against OpenGL. A missing function or a
        // null string leaves the field empty.
        if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
            const unsigned char* vendor = getString(GL_VENDOR);
            const unsigned char* renderer = getString(GL_RENDERER);
            if (vendor) out->glVendor_ = reinterpret_cast<const char*>(vendor);
            if (renderer) out->glRenderer_ = reinterpret_cast<const char*>(renderer);
        }
    }
    return out;
}

// Scaled copies start switched on just for the software back end. The index reserves follow from
// the vertex ones at six indices to four vertices: 4096 vertices are 1024 quads and 6144 indices.
SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool software)
    : window_(window), renderer_(renderer), software_(software), copiesOn_(software) {
    targets_.reserve(4);
    batchVertices_.reserve(4096);
    batchIndices_.reserve(6144);
    frameVertices_.reserve(8192);
    frameIndices_.reserve(12288);
    items_.reserve(512);
    keys_.reserve(512);
    drawnKeys_.reserve(512);
}

// Textures go before the renderer, because SDL_DestroyRenderer frees those still left and the
// pointers in the map would dangle. Textures of other renderers stay in the map untouched.
SdlRenderer::~SdlRenderer() {
    releaseSurfaces();
    releaseScaledCopies();
    auto& map = handles();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.owner == this) {
            // The Texture object may outlive this renderer; it must drop its handle before the SDL
            // texture behind it is gone.
            it->second.texture->forgetHandle();
            if (it->second.twin) SDL_DestroyTexture(it->second.twin);
            SDL_DestroyTexture(it->first);
            // erase returns the next entry, as the erased iterator can no longer be advanced.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    SDL_DestroyRenderer(renderer_);
}

// A failure reads as 0 x 0, which the rest of the class takes as nowhere to draw.
void SdlRenderer::outputSize(int& w, int& h) const {
    w = h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
}

// Pixels in the last frame's rectangles. A frame skipped for lack of changes gives 0, since
// beginFrame empties the list then.
long long SdlRenderer::lastFrameArea() const {
    long long a = 0;
    for (const PixelRect& r : lastRects_) a += r.area();
    return a;
}

PixelBox SdlRenderer::pictureBox() const {
    int w = 0, h = 0;
    outputSize(w, h);
    return windowfit::letterbox(w, h, Engine::instance().designSize());
}

SdlRenderer::Mapping SdlRenderer::windowMapping() const {
    // The design's proportions, centred: a window of another shape (a wide
    // fullscreen, a resize under way) shows bars, never oval gems. The
    // picture's offset is folded into the mapping, so every pixel the frame
    // works with is the window's.
    Mapping m;
    outputSize(m.pixelW, m.pixelH);
    const PixelBox box = pictureBox();
    const Size design = Engine::instance().designSize();
    // An empty design or box falls back to a scale of 1, so the divisions below never divide by
    // zero.
    m.sx = design.width > 0.f && box.w > 0 ? static_cast<float>(box.w) / design.width : 1.f;
    m.sy = design.height > 0.f && box.h > 0 ? static_cast<float>(box.h) / design.height : 1.f;
    // Pixel x is (x - ox) * sx. With a design 500 wide and a box 1000 wide at x 100, sx is 2 and
    // ox is -50, so design x 0 lands on (0 + 50) * 2 = 100.
    m.ox = -static_cast<float>(box.x) / m.sx;
    // Design y grows upwards and pixel y downwards, hence pixel y is (top - y) * sy. The design's
    // upper edge, y = height, lands on box.y.
    m.top = design.height + static_cast<float>(box.y) / m.sy;
    return m;
}

// False for null, for a texture without a handle and for one another renderer made. The optional
// outputs are written on success alone, so callers set their defaults first.
bool SdlRenderer::ownsHandle(const Texture* texture, bool* opaque, uint64_t* serial) const {
    if (!texture || !texture->nativeHandle()) return false;
    auto it = handles().find(static_cast<SDL_Texture*>(texture->nativeHandle()));
    if (it == handles().end() || it->second.owner != this) return false;
    if (opaque) *opaque = it->second.opaque;
    if (serial) *serial = it->second.serial;
    return true;
}

// `rgba` holds w * h * 4 bytes, rows from the first down, or is null to make a texture without
// uploading anything. Null pixels count as not opaque, so such a texture keeps its alpha channel.
Texture* SdlRenderer::createTexture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) {
        logError("Renderer: refusing a %d x %d texture", w, h);
        return nullptr;
    }
    const bool opaque = allOpaque(rgba, w, h);
    // The software renderer keeps an opaque picture in three bytes a pixel
    // instead of four: it draws it from scaled copies anyway, and a
    // background is most of the memory a screen takes.
    const bool packed = software_ && opaque;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, packed ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        logError("Renderer: no %d x %d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    bool uploaded = true;
    if (rgba && packed) {
        // A row at a time, so no second whole picture is ever held.
        std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
        // Stops at the first row that fails, so one error is logged rather than one for each row
        // left.
        for (int y = 0; y < h && uploaded; ++y) {
            const uint8_t* from = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                // Three of the four source bytes are kept: pixel 2 is read from bytes 8 to 10 and
                // written to 6 to 8. The alpha dropped is known to be 255.
                row[static_cast<size_t>(x) * 3] = from[x * 4];
                row[static_cast<size_t>(x) * 3 + 1] = from[x * 4 + 1];
                row[static_cast<size_t>(x) * 3 + 2] = from[x * 4 + 2];
            }
            const SDL_Rect line{0, y, w, 1};
            uploaded = SDL_UpdateTexture(tex, &line, row.data(), w * 3) == 0;
        }
    } else if (rgba) {
        uploaded = SDL_UpdateTexture(tex, nullptr, rgba, w * 4) == 0;
    }
    if (!uploaded) logError("Renderer: texture upload failed: %s", SDL_GetError());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Sprites are rotated and scaled all the time: filter them.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture* t = Texture::createWithHandle(tex, w, h, false, &destroyHandle);
    // The serial stands for the picture in the hash of a draw, as SDL may give a new texture the
    // address of a freed one.
    handles()[tex] = HandleEntry{this, t, opaque, packed, nextSerial()};
    return t;
}

Texture* SdlRenderer::createRenderTarget(int w, int h) {
    if (w <= 0 || h <= 0) {
        logError("Renderer: refusing a %d x %d render target", w, h);
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) {
        logError("Renderer: no %d x %d render target: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // A target is made at output resolution and shown about one to one:
    // filtering would only blur it.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    Texture* t = Texture::createWithHandle(tex, w, h, true, &destroyHandle);
    // Not marked opaque: a target is cleared to transparent before it is drawn into, so showing it
    // has to blend.
    handles()[tex] = HandleEntry{this, t, false, false, nextSerial()};
    return t;
}

// Starts recording, or leaves inFrame_ false when there is nothing to do. Drawing, clip and target
// calls check that flag and return at once, so callers need not know that a frame was skipped.
void SdlRenderer::beginFrame(const Color4B& clear) {
    ENG_ASSERT(!inFrame_, "beginFrame called twice without endFrame");
    if (skipped_) return;
    const bool mustDraw = forceDraw_ || captureNext_;
    // Skipping needs an unchanged revision and no running action. A forced frame or a pending
    // capture draws regardless.
    if (onlyChanges_ && !mustDraw && Engine::revision() == drawnRevision_ &&
        Engine::instance().actionManager().totalRunningActions() == 0) {
        lastKind_ = FrameKind::Skipped;
        lastRects_.clear();
        return;
    }
    drawnRevision_ = Engine::revision();
    inFrame_ = true;
    ++recordedFrames_;
    // The request moves to this frame and is cleared, so the next one is free to be skipped again.
    captureThis_ = captureNext_;
    captureNext_ = false;
    clear_ = clear;
    targets_.clear();
    TargetLevel window;
    window.map = windowMapping();
    // The window stays at the bottom of the stack for the whole frame. A stack of size 1 is how
    // the other methods know that drawing goes to the window.
    targets_.push_back(window);
    SDL_SetRenderTarget(renderer_, nullptr);
    quads_ = drawCalls_ = 0;
    dropDraws_ = window.map.pixelW <= 0 || window.map.pixelH <= 0;
    batchTexture_ = nullptr;
    batchVertices_.clear();
    batchIndices_.clear();
    frameVertices_.clear();
    frameIndices_.clear();
    items_.clear();
    frameClips_.clear();
    frameCopies_.clear();
    keys_.clear();
    applyClip();  // the window's: the picture's box
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;  // a skipped frame
    // Sends what a render target left open still holds, before the stack is cut back.
    flush();
    if (targets_.size() != 1 || !targets_.back().clips.empty()) {
        logError("Renderer: frame ended with %zu render targets and %zu clips still open",
                 targets_.size() - 1, targets_.empty() ? size_t(0) : targets_.back().clips.size());
        // Begin/end or push/pop calls did not match. Keeping just the window's level lets the
        // frame finish.
        targets_.resize(1);
        targets_.back().clips.clear();
        targets_.back().pixelClip = -1;
    }
    finishWindowFrame();
    // Trimming follows the finished frame, so copies are not freed while its recorded calls may
    // still refer to them.
    if (!copies_.empty()) trimScaledCopies();
    if (twins_ > 0) trimAlphaTwins();
    inFrame_ = false;
}

// ---- recording -----------------------------------------------------------------

void SdlRenderer::flush() {
    // Only render-target draws fill the batch; with the window as target it is empty and this
    // returns at once.
    if (batchIndices_.empty()) return;
    const auto mode = static_cast<SDL_BlendMode>(batchBlend_);
    // SDL takes the blend mode from the texture, or from the renderer when there is none, so it
    // has to be set in the matching place.
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                           static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                           static_cast<int>(batchIndices_.size())) != 0)
        logError("Renderer: SDL_RenderGeometry failed: %s", SDL_GetError());
    // Emptied after a failure too, so a batch that SDL rejects is not sent again with the next
    // one.
    batchVertices_.clear();
    batchIndices_.clear();
}

// Completes one window call whose vertices and indices are already the last ones in the frame
// lists, from firstVertex and firstIndex on. An item and its key are added together, so both lists
// share their indices.
void SdlRenderer::recordItem(SDL_Texture* tex, int mode, uint64_t serial, size_t firstVertex,
                             size_t firstIndex, int copy) {
    const TargetLevel& level = targets_.back();
    float x0 = frameVertices_[firstVertex].position.x, x1 = x0;
    float y0 = frameVertices_[firstVertex].position.y, y1 = y0;
    for (size_t v = firstVertex + 1; v < frameVertices_.size(); ++v) {
        const SDL_FPoint& p = frameVertices_[v].position;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Every pixel the call can touch, with a pixel to spare for rounding;
    // clamped first, so a far-off vertex cannot overflow.
    const float limitW = static_cast<float>(level.map.pixelW), limitH = static_cast<float>(level.map.pixelH);
    // On a window 800 wide, x from 10.4 to 20.2 becomes 10 - 1 = 9 to 21 + 1 = 22. An x of a
    // billion is clamped to 801 before the conversion, which would be undefined for a value no int
    // can hold.
    const int ix0 = static_cast<int>(std::floor(std::clamp(x0, -1.f, limitW + 1.f))) - 1;
    const int iy0 = static_cast<int>(std::floor(std::clamp(y0, -1.f, limitH + 1.f))) - 1;
    const int ix1 = static_cast<int>(std::ceil(std::clamp(x1, -1.f, limitW + 1.f))) + 1;
    const int iy1 = static_cast<int>(std::ceil(std::clamp(y1, -1.f, limitH + 1.f))) + 1;
    PixelRect bounds = PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}.intersection(
        PixelRect{0, 0, level.map.pixelW, level.map.pixelH});
    if (level.pixelClip >= 0) bounds = bounds.intersection(frameClips_[static_cast<size_t>(level.pixelClip)]);
    // The lists can be cut back because this call's data is at their end; no item or key is left
    // behind for it.
    if (bounds.empty()) {
        // Nothing of it reaches the window.
        frameVertices_.resize(firstVertex);
        frameIndices_.resize(firstIndex);
        return;
    }
    // Covers what decides the call's pixels: picture, blend mode, clip, vertices, indices and
    // scaled copy. Anything new that affects drawing must be added here, or a changed call would
    // carry the same hash as before.
    Hasher hash;
    hash.add64(serial);
    hash.add(static_cast<uint32_t>(mode));
    if (level.pixelClip >= 0) {
        const PixelRect& c = frameClips_[static_cast<size_t>(level.pixelClip)];
        hash.add(static_cast<uint32_t>(c.x)), hash.add(static_cast<uint32_t>(c.y));
        hash.add(static_cast<uint32_t>(c.w)), hash.add(static_cast<uint32_t>(c.h));
    }
    hash.add(static_cast<uint32_t>(frameVertices_.size() - firstVertex));
    for (size_t v = firstVertex; v < frameVertices_.size(); ++v) {
        const SDL_Vertex& vx = frameVertices_[v];
        hash.addFloat(vx.position.x), hash.addFloat(vx.position.y);
        // Packs the colour into one word with red lowest: opaque red, 255, 0, 0, 255, gives
        // 0xff0000ff.
        hash.add(static_cast<uint32_t>(vx.color.r) | static_cast<uint32_t>(vx.color.g) << 8 |
                 static_cast<uint32_t>(vx.color.b) << 16 | static_cast<uint32_t>(vx.color.a) << 24);
        hash.addFloat(vx.tex_coord.x), hash.addFloat(vx.tex_coord.y);
    }
    // Hashed relative to the call's first vertex, so the hash does not change when earlier calls
    // gain or lose vertices: index 104 with firstVertex 100 counts as 4.
    for (size_t i = firstIndex; i < frameIndices_.size(); ++i)
        hash.add(static_cast<uint32_t>(frameIndices_[i] - static_cast<int>(firstVertex)));
    if (copy >= 0) {
        // The part of the picture and the tint the copy is made with.
        const CopyKey& k = frameCopies_[static_cast<size_t>(copy)];
        for (int v : {k.sx, k.sy, k.sw, k.sh}) hash.add(static_cast<uint32_t>(v));
        hash.add(k.rgba);
    }
    items_.push_back(Item{tex, mode, level.pixelClip, static_cast<uint32_t>(firstIndex),
                          static_cast<uint32_t>(frameIndices_.size() - firstIndex), copy});
    keys_.push_back(DrawKey{hash.value(), bounds});
}

// Positions are in design units of the current target. Without indices, every three vertices in
// turn form a triangle. Lists of quads go to recordQuadList; the rest is converted here and then
// recorded for the window or left in the batch for a target.
void SdlRenderer::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
    if (!inFrame_) return;
    ENG_ASSERT(vertices || vertexCount == 0, "drawTriangles without vertices");
    ENG_ASSERT(indices ? indexCount % 3 == 0 : vertexCount % 3 == 0, "drawTriangles takes whole triangles");
    if (vertexCount <= 0 || (indices && indexCount <= 0)) return;
    // A texture of another renderer (or of the headless one) has nothing to
    // show here; drawing it untextured would paint a white box.
    bool opaque = !texture;
    uint64_t serial = 0;
    if (texture && !ownsHandle(texture, &opaque, &serial)) return;
    // Follows the argument checks, so a wrong call is caught even while an empty clip hides
    // everything.
    if (dropDraws_) return;

    SDL_Texture* tex = texture ? static_cast<SDL_Texture*>(texture->nativeHandle()) : nullptr;
    int mode = sdlBlend(blend);
    // One vertex below 255 is enough, since alpha is interpolated across the triangle. Untextured
    // calls count as opaque, so a solid box at full alpha is copied rather than blended.
    bool faded = false;
    for (int i = 0; i < vertexCount && !faded; ++i) faded = vertices[i].a != 255;
    // Nothing shows through an opaque picture drawn at full strength:
    // copying is the same picture, and far cheaper on the software back
    // end (a full-screen background costs a third).
    if (mode == SDL_BLENDMODE_BLEND && opaque && !faded) mode = SDL_BLENDMODE_NONE;
    const bool window = targets_.size() == 1;
    // SDL's software back end copies a picture kept without an alpha
    // channel into a picture with one (a render target) as fully opaque,
    // however faded: a picture fading inside a grid would fade to black.
    // It is drawn there from a copy with an alpha channel.
    if (software_ && !window && faded && tex && mode == SDL_BLENDMODE_BLEND) tex = alphaTwin(tex);
    // Recorded quad by quad, so each has its own bounds, hash and scaled copy instead of sharing
    // one large box with the others.
    if (window && copiesOn_ && texture && !texture->isRenderTarget() &&
        isQuadList(indices, indexCount, vertexCount)) {
        recordQuadList(texture, mode, serial, vertices, indices, vertexCount / 4);
        return;
    }
    // A batch has one texture and one blend mode. Sending the old one before either changes keeps
    // the drawing order.
    if (!window && (tex != batchTexture_ || mode != batchBlend_)) {
        flush();
        batchTexture_ = tex;
        batchBlend_ = mode;
    }
    std::vector<SDL_Vertex>& outV = window ? frameVertices_ : batchVertices_;
    std::vector<int>& outI = window ? frameIndices_ : batchIndices_;
    const Mapping& m = targets_.back().map;
    const size_t firstVertex = outV.size(), firstIndex = outI.size();
    // Indices arrive relative to this call's vertices and are shifted to where those land in the
    // shared list: with 40 vertices already there, index 2 becomes 42.
    const int base = static_cast<int>(firstVertex);
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex out;
        out.position.x = (v.x - m.ox) * m.sx;
        out.position.y = (m.top - v.y) * m.sy;
        out.color = SDL_Color{v.r, v.g, v.b, v.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        outV.push_back(out);
    }
    if (indices) {
        for (int i = 0; i < indexCount; ++i) {
            ENG_ASSERT(indices[i] >= 0 && indices[i] < vertexCount, "drawTriangles index out of range");
            outI.push_back(base + indices[i]);
        }
        // An estimate for statistics in whole quads: 12 indices add 2, a lone triangle adds 3 / 6
        // = 0.
        quads_ += indexCount / 6;
    } else {
        for (int i = 0; i < vertexCount; ++i) outI.push_back(base + i);
        quads_ += vertexCount / 6;
    }
    // A scaled copy is drawn one to one instead (its whole picture).
    int copy = -1;
    // The single sprite: four vertices and six indices, which isQuadList turns down as too few.
    if (window && copiesOn_ && texture && !texture->isRenderTarget() && indices && vertexCount == 4 &&
        indexCount == 6)
        copy = recordScaledCopy(texture, mode, firstVertex);
    // Runs before recordItem, so the bounds and the hash are taken from the vertices as they stand
    // after it. The size passed is that of the picture really drawn from: the scaled copy's if
    // there is one, 0 x 0 without a texture.
    if (software_) {
        int texW = 0, texH = 0;
        if (copy >= 0) {
            texW = frameCopies_[static_cast<size_t>(copy)].w;
            texH = frameCopies_[static_cast<size_t>(copy)].h;
        } else if (texture) {
            texW = texture->width();
            texH = texture->height();
        }
        swquads::prepare(outV, outI, firstVertex, firstIndex, texW, texH, mode);
    }
    // Render-target draws stop short of this and wait in the batch for flush.
    if (window) recordItem(tex, mode, serial, firstVertex, firstIndex, copy);
}

// Expects indices that passed isQuadList and a texture this renderer owns. Quads out of reach are
// dropped before they enter the frame lists.
void SdlRenderer::recordQuadList(Texture* texture, int mode, uint64_t serial, const Vertex* vertices,
                                 const int* indices, int quadCount) {
    const TargetLevel& level = targets_.back();
    const Mapping& m = level.map;
    // What a quad can reach: the clip in force (on the window it lies
    // inside the picture's box), with a pixel to spare for rounding.
    PixelRect reach{0, 0, m.pixelW, m.pixelH};
    if (level.pixelClip >= 0) reach = reach.intersection(frameClips_[static_cast<size_t>(level.pixelClip)]);
    // A clip from x 100 to 150 gives limits of 99 and 151: a quad ending at 98.5 is skipped, one
    // ending at 99.5 is kept.
    const float rx0 = static_cast<float>(reach.x - 1), ry0 = static_cast<float>(reach.y - 1);
    const float rx1 = static_cast<float>(reach.right() + 1), ry1 = static_cast<float>(reach.bottom() + 1);
    auto* tex = static_cast<SDL_Texture*>(texture->nativeHandle());
    // Counts the quads handed in, including those skipped below.
    quads_ += quadCount;
    for (int q = 0; q < quadCount; ++q) {
        SDL_Vertex quad[4];
        float x0 = 0.f, x1 = 0.f, y0 = 0.f, y1 = 0.f;
        for (int k = 0; k < 4; ++k) {
            const Vertex& v = vertices[q * 4 + k];
            SDL_Vertex& out = quad[k];
            out.position.x = (v.x - m.ox) * m.sx;
            out.position.y = (m.top - v.y) * m.sy;
            out.color = SDL_Color{v.r, v.g, v.b, v.a};
            out.tex_coord.x = v.u;
            out.tex_coord.y = v.v;
            // The first vertex starts the box; the zeros above are not corners and would stretch
            // it to the origin.
            if (k == 0 || out.position.x < x0) x0 = out.position.x;
            if (k == 0 || out.position.x > x1) x1 = out.position.x;
            if (k == 0 || out.position.y < y0) y0 = out.position.y;
            if (k == 0 || out.position.y > y1) y1 = out.position.y;
        }
        // Most of an emitter's particles may lie outside its clip (the
        // experience bar's stars are spread along the whole bar): those cost
        // nothing further.
        if (x1 < rx0 || x0 > rx1 || y1 < ry0 || y0 > ry1 || x1 <= x0 || y1 <= y0) continue;
        const size_t firstVertex = frameVertices_.size(), firstIndex = frameIndices_.size();
        const int base = static_cast<int>(firstVertex);
        frameVertices_.insert(frameVertices_.end(), quad, quad + 4);
        // Takes the index back to 0..3 within its quad, then on to the vertices just added: for
        // quad 2, index 9 becomes 9 - 8 = 1, plus base. Skipped quads therefore leave no gaps.
        for (int i = 0; i < 6; ++i) frameIndices_.push_back(base + indices[q * 6 + i] - q * 4);
        const int copy = recordScaledCopy(texture, mode, firstVertex, true);
        // Fetched afresh for each quad, as a pointer into the vector would not survive its growth.
        const CopyKey* key = copy >= 0 ? &frameCopies_[static_cast<size_t>(copy)] : nullptr;
        swquads::prepare(frameVertices_, frameIndices_, firstVertex, firstIndex,
                         key ? key->w : texture->width(), key ? key->h : texture->height(), mode);
        recordItem(tex, mode, serial, firstVertex, firstIndex, copy);
    }
}

// Returns a copy of a packed picture that has an alpha channel, made on first use and kept in the
// handle's entry. A picture that is not packed has alpha already and is returned as it is.
SDL_Texture* SdlRenderer::alphaTwin(SDL_Texture* tex) {
    auto it = handles().find(tex);
    if (it == handles().end() || !it->second.packed) return tex;
    HandleEntry& entry = it->second;
    // Marked on each use, not just when the twin is made, as trimAlphaTwins measures idle time
    // from here.
    entry.twinFrame = recordedFrames_;
    if (entry.twin) return entry.twin;
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    SDL_Texture* twin =
        drawnCopy(tex, nullptr, SDL_PIXELFORMAT_ARGB8888, w, h, 0xffffffffu, "copy with alpha of a picture");
    if (!twin) return tex;  // it fades darker
    // The render target's clip, which the change of target dropped.
    applyClip();
    SDL_SetTextureBlendMode(twin, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(twin, SDL_ScaleModeLinear);
    entry.twin = twin;
    // Counted so that endFrame can skip the walk over the handles while there are no twins.
    ++twins_;
    return twin;
}

// Frees twins unused for more than COPY_IDLE_FRAMES recorded frames; one used in this frame has a
// difference of 0. Skipped frames do not age them. alphaTwin makes a new one if the picture fades
// again.
void SdlRenderer::trimAlphaTwins() {
    for (auto& [tex, entry] : handles()) {
        if (entry.owner != this || !entry.twin || recordedFrames_ - entry.twinFrame <= COPY_IDLE_FRAMES)
            continue;
        SDL_DestroyTexture(entry.twin);
        entry.twin = nullptr;
        --twins_;
    }
}

// Works out the clip of the current level afresh, and with it dropDraws_. It must run after each
// change of clip or target, because both values belong to the level on top.
void SdlRenderer::applyClip() {
    TargetLevel& level = targets_.back();
    dropDraws_ = level.map.pixelW <= 0 || level.map.pixelH <= 0;
    const bool window = targets_.size() == 1;
    level.pixelClip = -1;
    // Kept with the calls it holds and set on SDL when they are drawn; one
    // entry per rectangle, so that calls under the same clip batch.
    auto keepClip = [&](const PixelRect& pr) {
        // Items keep an index, not a pointer, as the vector may move when it grows. Entries are
        // only added during a frame, so the indices stay valid until the next beginFrame.
        auto same = std::find(frameClips_.begin(), frameClips_.end(), pr);
        if (same == frameClips_.end()) same = frameClips_.insert(frameClips_.end(), pr);
        level.pixelClip = static_cast<int>(same - frameClips_.begin());
    };
    // On the window nothing is drawn in the bars beside the picture (a layer
    // waiting to slide in from the side would show there).
    const PixelBox box = window ? pictureBox() : PixelBox{};
    // With no clip pushed, the window is still limited to the picture's box, while a render target
    // is open to its edges.
    if (level.clips.empty() || dropDraws_) {
        if (!window)
            SDL_RenderSetClipRect(renderer_, nullptr);
        else if (!dropDraws_)
            keepClip(PixelRect{box.x, box.y, box.w, box.h});
        return;
    }
    const Rect& c = level.clips.back();
    const Mapping& m = level.map;
    // Edges are rounded, not sizes, so that clips which touch still touch in pixels: at a scale of
    // 1, one from 10.4 to 20.6 covers 10 to 21, and its neighbour from 20.6 starts at 21. maxY
    // gives the upper edge, as y is flipped.
    int x0 = static_cast<int>(std::lround((c.minX() - m.ox) * m.sx));
    int x1 = static_cast<int>(std::lround((c.maxX() - m.ox) * m.sx));
    int y0 = static_cast<int>(std::lround((m.top - c.maxY()) * m.sy));
    int y1 = static_cast<int>(std::lround((m.top - c.minY()) * m.sy));
    // A clip wholly inside a bar ends up with x1 below x0 or y1 below y0; the test for an empty
    // rectangle below catches that.
    if (window) {
        x0 = std::max(x0, box.x);
        y0 = std::max(y0, box.y);
        x1 = std::min(x1, box.x + box.w);
        y1 = std::min(y1, box.y + box.h);
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    // SDL reads an empty clip rectangle as "no clipping": an empty
    // intersection must draw nothing rather than everything.
    if (c.size.width <= 0.f || c.size.height <= 0.f || r.w <= 0 || r.h <= 0) {
        // Holds until the next applyClip, so popping the empty clip brings drawing back.
        dropDraws_ = true;
        return;
    }
    if (window) {
        keepClip(PixelRect{r.x, r.y, r.w, r.h});
        return;
    }
    // Set on SDL straight away, because a target's batches are sent while it is current. Callers
    // have flushed the draws made under the previous clip.
    SDL_RenderSetClipRect(renderer_, &r);
}

// The clip is stored in design units, already cut to the one around it, so a nested clip can
// narrow the area but not widen it.
void SdlRenderer::pushClip(const Rect& designRect) {
    if (!inFrame_) return;
    // Batched draws belong to the old clip and must reach SDL before it changes.
    flush();
    TargetLevel& level = targets_.back();
    Rect r = designRect;
    if (!level.clips.empty()) r = level.clips.back().intersection(designRect);
    // An intersection with a negative size becomes an empty one, which is still pushed so that the
    // matching popClip has something to remove.
    if (r.size.width < 0.f || r.size.height < 0.f) r.size = Size();
    level.clips.push_back(r);
    applyClip();
}

// Gives the clip as pushed and intersected, in design units of the current target. False, with
// `out` untouched, outside a frame or when that target has no clip pushed; the picture's box does
// not count as one.
bool SdlRenderer::clipArea(Rect& out) const {
    if (!inFrame_ || targets_.empty() || targets_.back().clips.empty()) return false;
    out = targets_.back().clips.back();
    return true;
}

void SdlRenderer::popClip() {
    if (!inFrame_) return;
    TargetLevel& level = targets_.back();
    ENG_ASSERT(!level.clips.empty(), "popClip without pushClip");
    // Sent while the clip being removed still applies.
    flush();
    level.clips.pop_back();
    applyClip();
}

// Redirects drawing into `target`, with designArea stretched over its whole surface. Targets may
// nest, and each begin needs its endRenderTarget.
void SdlRenderer::beginRenderTarget(Texture* target, const Rect& designArea) {
    if (!inFrame_) return;
    ENG_ASSERT(target && target->isRenderTarget(), "beginRenderTarget needs a render-target texture");
    // Pending draws are in the pixels of the outer target and must be sent before SDL is switched
    // away from it.
    flush();
    TargetLevel level;
    if (ownsHandle(target) && designArea.size.width > 0.f && designArea.size.height > 0.f) {
        level.texture = static_cast<SDL_Texture*>(target->nativeHandle());
        level.map.pixelW = target->width();
        level.map.pixelH = target->height();
        // A target 200 pixels wide for 100 design units gets 2 pixels a unit. With ox and top
        // taken from the area, its upper left corner falls on pixel 0, 0.
        level.map.sx = static_cast<float>(target->width()) / designArea.size.width;
        level.map.sy = static_cast<float>(target->height()) / designArea.size.height;
        level.map.ox = designArea.minX();
        level.map.top = designArea.maxY();
        // Its contents are new: a call that shows it is a new call.
        handles()[level.texture].serial = nextSerial();
    } else {
        // Draws inside go nowhere (pixelW 0), but the begin/end pairs stay balanced.
        level.texture = targets_.back().texture;
    }
    targets_.push_back(level);
    if (level.map.pixelW > 0) {
        SDL_SetRenderTarget(renderer_, level.texture);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Cleared to fully transparent, so the parts left undrawn let the background through when
        // the target is shown.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    // The new level has no clips yet, so the outer clip does not reach into the target;
    // endRenderTarget puts it back.
    applyClip();
}

void SdlRenderer::endRenderTarget() {
    if (!inFrame_) return;
    ENG_ASSERT(targets_.size() > 1, "endRenderTarget without beginRenderTarget");
    // Must come before the pop: the batch is in this target's pixels and SDL still points at it.
    flush();
    targets_.pop_back();
    // The level below may be another target or the window, for which a null texture sends SDL back
    // to its default output.
    SDL_SetRenderTarget(renderer_, targets_.back().texture);
    applyClip();
}

// A captured frame, if one is held, goes before a fresh read of the output.
bool SdlRenderer::framePixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!captured_.empty()) {
        rgba = captured_;
        w = capturedW_;
        h = capturedH_;
        return true;
    }
    return outputPixels(rgba, w, h);
}

// Reads the window's output as RGBA bytes, four to a pixel with no padding: 800 x 600 takes
// 1,920,000. False when the output has no size or SDL cannot read it.
bool SdlRenderer::outputPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (inFrame_) flush();
    outputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    // SDL_RenderReadPixels reads the current target, so the window is selected for the read and
    // the target restored afterwards, even if the read fails.
    if (current) SDL_SetRenderTarget(renderer_, nullptr);
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    if (current) SDL_SetRenderTarget(renderer_, current);
    if (!ok) logError("Renderer: could not read the frame back: %s", SDL_GetError());
    return ok;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!framePixels(pixels, w, h)) return false;
    // The surface borrows the bytes of `pixels` and does not copy them, so the vector has to
    // outlive it. SDL_FreeSurface leaves the bytes alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("Renderer: screenshot surface failed: %s", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (ok)
        logInfo("Renderer: screenshot %d x %d written to %s", w, h, path.c_str());
    else
        logError("Renderer: could not write the screenshot %s: %s", path.c_str(), SDL_GetError());
    return ok;
}

}  // namespace eng
