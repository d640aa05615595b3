#include "Util/ImageLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "App/MySprite.h"
#include "Util/ManagerImageLoader.h"
#include "Util/StringUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const CACHE_FOLDER = "cacle_img";
const char* const EXTENSION = ".png";
// The longest file name the usual file systems take (NAME_MAX).
constexpr size_t MAX_FILE_NAME = 255;
// A long name's digest starts with a character Base64 never writes, so it
// can never be mistaken for a short name.
const char* const DIGEST_PREFIX = "h-";

// SHA-256 (FIPS 180-4), for cache names of URLs too long to spell out.
std::string sha256Hex(const std::string& text) {
    static const uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The count must stay between 1 and 31, since a shift by 32 is undefined; the counts used
    // below run from 2 to 25.
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    std::string data = text;
    const uint64_t bits = static_cast<uint64_t>(text.size()) * 8u;
    // Padding leaves exactly eight bytes for the bit length at the end of a 64-byte block. A
    // 3-byte text gets this byte, 52 zeros and the length, one block in all; a 56-byte text no
    // longer fits and takes two.
    data.push_back(static_cast<char>(0x80));
    while (data.size() % 64 != 56) data.push_back('\0');
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<char>((bits >> (i * 8)) & 0xff));

    for (size_t block = 0; block < data.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            // Read as unsigned: where char is signed, a byte from 0x80 up would be sign-extended
            // and spoil the higher bits of the word.
            const auto* p = reinterpret_cast<const unsigned char*>(data.data() + block + 4 * i);
            w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The state carries over into the next block, so the blocks must be taken in order.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    // Eight words of eight digits, high digit first, make 64 characters; with the prefix and
    // extension a digest name is 70 long.
    for (uint32_t v : h)
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(HEX[(v >> shift) & 0xf]);
    return out;
}

}  // namespace

// Makes a relative writable path absolute and ends the result with a slash, so a file name can be
// appended directly: "/data/app" and "pics" give "/data/app/pics/". If the absolute path cannot be
// found, the relative one is used.
std::string ImageLoader::cacheFolder(const std::string& name) {
    std::string dir = eng::Files::writablePath();
    if (!dir.empty() && dir[0] != '/') {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
        if (!ec) dir = abs.string();
    }
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + name + "/";
}

// ---- requests -----------------------------------------------------------

void ImageLoader::loadImage(const std::string& url, eng::Node* target, float width, float height,
                            TYPE_SCALE type) {
    // A default picture of -1 means none: the target keeps its look while the download runs.
    loadImage(url, target, width, height, -1, type, nullptr, nullptr, nullptr);
}

void ImageLoader::loadImage(const std::string& url, eng::Node* target, float width, float height,
                            int defaultImg, TYPE_SCALE type, Callback onStart, Callback onFailure,
                            SpriteCallback onSpriteCreated) {
    if (!target) {
        eng::logDebug("ImageLoader: no target for %s; nothing to do", url.c_str());
        return;
    }
    ManagerImageLoader* manager = ManagerImageLoader::getInstance();
    // Before this loader watches the target: detaching an older one clears
    // the target's callbacks, which must not take this one's with them.
    manager->detachLoadersOf(target);

    // This reference keeps the loader usable to the end of the method, even after finish has made
    // the manager forget it.
    eng::RefPtr<ImageLoader> loader(create(url, target, width, height, type, std::move(onStart),
                                           std::move(onFailure), std::move(onSpriteCreated)));
    if (loader->onStart_) loader->onStart_();
    if (loader->isDetached()) {  // on-start asked for this target again
        loader->finish();
        return;
    }

    const std::string path = getFullPathFromUrl(url, false);
    if (!url.empty() && eng::Files::exists(path)) {
        // A cached picture skips startWatching, so no enter or exit callbacks are put on the
        // target and onScreen_ is not set from it.
        loader->processDataNew(false);
        return;
    }
    // Reached only when the picture is not cached, so a cached one appears without the default
    // being set first.
    if (defaultImg >= 0) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(target)) MySprite::setTexture(sprite, defaultImg);
    }
    if (url.empty()) {
        eng::logDebug("ImageLoader: no picture address; the target keeps its look");
        if (loader->onFailure_) loader->onFailure_();
        loader->clearNodeCallback();
        loader->finish();
        return;
    }
    // Watching begins before queueing, so a target that leaves the scene during the wait is
    // noticed.
    loader->startWatching();
    manager->addImgLoaderToQueue(loader.get());
}

