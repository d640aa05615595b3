/*
 * Maps between window pixels and the design's proportions: letterbox finds the centred picture,
 * toDesign takes a point back through that box, and snap and fitInside adjust a window size in
 * place. With a side of zero or less, letterbox gives an empty box and the last two change
 * nothing.
 */
#include "engine/platform/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace windowfit {

namespace {
int rounded(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

PixelBox letterbox(int w, int h, const Size& design) {
    PixelBox b;
    if (w <= 0 || h <= 0 || design.width <= 0.f || design.height <= 0.f) return b;
    // The tighter side sets the scale: a 400 x 400 design in 1000 x 500 takes min(2.5, 1.25), so a
    // 500 x 500 box at x 250.
    const double scale =
        std::min(w / static_cast<double>(design.width), h / static_cast<double>(design.height));
    b.w = std::clamp(rounded(design.width * scale), 1, w);
    b.h = std::clamp(rounded(design.height * scale), 1, h);
    b.x = (w - b.w) / 2;
    b.y = (h - b.h) / 2;
    return b;
}

bool toDesign(float x, float y, int w, int h, const Size& design, Vec2& out) {
    const PixelBox b = letterbox(std::max(w, 1), std::max(h, 1), design);
    const float bw = static_cast<float>(std::max(b.w, 1)), bh = static_cast<float>(std::max(b.h, 1));
    const float u = (x - static_cast<float>(b.x)) / bw;
    const float v = (y - static_cast<float>(b.y)) / bh;
    const bool inside = u >= 0.f && u <= 1.f && v >= 0.f && v <= 1.f;
    out = Vec2(std::clamp(u, 0.f, 1.f) * design.width, (1.f - std::clamp(v, 0.f, 1.f)) * design.height);
    return inside;
}

void snap(int fromW, int fromH, int& w, int& h, const Size& design) {
    if (w <= 0 || h <= 0 || design.width <= 0.f || design.height <= 0.f) return;
    const double aspect = design.width / static_cast<double>(design.height);
    // The side that changed more, as a share of what it was, is the one the
    // player pulled.
    const double dw = fromW > 0 ? std::abs(w - fromW) / static_cast<double>(fromW) : 0.0;
    const double dh = fromH > 0 ? std::abs(h - fromH) / static_cast<double>(fromH) : 0.0;
    // From 800 x 600 to 1000 x 630 the shares are 0.25 and 0.05, so a 4:3 design gets height 750.
    // On a tie the width follows.
    if (dw > dh)
        h = std::max(1, rounded(w / aspect));
    else
        w = std::max(1, rounded(h * aspect));
}

void fitInside(int& w, int& h, int maxW, int maxH) {
    if (w <= 0 || h <= 0 || maxW <= 0 || maxH <= 0) return;
    if (w <= maxW && h <= maxH) return;
    const double k = std::min(maxW / static_cast<double>(w), maxH / static_cast<double>(h));
    // Cut down, not rounded, to stay within the limit: 1600 x 900 in 1000 x 1000 gives 1000 x 562.
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
}

}  // namespace windowfit
}  // namespace eng
