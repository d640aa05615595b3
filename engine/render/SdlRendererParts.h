// What the files of SdlRenderer share (SdlRenderer.cpp: textures, targets,
// clips and the keeping of a frame's calls; SdlRendererFrame.cpp: what
// changed and how a frame reaches the window; SdlRendererCopies.cpp: scaled
// copies for the software back end). Not for use outside them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/render/FrameDiff.h"

namespace eng {

class SdlRenderer;
class Texture;

namespace sdlparts {

// Every SDL texture we made, with its renderer. SDL_DestroyRenderer frees the
// textures of a renderer, so a Texture object that outlives its renderer must
// not free its handle again: the renderer makes it forget the handle first.
struct HandleEntry {
    const SdlRenderer* owner;  // not owned
    Texture* texture;          // not owned: the texture unregisters itself when destroyed
    bool opaque;               // every pixel has full alpha
    bool packed;               // kept without an alpha channel (opaque, software back end)
    uint64_t serial;           // names the contents: new for every texture and every redraw of a target
    // A packed picture's copy with an alpha channel, made when it is drawn
    // faded into a render target (owned), and the frame that last drew it.
    SDL_Texture* twin = nullptr;
    uint64_t twinFrame = 0;
};

inline std::unordered_map<SDL_Texture*, HandleEntry>& handles() {
    // Never destroyed: cached textures may be freed by other singletons at exit.
    static auto* map = new std::unordered_map<SDL_Texture*, HandleEntry>();
    return *map;
}

// A new name for new contents, never given twice in a process.
inline uint64_t nextSerial() {
    static uint64_t next = 1;
    return next++;
}

inline bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline SDL_Rect toSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// A 64-bit hash of 32-bit words (a multiply-rotate mix): draw calls are
// compared by it, so it must tell apart calls that differ in one bit.
class Hasher {
public:
    void add(uint32_t w) {
        h_ ^= (static_cast<uint64_t>(w) + 0x9e3779b97f4a7c15ull) * 0xff51afd7ed558ccdull;
        h_ = ((h_ << 29) | (h_ >> 35)) * 0xc4ceb9fe1a85ec53ull;
    }
    void add64(uint64_t w) {
        add(static_cast<uint32_t>(w));
        add(static_cast<uint32_t>(w >> 32));
    }
    void addFloat(float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        add(w);
    }
    uint64_t value() const { return h_ ^ (h_ >> 31); }

private:
    uint64_t h_ = 0x243f6a8885a308d3ull;
};

}  // namespace sdlparts
}  // namespace eng