ImageLoader* ImageLoader::create(const std::string& url, eng::Node* target, float width, float height,
                                 TYPE_SCALE type, Callback onStart, Callback onFailure,
                                 SpriteCallback onSpriteCreated) {
    // Ids start at 1 and count up, so a late texture callback looking for a finished loader's id
    // does not find a newer loader instead.
    static uint64_t lastId = 0;
    auto* loader = new ImageLoader();
    loader->id_ = ++lastId;
    loader->scale_ = type;
    loader->url_ = url;
    loader->onStart_ = std::move(onStart);
    loader->onFailure_ = std::move(onFailure);
    loader->onSpriteCreated_ = std::move(onSpriteCreated);
    loader->width_ = width;
    loader->height_ = height;
    loader->target_ = target;
    // The creation reference is the loader's own, kept by the manager until
    // the request ends.
    ManagerImageLoader::getInstance()->track(loader);
    // Must follow track: without the manager's reference, this would destroy the loader about to
    // be returned.
    loader->release();
    return loader;
}

std::string ImageLoader::getFullPathFromUrl(const std::string& url, bool createFolder) {
    const std::string folder = cacheFolder(CACHE_FOLDER);
    // Lookups pass false and leave the disk alone; the folder is made only once a download has
    // brought a usable body.
    if (createFolder) eng::Files::createDirectory(folder);
    return folder + cacheName(url);
}

std::string ImageLoader::cacheName(const std::string& url) {
    std::string name =
        base64_encode(reinterpret_cast<const unsigned char*>(url.data()), static_cast<uint32_t>(url.size()));
    // '/' would make the name a path; without it no URL can reach outside the folder.
    name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
    // Base64 turns 3 bytes into 4 characters. With no slashes to drop, a URL of 186 bytes gives
    // 248 plus 4 for the extension and is spelled out; one of 189 bytes gives 256 in all and gets
    // the digest.
    if (name.size() + std::strlen(EXTENSION) > MAX_FILE_NAME) name = DIGEST_PREFIX + sha256Hex(url);
    return name + EXTENSION;
}

// ---- the cache files -----------------------------------------------------

// The formats the engine's decoder reads, by their first bytes.
bool ImageLoader::isPictureData(const std::vector<uint8_t>& b) {
    // The engine decodes PNG and JPEG only: a GIF or a bitmap would be
    // cached, fail to decode and be fetched again on every request.
    static const uint8_t PNG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The size is tested first, so that a short body is not read past its end. Only the opening
    // bytes are compared: a picture cut off later passes here and is found out when it fails to
    // load.
    if (b.size() >= 8 && std::memcmp(b.data(), PNG, 8) == 0) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool ImageLoader::writeCacheFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The settings' recipe without the flushes: a temporary file of this
    // write's own, made exclusively and never through a link, so a FIFO
    // planted in the cache cannot hold the frame loop and a link cannot turn
    // the write onto a file outside it; then renamed over the real name.
    // The writer says once why a file could not be stored.
    return eng::Files::writeAtomic(path, bytes.data(), bytes.size(), eng::Files::WriteKind::Cache);
}

void ImageLoader::discardCacheFile(const std::string& path) {
    if (std::remove(path.c_str()) != 0) return;
    eng::logError("ImageLoader: the cached %s is not a picture; deleted, fetched again next time",
                  path.c_str());
    // Where the folder is kept beyond the disk (a page's IndexedDB), gone there too.
    eng::platform::fileChanged(path);
}

// ---- watching the target ------------------------------------------------

void ImageLoader::startWatching() {
    eng::Node* target = target_;
    // This entry holds a reference, so the target outlives the wait even if its parent drops it.
    watched_.emplace_back(target);
    // The callbacks report only later changes, so the starting state is read here. A target not
    // yet in a running scene counts as off screen until it enters.
    onScreen_ = target->isRunning();
    // Plain pointers: the target holds the callbacks and the loader holds the
    // target, and detaching clears both before either can go.
    target->setOnEnterCallback([this] { onScreen_ = true; });
    // Leaving the screen is final for this request: target_ becomes null and entering again does
    // not bring it back. A download that still completes can fill the cache, but
    // processImageNormalNew then stops.
    target->setOnExitCallback([this] {
        onScreen_ = false;
        clearNodeCallback();
    });
}

// May be called repeatedly: a second call finds nothing watched. A loader that never watched its
// target leaves the target's callbacks alone.
void ImageLoader::clearNodeCallback() {
    if (!watched_.empty()) {
        // Taken out first: releasing the target may run its destructor.
        std::vector<eng::RefPtr<eng::Node>> watched;
        watched.swap(watched_);
        for (const eng::RefPtr<eng::Node>& node : watched) {
            node->setOnEnterCallback(nullptr);
            node->setOnExitCallback(nullptr);
        }
    }
    target_ = nullptr;
}

// The target's callbacks capture this loader as a plain pointer, so they must not outlive it.
ImageLoader::~ImageLoader() { clearNodeCallback(); }

void ImageLoader::finish() {
    if (finished_) return;
    // Set before the manager is told, since forgetting may drop the last reference and destroy
    // this loader. Callers that go on using it hold their own.
    finished_ = true;
    if (ManagerImageLoader* manager = ManagerImageLoader::existing()) manager->forget(id_);
}

