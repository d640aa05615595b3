/*
 * Shows a pixel region of a texture as one quad. However a sprite is made or changed, its region
 * goes through setTextureRect, which trims it to the texture held at that moment and takes the
 * content size from it, so texture_ has to be assigned first. Drawing then turns the region into
 * texture coordinates and colours the quad with the node's colour and the opacity it is given.
 */
#include "engine/scene/Sprite.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

namespace {

Rect wholeTexture(const Texture* t) {
    return t ? Rect(0.f, 0.f, static_cast<float>(t->width()), static_cast<float>(t->height())) : Rect();
}

// An empty region or a null texture counts as not fitting; a region that ends exactly on the
// picture's edge does fit.
bool fitsInside(const Rect& r, const Texture* t) {
    return t && r.size.width > 0.f && r.size.height > 0.f && r.minX() >= 0.f && r.minY() >= 0.f &&
           r.maxX() <= static_cast<float>(t->width()) && r.maxY() <= static_cast<float>(t->height());
}

}  // namespace

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->initWithTexture(nullptr, Rect());
    return autoreleased(s);
}

Sprite* Sprite::create(const std::string& path) {
    Texture* t = TextureCache::instance().addImage(path);
    if (!t) return nullptr;  // the cache has logged why
    return createWithTexture(t);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& pixelRect) {
    auto* s = new Sprite();
    s->initWithTexture(texture, pixelRect);
    return autoreleased(s);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logError("Sprite: no sprite frame given");
        return nullptr;
    }
    return createWithTexture(frame->getTexture(), frame->getRect());
}

bool Sprite::initWithTexture(Texture* texture, const Rect& pixelRect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = texture;
    setTextureRect(texture ? pixelRect : Rect());
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // Setting the same texture again leaves a chosen region as it is.
    if (texture_ == texture) return;
    texture_ = texture;
    // A strip cut into frames keeps its region when the new picture still
    // has room for it; anything else shows the whole picture.
    setTextureRect(fitsInside(rect_, texture) ? rect_ : wholeTexture(texture));
    Engine::markDirty();
}

void Sprite::setTextureRect(const Rect& pixelRect) {
    Rect r = pixelRect;
    // A region with no width and no height passes without a log entry: that is how an empty sprite
    // is stored.
    if (texture_ && !fitsInside(r, texture_.get()) && (r.size.width > 0.f || r.size.height > 0.f)) {
        // A region past the picture's edge would sample outside it: keep the
        // part that is inside.
        Rect inside = r.intersection(wholeTexture(texture_.get()));
        logError("Sprite: region (%g, %g, %g, %g) lies outside the %d x %d picture %s", r.minX(), r.minY(),
                 r.size.width, r.size.height, texture_->width(), texture_->height(), texture_->key().c_str());
        r = inside;
    }
    rect_ = r;
    // Uses the trimmed size, so the node's box matches what is shown.
    setContentSize(r.size);
    Engine::markDirty();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setBlendMode(BlendMode m) {
    if (blend_ == m) return;
    blend_ = m;
    Engine::markDirty();
}

void Sprite::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    const float tw = static_cast<float>(texture_->width());
    const float th = static_cast<float>(texture_->height());
    const Color3B& c = getColor();
    const auto a = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(opacity, 0.f), 1.f) * 255.f));
    const Size& size = getContentSize();
    // The quad takes the content size, not the region's size, so a content size set later
    // stretches the same region. The region's edges become fractions of the texture: x from 64 to
    // 128 in a 256 pixel wide picture gives 0.25 to 0.5.
    drawQuad(r, texture_.get(), blend_, nodeToWorld, Rect(0.f, 0.f, size.width, size.height),
             rect_.minX() / tw, rect_.minY() / th, rect_.maxX() / tw, rect_.maxY() / th,
             Color4B(c.r, c.g, c.b, a));
}

}  // namespace eng
