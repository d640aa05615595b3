#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlRendererParts.h"
#include "engine/render/Texture.h"

namespace eng {

using namespace sdlparts;

namespace {

// std::lround for the sizes and places of a picture on the window (finite,
// far inside int), without a call into libm for each quad.
int roundToInt(float f) { return static_cast<int>(f >= 0.f ? f + 0.5f : f - 0.5f); }

}  // namespace

size_t SdlRenderer::CopyKeyHash::operator()(const CopyKey& k) const {
    Hasher h;
    h.add64(k.serial);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h.add(static_cast<uint32_t>(v));
    h.add(k.rgba);
    h.add(k.opaque ? 1u : 0u);
    return static_cast<size_t>(h.value());
}

int SdlRenderer::recordScaledCopy(Texture* texture, int mode, size_t firstVertex, bool tintAtDraw) {
    SDL_Vertex* v = &frameVertices_[firstVertex];
    const SDL_Color c = v[0].color;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        if (!sameColor(v[k].color, c)) return -1;
        x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
    }
    // An upright rectangle, the picture laid on it the right way round:
    // each corner once, u growing to the right and v downwards.
    constexpr float EPS = 1e-3f;
    float uL = -1.f, uR = -1.f, vT = -1.f, vB = -1.f;
    int corners = 0;
    for (int k = 0; k < 4; ++k) {
        const bool left = std::fabs(v[k].position.x - x0) < EPS,
                   right = std::fabs(v[k].position.x - x1) < EPS;
        const bool top = std::fabs(v[k].position.y - y0) < EPS,
                   bottom = std::fabs(v[k].position.y - y1) < EPS;
        if (left == right || top == bottom) return -1;
        corners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
        float& u = left ? uL : uR;
        float& w = top ? vT : vB;
        if (u < 0.f) u = v[k].tex_coord.x;
        if (w < 0.f) w = v[k].tex_coord.y;
        if (std::fabs(u - v[k].tex_coord.x) > 1e-6f || std::fabs(w - v[k].tex_coord.y) > 1e-6f) return -1;
    }
    if (corners != 15 || uL >= uR || vT >= vB) return -1;
    // Whole texels of the picture, whole pixels of the window.
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    const float fx[4] = {uL * tw, vT * th, uR * tw, vB * th};
    int src[4];
    for (int k = 0; k < 4; ++k) {
        src[k] = roundToInt(fx[k]);
        if (std::fabs(fx[k] - static_cast<float>(src[k])) > 1e-2f) return -1;
    }
    const int dx0 = roundToInt(x0), dx1 = roundToInt(x1);
    const int dy0 = roundToInt(y0), dy1 = roundToInt(y1);
    const int w = dx1 - dx0, h = dy1 - dy0, sw = src[2] - src[0], sh = src[3] - src[1];
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return -1;
    const TargetLevel& level = targets_.back();
    const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    // Already one to one (a tint at draw costs SDL little then), or so large
    // that a copy would cost more than it saves.
    if ((w == sw && h == sh && (white || tintAtDraw)) ||
        static_cast<long long>(w) * h > 2ll * level.map.pixelW * level.map.pixelH)
        return -1;
    if (!PixelRect{dx0, dy0, w, h}.intersects(PixelRect{0, 0, level.map.pixelW, level.map.pixelH})) return -1;

