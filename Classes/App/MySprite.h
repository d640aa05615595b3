// Sprites and textures by image id, through the packed resources.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {
struct DecodedImage;
class Sprite;
class SpriteFrame;
class NineSliceSprite;
class Texture;
}  // namespace eng

class MySprite {
public:
    // The texture of an image id: from the cache, else read from its container
    // (header repaired, decoded once) or from its own file; null when missing.
    static eng::Texture* getTexttureCacle(int id);
    // The same, the picture kept only while something shows it whatever its
    // kind (a big picture shown now and then).
    static eng::Texture* getTextureWhileShown(int id);
    // The pixels of an image id's picture, without a texture of them (the
    // picture decoded ahead, else decoded now); false when it cannot be had.
    static bool decodePixels(int id, eng::DecodedImage& out);
    // Starts decoding a picture on the loader thread, for a screen about to
    // be built: its getTexttureCacle then takes the decoded picture.
    static void decodeAhead(int id);
    // A sprite of the whole picture (an empty sprite when the picture is missing).
    static eng::Sprite* create(int id);
    // A sprite of a region (pixels, origin top left).
    static eng::Sprite* create(int id, const eng::Rect& rect);
    static eng::SpriteFrame* createSpriteFrame(int id, const eng::Rect& rect);
    static eng::NineSliceSprite* createUiScale(const eng::Rect& capInsets, int id);
    static void setTexture(eng::Sprite* sprite, int id);
};
