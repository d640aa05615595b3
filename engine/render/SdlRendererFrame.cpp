#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlRendererParts.h"

namespace eng {

using namespace sdlparts;

namespace {

// Changed rectangles a partial frame redraws at most, and how near two
// changes may lie before they are redrawn as one.
constexpr size_t MAX_RECTS = 8;
constexpr int MERGE_GAP = 8;
// Calls at the start that stay the same, at the least, for a picture of
// them to be kept.
constexpr size_t MIN_PREFIX_ITEMS = 2;

}  // namespace

void SdlRenderer::finishWindowFrame() {
    int w = 0, h = 0;
    outputSize(w, h);
    compareFrames(drawnKeys_, keys_, change_);
    const bool resized = w != drawnW_ || h != drawnH_;
    const bool whole = forceDraw_ || captureThis_ || !onlyChanges_ || resized;
    if (!whole && change_.boxes.empty()) {
        // The window shows this frame already.
        lastKind_ = FrameKind::Skipped;
        lastRects_.clear();
        drawnKeys_.swap(keys_);
        return;
    }
    prefixHistory_[prefixFrames_++ % PREFIX_HISTORY] = change_.samePrefix;

    FrameKind kind = FrameKind::Full;
    if (partial_ && !whole && w > 0 && h > 0) {
        const PixelRect screen{0, 0, w, h};
        rects_.clear();
        for (const PixelRect& b : change_.boxes) rects_.push_back(b.intersection(screen));
        mergeRects(rects_, MAX_RECTS, MERGE_GAP);
        long long area = 0;
        for (const PixelRect& r : rects_) area += r.area();
        // Past half the window, drawing it whole is as cheap and simpler.
        if (!rects_.empty() && area * 2 < static_cast<long long>(w) * h) kind = FrameKind::Partial;
    }
    if (partial_ && w > 0 && h > 0)
        updatePrefixCache(w, h);
    else
        cachedItems_ = 0;
    if (!partial_ && kind == FrameKind::Partial) kind = FrameKind::Full;  // the surfaces could not be made

    const size_t from = cachedItems_;
    if (kind == FrameKind::Full) {
        SDL_SetRenderTarget(renderer_, nullptr);
        sdlClip_ = UNKNOWN_CLIP;
        if (from > 0) {
            setClip(-1);
            SDL_SetTextureBlendMode(prefix_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, prefix_, nullptr, nullptr);
        } else {
            SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderClear(renderer_);
        }
        drawItems(from, items_.size(), nullptr);
        lastRects_.assign(1, PixelRect{0, 0, w, h});
    } else {
        // Each changed rectangle is made whole in the scratch picture: every
        // call that reaches it is drawn there in full, exactly as on the
        // window (cutting a scaled picture at a clip edge would sample it
        // differently), and only the rectangles are copied to the window.
        SDL_SetRenderTarget(renderer_, scratch_);
        sdlClip_ = UNKNOWN_CLIP;
        setClip(-1);
        SDL_SetTextureBlendMode(prefix_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        for (const PixelRect& r : rects_) {
            const SDL_Rect sr = toSdl(r);
            if (from > 0)
                SDL_RenderCopy(renderer_, prefix_, &sr, &sr);
            else
                SDL_RenderFillRect(renderer_, &sr);
        }
        drawItems(from, items_.size(), &rects_);
        SDL_SetRenderTarget(renderer_, nullptr);
        sdlClip_ = UNKNOWN_CLIP;
        setClip(-1);
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
        for (const PixelRect& r : rects_) {
            const SDL_Rect sr = toSdl(r);
            SDL_RenderCopy(renderer_, scratch_, &sr, &sr);
        }
        lastRects_ = rects_;
    }
    if (captureThis_) readBack();
    present(kind);

    drawnKeys_.swap(keys_);
    drawnW_ = w;
    drawnH_ = h;
    forceDraw_ = false;
    captureThis_ = false;
    lastKind_ = kind;
    ++framesDrawn_;
    if (kind == FrameKind::Partial) ++partialFrames_;
    pixelsDrawn_ += static_cast<uint64_t>(lastFrameArea());
    lastQuads_ = quads_;
    lastDrawCalls_ = drawCalls_;
}

void SdlRenderer::setClip(int clip) {
    if (clip == sdlClip_) return;
    sdlClip_ = clip;
    if (clip < 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r = toSdl(frameClips_[static_cast<size_t>(clip)]);
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::drawItems(size_t from, size_t to, const std::vector<PixelRect>* only) {
    SDL_Texture* tex = nullptr;
    int blend = -1, clip = -1;
    batchIndices_.clear();
    auto send = [&]() {
        if (batchIndices_.empty()) return;
        setClip(clip);
        sendBatch(tex, blend);
    };
    for (size_t k = from; k < to; ++k) {
        const Item& it = items_[k];
        if (only) {
            drawInRects(k, *only);
            continue;
        }
        SDL_Texture* drawn = it.texture;
        if (it.copy >= 0 && !(drawn = copyFor(it))) continue;
        if (drawn != tex || it.blend != blend || it.clip != clip) {
            send();
            tex = drawn;
            blend = it.blend;
            clip = it.clip;
        }
        batchIndices_.insert(batchIndices_.end(), frameIndices_.begin() + it.first,
                             frameIndices_.begin() + it.first + it.count);
    }
    send();
}

void SdlRenderer::drawInRects(size_t k, const std::vector<PixelRect>& rects) {
    const Item& it = items_[k];
    const PixelRect& bounds = keys_[k].bounds;
    // The part of the rectangles the call reaches, as one box: the
    // rectangles may overlap, and a call drawn twice there would blend twice.
    PixelRect reached;
    for (const PixelRect& r : rects) reached = reached.united(r.intersection(bounds));
    if (reached.empty()) return;
    SDL_Texture* drawn = it.texture;
    if (it.copy >= 0 && !(drawn = copyFor(it))) return;
    batchIndices_.assign(frameIndices_.begin() + it.first, frameIndices_.begin() + it.first + it.count);
    // A picture copied one to one, a solid colour or a triangle gives the
    // same pixels cut by a clip as drawn whole, so it is drawn only there.
    // A picture SDL scales while it copies is sampled differently when cut:
    // it is drawn whole (under its own clip) into the scratch picture, where
    // what falls outside the rectangles is never shown.
    const bool exact = it.copy >= 0 || !it.texture;
    if (!exact) {
        setClip(it.clip);
        sendBatch(drawn, it.blend);
        return;
    }
    const PixelRect cut =
        it.clip >= 0 ? reached.intersection(frameClips_[static_cast<size_t>(it.clip)]) : reached;
    if (cut.empty()) {
        batchIndices_.clear();
        return;
    }
    const SDL_Rect sr = toSdl(cut);
    SDL_RenderSetClipRect(renderer_, &sr);
    sdlClip_ = UNKNOWN_CLIP;
    sendBatch(drawn, it.blend);
}

void SdlRenderer::sendBatch(SDL_Texture* tex, int blend) {
    if (batchIndices_.empty()) return;
    const auto mode = static_cast<SDL_BlendMode>(blend);
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    // Only the vertices the batch uses: SDL looks at every vertex it is
    // given, and the frame's are thousands when a batch needs a few.
    int lo = batchIndices_.front(), hi = lo;
    for (int i : batchIndices_) lo = std::min(lo, i), hi = std::max(hi, i);
    if (lo > 0)
        for (int& i : batchIndices_) i -= lo;
    if (SDL_RenderGeometry(renderer_, tex, frameVertices_.data() + lo, hi - lo + 1, batchIndices_.data(),
                           static_cast<int>(batchIndices_.size())) != 0)
        logError("Renderer: SDL_RenderGeometry failed: %s", SDL_GetError());
    ++drawCalls_;
    batchIndices_.clear();
}

bool SdlRenderer::ensureSurfaces(int w, int h) {
    if (scratch_ && surfaceW_ == w && surfaceH_ == h) return true;
    releaseSurfaces();
    scratch_ = SDL_CreateTexture(renderer_, windowFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch_) {
        logError("Renderer: no %d x %d picture for partial redraws (%s); the window is drawn whole", w, h,
                 SDL_GetError());
        releaseSurfaces();
        partial_ = false;
        return false;
    }
    surfaceW_ = w;
    surfaceH_ = h;
    return true;
}

uint32_t SdlRenderer::windowFormat() const {
    // The same pixel format as the window's surface, so that a picture
    // drawn in the scratch or the kept first calls has the very bytes it
    // would have on the window.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface ? surface->format->format : static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888);
}

void SdlRenderer::releaseSurfaces() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (prefix_) SDL_DestroyTexture(prefix_);
    scratch_ = prefix_ = nullptr;
    surfaceW_ = surfaceH_ = 0;
    cachedItems_ = 0;
    cacheKeys_.clear();
}

void SdlRenderer::updatePrefixCache(int w, int h) {
    if (!ensureSurfaces(w, h)) return;
    if (cachedItems_ > 0 &&
        (keys_.size() < cachedItems_ || !std::equal(cacheKeys_.begin(), cacheKeys_.end(), keys_.begin())))
        cachedItems_ = 0;
    // The calls that stayed the same over the last frames are likely to stay
    // so: the background, the board's cells, gems at rest.
    const size_t seen = std::min(prefixFrames_, PREFIX_HISTORY);
    if (seen < 2) return;
    size_t stable = keys_.size();
    for (size_t k = 0; k < seen; ++k) stable = std::min(stable, prefixHistory_[k]);
    if (stable < MIN_PREFIX_ITEMS && cachedItems_ == 0) {
        // One call at the start that stays (the play screen's background,
        // drawn from its copy) is drawn as cheaply as a picture of it would
        // be copied: no window-sized picture is kept for it.
        if (prefix_) SDL_DestroyTexture(prefix_);
        prefix_ = nullptr;
        return;
    }
    if (stable <= cachedItems_) return;
    if (!prefix_) {
        prefix_ = SDL_CreateTexture(renderer_, windowFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
        if (!prefix_) {
            logError("Renderer: no %d x %d picture of the first calls (%s); they are drawn every time", w, h,
                     SDL_GetError());
            return;
        }
    }
    SDL_SetRenderTarget(renderer_, prefix_);
    sdlClip_ = UNKNOWN_CLIP;
    if (cachedItems_ == 0) {
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_);
        cacheKeys_.clear();
    }
    drawItems(cachedItems_, stable, nullptr);
    cacheKeys_.insert(cacheKeys_.end(), keys_.begin() + static_cast<std::ptrdiff_t>(cachedItems_),
                      keys_.begin() + static_cast<std::ptrdiff_t>(stable));
    cachedItems_ = stable;
}

void SdlRenderer::present(FrameKind kind) {
    if (kind == FrameKind::Partial) {
        SDL_RenderFlush(renderer_);
        presentRects_.clear();
        for (const PixelRect& r : rects_) presentRects_.push_back(toSdl(r));
        if (SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(),
                                         static_cast<int>(presentRects_.size())) != 0)
            logError("Renderer: the window did not take the changed rectangles: %s", SDL_GetError());
        return;
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::readBack() {
    captured_.clear();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    outputSize(w, h);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (w > 0 && h > 0 &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0) {
        captured_ = std::move(pixels);
        capturedW_ = w;
        capturedH_ = h;
    } else {
        logError("Renderer: could not read the frame back: %s", SDL_GetError());
    }
}

}  // namespace eng
