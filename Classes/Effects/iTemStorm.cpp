/*
 * Keeps a growing list of sprites for one frame: get hands out the next idle one or makes one, and
 * borrowFrom takes an idle one from another frame.
 */
#include "Effects/iTemStorm.h"

#include <utility>

#include "engine/core/Assert.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

iTemStorm* iTemStorm::create(eng::Texture* texture, float x, float y, float width, float height) {
    ENG_ASSERT(texture, "iTemStorm::create: no texture given");
    auto* item = new iTemStorm();
    item->texture_ = texture;
    item->rect_ = eng::Rect(x, y, width, height);
    return eng::autoreleased(item);
}

iTemStorm::~iTemStorm() = default;

eng::Sprite* iTemStorm::get() {
    if (inUse_ == sprites_.size())
        sprites_.emplace_back(eng::Sprite::createWithTexture(texture_.get(), rect_));
    return sprites_[inUse_++].get();
}

bool iTemStorm::borrowFrom(iTemStorm& other) {
    if (!other.hasFree()) return false;
    // The last sprite is idle because handed-out ones fill the front. Only its rect changes, so
    // both frames must use the same texture.
    eng::RefPtr<eng::Sprite> s = std::move(other.sprites_.back());
    other.sprites_.pop_back();
    s->setTextureRect(rect_);
    sprites_.push_back(std::move(s));
    return true;
}
