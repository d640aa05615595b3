// A picture stretched to any content size with its corners kept: the cap
// insets (x, y, w, h, in pixels of the picture, y from the top) mark the centre
// rectangle; the edges stretch along one axis, the centre along both.
#pragma once

#include "engine/scene/Sprite.h"

namespace eng {

class NineSliceSprite : public Node {
public:
    static NineSliceSprite* create(Texture* texture, const Rect& capInsets);
    static NineSliceSprite* createWithSprite(Sprite* sprite, const Rect& capInsets);
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    Texture* getTexture() const { return texture_.get(); }
    // The nine destination rectangles in local space, row by row from the top
    // (empty ones have zero size); tests check the geometry with it.
    void sliceRects(Rect out[9]) const;
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;

protected:
    NineSliceSprite() = default;
    RefPtr<Texture> texture_;
    Rect source_;  // region of the texture used (whole texture by default)
    Rect insets_;
};

}  // namespace eng
