/*
 * Draws a picture as a 3 x 3 grid of quads whose borders keep their size while the middle
 * stretches. setCapInsets() stores the centre rectangle relative to source_, the used region of
 * the texture. On each draw, sliceRects() computes the nine target rectangles from the current
 * content size, and draw() pairs them with the matching source bands. A resize therefore needs no
 * other call.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

NineSliceSprite* NineSliceSprite::create(Texture* texture, const Rect& capInsets) {
    if (!texture) {
        logError("NineSliceSprite: no texture");
        return nullptr;
    }
    auto* s = new NineSliceSprite();
    s->init();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->texture_ = texture;
    s->source_ = Rect(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    s->setContentSize(s->source_.size);
    s->setCapInsets(capInsets);
    return autoreleased(s);
}

NineSliceSprite* NineSliceSprite::createWithSprite(Sprite* sprite, const Rect& capInsets) {
    if (!sprite || !sprite->getTexture()) {
        logError("NineSliceSprite: the sprite has no picture");
        return nullptr;
    }
    // create() assumes the whole texture, so region, size and insets are set again below. source_
    // has to change before setCapInsets(), which clamps against it.
    NineSliceSprite* s = create(sprite->getTexture(), capInsets);
    s->source_ = sprite->getTextureRect();
    s->setContentSize(s->source_.size);
    s->setCapInsets(capInsets);
    return s;
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    const Size& src = source_.size;
    Rect r = insets;
    // A rectangle at the origin without a size stands for "none given": a 90 x 60 picture then
    // gets (30, 20, 30, 20).
    if (r.size.width <= 0.f && r.size.height <= 0.f && r.minX() == 0.f && r.minY() == 0.f) {
        // No insets given: the middle third stretches, the rest is border.
        r = Rect(src.width / 3.f, src.height / 3.f, src.width / 3.f, src.height / 3.f);
    }
    // Keeping the insets inside the picture keeps the border widths computed in sliceRects() from
    // going negative.
    Rect clamped = r.intersection(Rect(0.f, 0.f, src.width, src.height));
    if (!(clamped == r)) {
        logError("NineSliceSprite: cap insets (%g, %g, %g, %g) reach outside the %g x %g picture; clamped",
                 r.minX(), r.minY(), r.size.width, r.size.height, src.width, src.height);
        r = clamped;
    }
    insets_ = r;
    Engine::markDirty();
}

namespace {

// Splits a length into its two borders and the stretching middle. When the
// length is shorter than the two borders together, they shrink in proportion
// and the middle disappears (a frame squeezed flat keeps its look).
void splitAxis(float length, float lowCap, float highCap, float out[3]) {
    // Caps of 20 and 30 in a length of 100 give 20, 50, 30. In a length of 25, k is 0.5 and they
    // give 10, 0, 15. The parts add up to the length in both cases, and a negative length gives
    // three zeros.
    float caps = lowCap + highCap;
    if (length >= caps) {
        out[0] = lowCap;
        out[1] = length - caps;
        out[2] = highCap;
    } else {
        float k = caps > 0.f ? std::max(length, 0.f) / caps : 0.f;
        out[0] = lowCap * k;
        out[1] = 0.f;
        out[2] = highCap * k;
    }
}

}  // namespace

void NineSliceSprite::sliceRects(Rect out[9]) const {
    const Size& size = getContentSize();
    float cols[3], rowsTopDown[3];
    // The far border is what remains beyond the insets: a picture 40 wide with insets from 10 to
    // 30 has caps of 10 and 10.
    splitAxis(size.width, insets_.minX(), source_.size.width - insets_.maxX(), cols);
    splitAxis(size.height, insets_.minY(), source_.size.height - insets_.maxY(), rowsTopDown);
    float x[3] = {0.f, cols[0], cols[0] + cols[1]};
    // Local space has y up: the picture's top row is the highest slice.
    float yTop[3] = {size.height, size.height - rowsTopDown[0],
                     size.height - rowsTopDown[0] - rowsTopDown[1]};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float h = rowsTopDown[row];
            // yTop holds the upper edge of each row, while a Rect starts at its lower edge, hence
            // the subtraction.
            out[row * 3 + col] = Rect(x[col], yTop[row] - h, cols[col], h);
        }
    }
}

void NineSliceSprite::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    if (!texture_) return;
    Rect dst[9];
    sliceRects(dst);
    const float tw = static_cast<float>(texture_->width());
    const float th = static_cast<float>(texture_->height());
    // Source columns and rows in texture pixels, rows from the picture's top.
    const float sx[4] = {source_.minX(), source_.minX() + insets_.minX(), source_.minX() + insets_.maxX(),
                         source_.maxX()};
    // The insets are relative to source_, so its origin is added to reach texture pixels.
    const float sy[4] = {source_.minY(), source_.minY() + insets_.minY(), source_.minY() + insets_.maxY(),
                         source_.maxY()};
    const Color3B& c = getColor();
    const auto a = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(opacity, 0.f), 1.f) * 255.f));
    const Color4B color(c.r, c.g, c.b, a);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect& d = dst[row * 3 + col];
            // Squeezed-away slices are skipped, such as the middle column when the caps fill the
            // width.
            if (d.size.width <= 0.f || d.size.height <= 0.f) continue;
            // Insets that touch the picture's edge leave a source band without pixels, so there is
            // nothing to sample.
            if (sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
            drawQuad(r, texture_.get(), BlendMode::Normal, nodeToWorld, d, sx[col] / tw, sy[row] / th,
                     sx[col + 1] / tw, sy[row + 1] / th, color);
        }
    }
}

}  // namespace eng