    const CopyKey key{handles()[static_cast<SDL_Texture*>(texture->nativeHandle())].serial,
                      src[0],
                      src[1],
                      sw,
                      sh,
                      w,
                      h,
                      tintAtDraw ? 0xffffffffu
                                 : static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
                                       static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24,
                      mode == SDL_BLENDMODE_NONE};
    // A copy stays while the picture is on screen, drawn this frame or not
    // (under the kept first calls, out of the changed rectangles): letting
    // it go would only make it again when the picture is next redrawn.
    auto kept = copies_.find(key);
    if (kept != copies_.end()) kept->second.lastFrame = recordedFrames_;
    frameCopies_.push_back(key);
    const float px0 = static_cast<float>(dx0), px1 = static_cast<float>(dx1);
    const float py0 = static_cast<float>(dy0), py1 = static_cast<float>(dy1);
    for (int k = 0; k < 4; ++k) {
        const bool left = std::fabs(v[k].position.x - x0) < EPS, top = std::fabs(v[k].position.y - y0) < EPS;
        v[k].position.x = left ? px0 : px1;
        v[k].position.y = top ? py0 : py1;
        v[k].tex_coord.x = left ? 0.f : 1.f;
        v[k].tex_coord.y = top ? 0.f : 1.f;
        if (!tintAtDraw) v[k].color = SDL_Color{255, 255, 255, 255};
    }
    return static_cast<int>(frameCopies_.size() - 1);
}

SDL_Texture* SdlRenderer::copyFor(const Item& item) {
    const CopyKey& key = frameCopies_[static_cast<size_t>(item.copy)];
    auto found = copies_.find(key);
    if (found != copies_.end()) {
        found->second.lastFrame = recordedFrames_;
        return found->second.texture;
    }
    SDL_Texture* source = item.texture;
    // An opaque picture is kept in the window's own format, so that drawing
    // it is a plain copy of rows.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (key.opaque) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface) format = surface->format->format;
    }
    // SDL scales (and tints) the picture once, here, instead of in every
    // frame that shows it.
    const SDL_Rect from{key.sx, key.sy, key.sw, key.sh};
    SDL_Texture* t = drawnCopy(source, &from, format, key.w, key.h, key.rgba, "scaled copy");
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    const ScaledCopy copy{t, static_cast<size_t>(key.w) * static_cast<size_t>(key.h) * 4, recordedFrames_};
    copyBytes_ += copy.bytes;
    copies_.emplace(key, copy);
    return t;
}

SDL_Texture* SdlRenderer::drawnCopy(SDL_Texture* source, const SDL_Rect* from, uint32_t format, int w, int h,
                                    uint32_t rgba, const char* what) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        logError("Renderer: no %d x %d %s: %s", w, h, what, SDL_GetError());
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, static_cast<Uint8>(rgba), static_cast<Uint8>(rgba >> 8),
                           static_cast<Uint8>(rgba >> 16));
    SDL_SetTextureAlphaMod(source, static_cast<Uint8>(rgba >> 24));
    const int drawn = SDL_RenderCopy(renderer_, source, from, nullptr);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    sdlClip_ = UNKNOWN_CLIP;  // SDL has a clip of its own for each target
    if (drawn != 0) {
        logError("Renderer: a %s could not be drawn: %s", what, SDL_GetError());
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

void SdlRenderer::trimScaledCopies() {
    // Copies the last frames did not use go first, the oldest first; what
    // this frame drew stays whatever it weighs. A copy unused for a while
    // goes anyway (a size a scaling animation passed through), unless it is
    // small: particles come back to each of their few sizes all the time,
    // and making their copies again every second cost more than keeping
    // them (the budget still bounds them).
    const uint64_t now = recordedFrames_;
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (now - it->second.lastFrame > COPY_IDLE_FRAMES && it->second.bytes > SMALL_COPY_BYTES) {
            copyBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
    // The budget is for the copies beyond this frame's: the window's
    // backgrounds alone weigh more, and must not push every other copy out
    // at the end of each frame that does not draw it.
    size_t inUse = 0;
    for (const auto& kept : copies_)
        if (kept.second.lastFrame == now) inUse += kept.second.bytes;
    while (copyBytes_ > inUse + COPY_BUDGET_BYTES) {
        auto oldest = copies_.end();
        for (auto it = copies_.begin(); it != copies_.end(); ++it)
            if (it->second.lastFrame < now &&
                (oldest == copies_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == copies_.end()) break;
        copyBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        copies_.erase(oldest);
    }
}

void SdlRenderer::releaseScaledCopies() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
    copies_.clear();
    copyBytes_ = 0;
}

}  // namespace eng
