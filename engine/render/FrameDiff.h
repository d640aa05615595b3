// What changed on screen between two frames, found from what they drew.
//
// Every draw call of a frame is kept as a key: a hash of everything that
// decides its pixels (texture and its contents, blend mode, clip, every
// vertex) and the pixel box it can touch. A pixel looks the same in both
// frames when the calls that cover it are the same calls in the same order;
// so the calls of one frame are paired, in order, with equal calls of the
// other, and the boxes of the calls left without a partner are the changed
// area. Moved, faded, scaled, turned, re-textured, added, removed and
// re-ordered pictures, particles and new text all show up this way, for any
// node, without the node having to say what it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A rectangle of whole pixels, y down, as the screen counts them.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    PixelRect intersection(const PixelRect& o) const;
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect united(const PixelRect& o) const;
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
};

struct DrawKey {
    uint64_t hash = 0;
    PixelRect bounds;
    bool operator==(const DrawKey& o) const { return hash == o.hash && bounds == o.bounds; }
    bool operator!=(const DrawKey& o) const { return !(*this == o); }
};

struct FrameChange {
    // Boxes of the calls of either frame that found no partner.
    std::vector<PixelRect> boxes;
    // How many calls at the start of both frames are the same.
    size_t samePrefix = 0;
};

// Pairs the calls of `before` and `after` in order and lists what is left.
// The pairing is greedy with a short look-ahead (a call inserted or removed
// among unchanged ones is found as such); whatever it cannot pair counts as
// changed, so it may find more than changed, never less.
void compareFrames(const std::vector<DrawKey>& before, const std::vector<DrawKey>& after, FrameChange& out);

// Gathers boxes into at most `maxRects` rectangles that cover them all:
// boxes that overlap or lie within `gap` pixels of each other become one,
// then the pairs that waste the least area are joined until few enough are
// left. Empty boxes are dropped.
void mergeRects(std::vector<PixelRect>& rects, size_t maxRects, int gap);

}  // namespace eng
