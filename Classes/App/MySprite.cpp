#include "App/MySprite.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "App/Res.h"
#include "App/ResFormat.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

// The containers hold junk where a packed picture's header belongs.
void repairHeader(std::vector<uint8_t>& bytes, int type) {
    size_t n = ResFormat::headerBytesFor(type);
    if (n > bytes.size()) n = bytes.size();  // too short to decode anyway; the decoder says so
    if (n > 0) std::memcpy(bytes.data(), ResFormat::headerFor(type), n);
}

eng::Rect wholeTexture(const eng::Texture* t) {
    return t ? eng::Rect(0.f, 0.f, static_cast<float>(t->width()), static_cast<float>(t->height()))
             : eng::Rect();
}

// The bytes of a packed record's picture, its header repaired; false (and
// the record marked failed) when they cannot be had.
bool packedBytes(int id, DataResZip* record, const std::string& key, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> container;
    // The container's name comes from the index, a data file: only a path
    // inside the resources is followed.
    if (!eng::Files::readResource(record->path, container)) {
        eng::logError("MySprite: container %s of picture %d (%s) cannot be read; the picture is missing",
                      record->path.c_str(), id, key.c_str());
        record->failed = true;
        return false;
    }
    const int64_t offset = record->offset, size = record->size;
    if (offset < 0 || size < 0 || offset + size > static_cast<int64_t>(container.size())) {
        eng::logError(
            "MySprite: picture %d (%s) lies at %lld + %lld, past the end of %s (%zu bytes); the "
            "picture is missing",
            id, key.c_str(), static_cast<long long>(offset), static_cast<long long>(size),
            record->path.c_str(), container.size());
        record->failed = true;
        return false;
    }
    // Both within the container's size, so within an iterator's reach on a
    // 32-bit target (a page's WebAssembly) too.
    const auto from = container.begin() + static_cast<std::ptrdiff_t>(offset);
    bytes.assign(from, from + static_cast<std::ptrdiff_t>(size));
    repairHeader(bytes, record->type);
    return true;
}

// The picture of a packed record, decoded and cached under `key`; null (and
// the record marked failed) when it cannot be had.
eng::Texture* loadPacked(int id, DataResZip* record, const std::string& key, bool whileShown) {
    std::vector<uint8_t> bytes;
    if (!packedBytes(id, record, key, bytes)) return nullptr;
    // The photographs (the backgrounds of the levels and menus, the splash)
    // are kept while something shows them and read from their container
    // again when next asked for, so a long game does not keep every level's
    // background; the small pictures of the shows, which come back all the
    // time, stay decoded.
    const auto keep = whileShown || record->type == ResFormat::TYPE_JPEG ? eng::TextureCache::Keep::WhileShown
                                                                         : eng::TextureCache::Keep::Always;
    eng::Texture* texture =
        eng::TextureCache::instance().addImageFromBytes(bytes.data(), bytes.size(), key, keep);
    if (!texture) {
        eng::logError("MySprite: picture %d (%s) from %s does not decode; the picture is missing", id,
                      key.c_str(), record->path.c_str());
        record->failed = true;
    }
    return texture;
}

// The picture's key and its record in the index, for a picture not cached
// yet; false when there is none to read (logged, but for a record that
// failed before: that was logged when it failed).
bool findRecord(int id, std::string& key, DataResZip*& record) {
    if (id < 0 || id >= ResDefault::IMG_COUNT) {
        eng::logError("MySprite: no picture has id %d", id);
        return false;
    }
    key = Res::getInstance()->getImg(id);
    if (key.empty()) {
        eng::logError("MySprite: image id %d has no picture", id);
        return false;
    }
    record = Res::getInstance()->getRecord(id);
    if (!record) {
        eng::logDebug("MySprite: picture %d (%s) has no record in the index", id, key.c_str());
        return false;
    }
    return !record->failed;
}

eng::Texture* textureOf(int id, bool whileShown) {
    if (id >= 0 && id < ResDefault::IMG_COUNT) {
        const std::string& cachedKey = Res::getInstance()->getImg(id);
        if (eng::Texture* cached = eng::TextureCache::instance().getTextureForKey(cachedKey)) return cached;
    }
    std::string key;
    DataResZip* record = nullptr;
    if (!findRecord(id, key, record)) return nullptr;
    if (record->size == 0) {
        eng::Texture* texture = eng::TextureCache::instance().addImage(key);  // the cache logs a missing file
        if (!texture) record->failed = true;
        return texture;
    }
    return loadPacked(id, record, key, whileShown);
}

}  // namespace

eng::Texture* MySprite::getTexttureCacle(int id) { return textureOf(id, false); }

eng::Texture* MySprite::getTextureWhileShown(int id) { return textureOf(id, true); }

bool MySprite::decodePixels(int id, eng::DecodedImage& out) {
    std::string key;
    DataResZip* record = nullptr;
    if (!findRecord(id, key, record)) return false;
    eng::TextureCache& cache = eng::TextureCache::instance();
    if (record->size == 0) return cache.decodeFilePixels(key, out);
    std::vector<uint8_t> bytes;
    return packedBytes(id, record, key, bytes) && cache.decodePixels(bytes.data(), bytes.size(), key, out);
}

void MySprite::decodeAhead(int id) {
    if (id < 0 || id >= ResDefault::IMG_COUNT) return;
    const std::string key = Res::getInstance()->getImg(id);
    if (key.empty() || eng::TextureCache::instance().getTextureForKey(key)) return;
    DataResZip* record = Res::getInstance()->getRecord(id);
    if (!record || record->failed) return;
    if (record->size == 0) {
        // A picture of its own file, read there too.
        eng::TextureCache::instance().decodeFileAhead(key);
        return;
    }
    std::vector<uint8_t> bytes;
    if (packedBytes(id, record, key, bytes)) eng::TextureCache::instance().decodeAhead(std::move(bytes), key);
}

eng::Sprite* MySprite::create(int id) { return eng::Sprite::createWithTexture(getTexttureCacle(id)); }

eng::Sprite* MySprite::create(int id, const eng::Rect& rect) {
    return eng::Sprite::createWithTexture(getTexttureCacle(id), rect);
}

eng::SpriteFrame* MySprite::createSpriteFrame(int id, const eng::Rect& rect) {
    return eng::SpriteFrame::create(getTexttureCacle(id), rect);
}

eng::NineSliceSprite* MySprite::createUiScale(const eng::Rect& capInsets, int id) {
    return eng::NineSliceSprite::createWithSprite(create(id), capInsets);
}

void MySprite::setTexture(eng::Sprite* sprite, int id) {
    ENG_ASSERT(sprite, "MySprite::setTexture: no sprite given");
    eng::Texture* texture = getTexttureCacle(id);
    sprite->setTexture(texture);
    sprite->setTextureRect(wholeTexture(texture));
}
