// Sprites that a node draws in its own draw, as if they were its children,
// without adding them to the tree. For effects made of many short-lived
// pieces (the segments of a lightning bolt): the pieces come from a pool and
// are laid out again every frame, so no node is made, joined or removed per
// piece or per frame.
//
// The list holds no references: whoever hands the sprites out (the pool)
// keeps them alive while they are listed. Its capacity is fixed when it is
// made, so filling it never allocates.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

class Renderer;
class Sprite;

class SpriteDrawList {
public:
    explicit SpriteDrawList(size_t capacity);

    void clear() { sprites_.clear(); }
    // The sprite must not sit in the tree, and the list must have room.
    void add(Sprite* sprite);
    size_t size() const { return sprites_.size(); }
    size_t capacity() const { return capacity_; }
    bool empty() const { return sprites_.empty(); }
    Sprite* at(size_t i) const { return sprites_[i]; }

    // Draws the sprites in the order they were added, each placed in the
    // owner's space by its own position, scale and rotation. `ownerToWorld`
    // and `opacity` are what the owner's draw receives.
    void draw(Renderer& r, const Affine& ownerToWorld, float opacity) const;

private:
    std::vector<Sprite*> sprites_;  // not owned: the pool that handed them out holds them
    size_t capacity_;
};

}  // namespace eng