// ---- results --------------------------------------------------------------

void ImageLoader::onHttpRequestCompleted(const eng::HttpResponse& response) {
    // Finishing below makes the manager forget this loader; `keep` holds it until the method
    // returns.
    eng::RefPtr<ImageLoader> keep(this);
    bool failed = !response.succeeded || response.status != 200;
    if (!failed && response.body.empty()) {
        eng::logInfo("ImageLoader: %s answered with an empty body", url_.c_str());
        failed = true;
    } else if (!failed && response.body.size() > MAX_PICTURE_BYTES) {
        eng::logError("ImageLoader: %s is %zu bytes, too large for a picture; not used", url_.c_str(),
                      response.body.size());
        failed = true;
    }
    const std::string path = getFullPathFromUrl(url_, !failed);
    // Another loader may have stored the same URL meanwhile.
    if (!failed && !eng::Files::exists(path)) {
        if (!isPictureData(response.body)) {
            eng::logError("ImageLoader: %s did not send a picture; nothing cached", url_.c_str());
            failed = true;
        } else if (!writeCacheFile(path, response.body)) {
            // Nothing to show; not the download's fault, so no on-failure.
            clearNodeCallback();
            finish();
            return;
        }
    }
    if (failed) {
        // The target is not tested first, so on-failure is called even if the target left the
        // screen during the download.
        if (onFailure_) onFailure_();
        clearNodeCallback();
        finish();
        return;
    }
    processDataNew(true);
}

void ImageLoader::processDataNew(bool fromDownload) {
    // Only plain pictures exist (kind 0).
    if (kind_ == 0) processImageNormalNew(fromDownload);
}

void ImageLoader::processImageNormalNew(bool fromDownload) {
    eng::RefPtr<ImageLoader> keep(this);
    // The on-screen test applies to downloads only: a loader served from the cache never watched
    // its target, so its onScreen_ says nothing.
    if (isDetached() || (fromDownload && !onScreen_)) {
        clearNodeCallback();
        finish();
        return;
    }
    const std::string path = getFullPathFromUrl(url_, false);
    if (onSpriteCreated_) {
        // Creating the sprite also shows whether the file can be decoded; one that cannot is
        // deleted before on-failure runs. After the callback, the target itself still gets the
        // texture by the path below.
        eng::Sprite* sprite = eng::Sprite::create(path);
        if (!sprite) {
            discardCacheFile(path);
            if (onFailure_) onFailure_();
            clearNodeCallback();
            finish();
            return;
        }
        onSpriteCreated_(target_, sprite);
        if (isDetached()) {  // the callback asked for this target again
            finish();
            return;
        }
    }
    pendingTarget_ = target_;
    // Kept for onTextureLoaded, which must make the same distinction between downloaded and cached
    // pictures once the texture arrives.
    pendingFromDownload_ = fromDownload;
    const uint64_t id = id_;
    // The callback names the loader by id: a loader dropped meanwhile (at
    // shutdown) is simply not found.
    eng::TextureCache::instance().addImageAsync(path, [id](eng::Texture* texture) {
        ManagerImageLoader* manager = ManagerImageLoader::existing();
        if (ImageLoader* loader = manager ? manager->find(id) : nullptr) loader->onTextureLoaded(texture);
    });
}

void ImageLoader::onTextureLoaded(eng::Texture* texture) {
    eng::RefPtr<ImageLoader> keep(this);
    // Keeps the target alive through on-failure and the clearing below, and empties the pending
    // slot.
    eng::RefPtr<eng::Node> held = std::move(pendingTarget_);
    if (!texture) {
        discardCacheFile(getFullPathFromUrl(url_, false));
        if (onFailure_) onFailure_();
    } else if (target_ && (onScreen_ || !pendingFromDownload_)) {
        applyTexture(texture);
    }
    clearNodeCallback();
    finish();
}

void ImageLoader::applyTexture(eng::Texture* texture) {
    auto* sprite = dynamic_cast<eng::Sprite*>(target_);
    if (!sprite) return;
    const float sx = sprite->getScaleX();
    const float sy = sprite->getScaleY();
    sprite->setTexture(texture);
    sprite->setTextureRect(
        eng::Rect(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    const float w = sprite->getContentSize().width;
    const float h = sprite->getContentSize().height;
    if (w <= 0.f || h <= 0.f) return;  // nothing to measure: the earlier scale stays
    const float rx = width_ / w;
    const float ry = height_ / h;
    switch (scale_) {
        case SCALE_STRETCH:
        case SCALE_STRETCH_ALT:
            sprite->setScale(rx, ry);
            break;
        case SCALE_FIT:
        case SCALE_FIT_ALT: {
            const float s = std::min(rx, ry);
            sprite->setScale(s * sx, s * sy);
            break;
        }
        default: {
            const float s = std::max(rx, ry);
            sprite->setScale(s * sx, s * sy);
            break;
        }
    }
}
