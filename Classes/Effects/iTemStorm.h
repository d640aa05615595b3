// One frame of the lightning strip, with the sprites that show it. A bolt
// takes a sprite per segment while it lays its segments out and gives them
// all back at once before the next layout, so once an effect has run a few
// frames it never makes another sprite.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

class iTemStorm : public eng::Ref {
public:
    // The frame at (x, y, width, height), in pixels of the texture (origin top left).
    static iTemStorm* create(eng::Texture* texture, float x, float y, float width, float height);

    // A sprite showing this frame: a free one when there is one, else a new one.
    // The frame keeps it; it stays handed out until clear().
    eng::Sprite* get();
    // Takes back every sprite handed out since the last clear.
    void clear() { inUse_ = 0; }

    bool hasFree() const { return inUse_ < sprites_.size(); }
    // Moves one free sprite of `other` into this frame's free list, showing
    // this frame: the strip's frames lend each other idle sprites, so the
    // whole strip never holds more sprites than its busiest frame needed.
    // False when `other` has none free.
    bool borrowFrom(iTemStorm& other);

    const eng::Rect& rect() const { return rect_; }
    // Sprites made so far and sprites handed out now, for tests.
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    int inUseCount() const { return static_cast<int>(inUse_); }

protected:
    iTemStorm() = default;
    ~iTemStorm() override;

    eng::RefPtr<eng::Texture> texture_;  // shared with the texture cache and the other frames
    eng::Rect rect_;
    // The in-use list is the front [0, inUse_), the free list the rest: a
    // sprite moves between them by moving the boundary, never by a copy.
    std::vector<eng::RefPtr<eng::Sprite>> sprites_;
    size_t inUse_ = 0;
};
