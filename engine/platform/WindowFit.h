// How the design space sits in a window of any size: the largest rectangle
// of the design's proportions, centred, with bars where the window is wider
// (or taller) than the design, so that a gem is never drawn as an oval; and
// the window sizes that have the design's proportions, for a window that
// snaps back after a resize and one that must fit on its screen.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;  // y from the top, as windows count
    bool operator==(const PixelBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

namespace windowfit {

// The design's picture in a w x h output: centred, as large as fits.
PixelBox letterbox(int w, int h, const Size& design);

// A point of a w x h window (y down) in design space (y up). False when it
// lies in a bar, outside the picture; `out` is then the nearest design point.
bool toDesign(float x, float y, int w, int h, const Size& design, Vec2& out);

// The window size with the design's proportions nearest to a window the
// player resized from `fromW` x `fromH` to `w` x `h`: the side the player
// pulled decides, the other follows.
void snap(int fromW, int fromH, int& w, int& h, const Size& design);

// `w` x `h` made small enough to fit `maxW` x `maxH`, its proportions kept
// (never below one pixel a side); unchanged when it fits.
void fitInside(int& w, int& h, int maxW, int maxH);

}  // namespace windowfit
}  // namespace eng
