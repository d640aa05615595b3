/*
 * Shows either the bottom rows of a picture or all of it through one child sprite, inside a node
 * that keeps the whole picture's size. Creation looks up the cut edge in the texture cache and the
 * full size in a map shared by the panels, decoding the picture when either is missing. showWhole
 * then swaps the sprite's texture between the two.
 */
#include "App/PanelPicture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "App/MySprite.h"
#include "App/Res.h"
#include "engine/core/Log.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

// The whole pictures' sizes by key, learnt when their edge was cut: a later
// panel takes the edge from the cache without decoding the picture again.
std::map<std::string, eng::Size>& wholeSizes() {
    static std::map<std::string, eng::Size> sizes;
    return sizes;
}

// The last `rows` rows of a decoded picture, as a picture of their own.
eng::DecodedImage bottomRows(const eng::DecodedImage& whole, int rows) {
    eng::DecodedImage part;
    part.width = whole.width;
    part.height = rows;
    const size_t stride = static_cast<size_t>(whole.width) * 4;
    // Rows are stored top first: for a 400 by 300 picture and 40 rows, copying starts at byte 260
    // * 1600 = 416000.
    const size_t from = static_cast<size_t>(whole.height - rows) * stride;
    part.rgba.assign(
        whole.rgba.begin() + static_cast<std::ptrdiff_t>(from),
        whole.rgba.begin() + static_cast<std::ptrdiff_t>(from + static_cast<size_t>(rows) * stride));
    return part;
}

}  // namespace

PanelPicture* PanelPicture::create(int imageId, int edgeRows) {
    auto* p = new PanelPicture();
    if (!p->initWithImage(imageId, edgeRows)) {
        p->release();
        return nullptr;
    }
    return eng::autoreleased(p);
}

bool PanelPicture::initWithImage(int imageId, int edgeRows) {
    if (!Node::init()) return false;
    imageId_ = imageId;
    const std::string key = Res::getInstance()->getImg(imageId);
    const std::string edgeKey = key + "#last-rows-" + std::to_string(edgeRows);
    eng::TextureCache& cache = eng::TextureCache::instance();
    eng::Texture* edge = cache.getTextureForKey(edgeKey);
    auto known = wholeSizes().find(key);
    // A size stays known after the cache has let its edge go, so both are checked.
    if (!edge || known == wholeSizes().end()) {
        eng::DecodedImage whole;
        if (!MySprite::decodePixels(imageId, whole)) {
            eng::logError("PanelPicture: picture %d (%s) cannot be had; the panel shows none", imageId,
                          key.c_str());
            return false;
        }
        // Of a 300-row picture, 0 rows become 1 and 500 become 300, so the cut stays inside the
        // pixels.
        const int rows = std::clamp(edgeRows, 1, whole.height);
        edge = cache.addImage(bottomRows(whole, rows), edgeKey, eng::TextureCache::Keep::WhileShown);
        if (!edge) return false;  // the cache has logged why
        known = wholeSizes()
                    .insert_or_assign(
                        key, eng::Size(static_cast<float>(whole.width), static_cast<float>(whole.height)))
                    .first;
    }
    // Held here because showWhole(false) needs the edge again after the whole picture has replaced
    // it in the sprite.
    edge_ = edge;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setContentSize(known->second);
    sprite_ = eng::Sprite::createWithTexture(edge);
    // Both textures start at the node's bottom left corner, so the edge rows stay in place when
    // they are swapped.
    sprite_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    sprite_->setPosition(eng::Vec2(0.f, 0.f));
    addChild(sprite_);
    return true;
}

void PanelPicture::showWhole(bool whole) {
    if (whole == whole_) return;
    eng::Texture* texture = whole ? MySprite::getTextureWhileShown(imageId_) : edge_.get();
    // Returning before whole_ changes lets a later call try again.
    if (!texture) return;  // logged: the edge stays
    whole_ = whole;
    sprite_->setTexture(texture);
    sprite_->setTextureRect(
        eng::Rect(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
}
