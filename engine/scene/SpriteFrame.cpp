/*
 * Pairs a texture with a pixel region; the region is stored as given, since Sprite trims it to the
 * picture when it takes the frame.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& pixelRect) {
    if (!texture) {
        logError("SpriteFrame: no texture for the region (%g, %g, %g, %g)", pixelRect.minX(),
                 pixelRect.minY(), pixelRect.size.width, pixelRect.size.height);
        return nullptr;
    }
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = pixelRect;
    return autoreleased(f);
}

}  // namespace eng
