// A region of a texture, in pixels (origin top left of the picture).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& pixelRect);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }

protected:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
};

}  // namespace eng
