/*
 * Keeps a bounded list of borrowed sprites and visits them in turn with the owner's transform and
 * opacity.
 */
#include "engine/scene/SpriteDrawList.h"

#include "engine/core/Assert.h"
#include "engine/scene/Sprite.h"

namespace eng {

SpriteDrawList::SpriteDrawList(size_t capacity) : capacity_(capacity) { sprites_.reserve(capacity); }

void SpriteDrawList::add(Sprite* sprite) {
    ENG_ASSERT(sprite, "SpriteDrawList::add: no sprite given");
    ENG_ASSERT(!sprite->getParent(),
               "SpriteDrawList::add: the sprite sits in the tree and would be drawn twice");
    // Compares with capacity_ because reserve may give the vector more room than was asked for.
    ENG_ASSERT(sprites_.size() < capacity_, "SpriteDrawList::add: the list is full");
    sprites_.push_back(sprite);
}

void SpriteDrawList::draw(Renderer& r, const Affine& ownerToWorld, float opacity) const {
    for (Sprite* s : sprites_) s->visit(r, ownerToWorld, opacity);
}

}  // namespace eng
