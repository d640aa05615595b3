// A textured rectangle. Content size = the texture rect's size in pixels
// (one pixel = one design unit). Anchor (0.5, 0.5) by default.
#pragma once

#include <string>

#include "engine/actions/FrameAnimation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;

class Sprite : public Node, public FrameDisplay {
public:
    static Sprite* create();                             // no texture, draws nothing
    static Sprite* create(const std::string& path);      // through the TextureCache; null when missing
    static Sprite* createWithTexture(Texture* texture);  // the whole texture; null texture = empty sprite
    static Sprite* createWithTexture(Texture* texture, const Rect& pixelRect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Keeps the texture rect when it still fits, otherwise the whole texture.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Region of the texture in pixels; also sets the content size.
    virtual void setTextureRect(const Rect& pixelRect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame) override;

    void setBlendMode(BlendMode m);
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;

protected:
    Sprite();
    bool initWithTexture(Texture* texture, const Rect& pixelRect);
    RefPtr<Texture> texture_;
    Rect rect_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace eng
