// What the three lightning nodes share: the random walk that builds one
// bolt's zig-zag path, and the layout that covers each segment of a path
// with a pooled strip frame.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {
class SpriteDrawList;
}
class ListStorm;

class StormPath {
public:
    struct Walk {
        eng::Vec2 start, end;
        float jitter = 1.f;
        float step = 1.f;          // length of one stride, in points
        float stopDistance = 0.f;  // the walk ends once the bent distance to the end is within this
    };
    // Holds one coordinate of every stride inside a band (the band bolts):
    // a point straying within 10 of an edge is put back 15 inside it.
    struct Band {
        bool acrossIsY = true;  // y for a horizontal band, x for a vertical one
        float lower = 0.f, upper = 0.f;
    };

    // From the start, each stride heads for the end bent by two random
    // shears (jitter wide) and goes `step` along the bent heading, until the
    // bent distance is within the stop distance; the end closes the path.
    // The path always begins at the start and ends at the end, so it has at
    // least two points.
    //
    // `path` has room for `capacity` points. A walk that has not arrived
    // when only the end's slot is left stops there and jumps straight to the
    // end, so a stray walk (a stop distance of 0, a step too short to get
    // there) still ends in place and within the array. Returns the count.
    static int walk(const Walk& w, const Band* band, eng::Vec2* path, int capacity);

    // Lays segments 0..count-2 of the path out with sprites of `frames`:
    // each segment gets a random frame of the strip (any but the last),
    // stretched along it by its length over `frameHeight` (and across by
    // `widthFactor` times that) and turned to lie along it. The sprites are
    // appended to `out`.
    static void layout(const eng::Vec2* path, int count, ListStorm& frames, float frameHeight,
                       float widthFactor, eng::SpriteDrawList& out);
};
