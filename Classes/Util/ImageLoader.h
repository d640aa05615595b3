// Puts a picture from a URL onto a sprite (the menu's app icons): the picture
// comes from the disk cache "cacle_img" in the writable folder, or is
// downloaded through ManagerImageLoader's queue and stored there first; then
// the sprite's texture is set and the sprite is scaled to a box.
//
//   ImageLoader::loadImage(app->linkpic, iconSprite, 110.f, 110.f, ImageLoader::SCALE_FIT);
//
// Everything here runs on the frame thread. A loader watches its sprite
// while it waits: when the sprite leaves the scene, or a newer request names
// the same sprite, the loader lets go of it and never touches it again
// (its download still lands in the cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class Node;
class Sprite;
class Texture;
struct HttpResponse;
}  // namespace eng

// How a picture of w x h is fitted into the requested box W x H.
using TYPE_SCALE = int;

class ImageLoader : public eng::Ref {
public:
    // Stretched to the box (the earlier scale is replaced). Stretch and fit
    // each have a second number that means the same.
    static constexpr TYPE_SCALE SCALE_STRETCH = 0;
    static constexpr TYPE_SCALE SCALE_STRETCH_ALT = 3;
    // The smaller ratio, times the earlier scale: all of it inside the box.
    static constexpr TYPE_SCALE SCALE_FIT = 1;
    static constexpr TYPE_SCALE SCALE_FIT_ALT = 4;
    // Any other: the larger ratio, times the earlier scale: it covers the box.
    static constexpr TYPE_SCALE SCALE_COVER = 2;

    // A download larger than this is not a picture we would show.
    static constexpr size_t MAX_PICTURE_BYTES = 8u * 1024u * 1024u;

    using Callback = std::function<void()>;
    // The target and a fresh sprite made from the cached file, before the
    // target's own texture changes.
    using SpriteCallback = std::function<void(eng::Node* target, eng::Sprite* sprite)>;

    // The menu's form: no picture meanwhile, no callbacks.
    static void loadImage(const std::string& url, eng::Node* target, float width, float height,
                          TYPE_SCALE type);
    // `defaultImg` is a ResId::IMG_... shown while the download runs, or -1.
    // on-failure runs when the download fails or is not a picture. A target
    // that is not a sprite gets no texture: only on-sprite-created sees the
    // picture.
    static void loadImage(const std::string& url, eng::Node* target, float width, float height,
                          int defaultImg, TYPE_SCALE type, Callback onStart, Callback onFailure,
                          SpriteCallback onSpriteCreated);

    // The cache file of `url`: the writable folder, "cacle_img/", the Base64
    // of the URL's bytes with every '/' left out, ".png". A name too long for
    // the file system becomes a fixed-length digest of the URL instead.
    // `createFolder` makes the folder first.
    static std::string getFullPathFromUrl(const std::string& url, bool createFolder);

    // The pieces of the cache, for other picture caches (the cross-promotion's):
    // the folder `name` in the writable folder, absolute (the texture cache
    // reads relative paths from the resources) and ending in '/';
    static std::string cacheFolder(const std::string& name);
    // the file name of `url` ("<Base64 without '/'>.png", or the digest form);
    static std::string cacheName(const std::string& url);
    // whether downloaded bytes start like a picture the engine decodes (a
    // captive portal's page or a server's error text does not);
    static bool isPictureData(const std::vector<uint8_t>& bytes);
    // writes `bytes` beside `path` (under a temporary name of this write's
    // own, never through a link) and renames them over it, so that a cache
    // never holds half a file under a real name; false (logged) on failure;
    static bool writeCacheFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // deletes a cached file that does not decode, so that its URL is fetched
    // again next time.
    static void discardCacheFile(const std::string& path);

    // Stops watching the target and forgets it; the loader never touches a
    // node again. Safe to call more than once.
    void clearNodeCallback();
    bool isDetached() const { return target_ == nullptr; }

    uint64_t id() const { return id_; }
    const std::string& url() const { return url_; }
    eng::Node* target() const { return target_; }

    // Called by the manager, on the frame thread.
    void onHttpRequestCompleted(const eng::HttpResponse& response);
    void processDataNew(bool fromDownload);
    void onTextureLoaded(eng::Texture* texture);

    ~ImageLoader() override;

private:
    ImageLoader() = default;
    static ImageLoader* create(const std::string& url, eng::Node* target, float width, float height,
                               TYPE_SCALE type, Callback onStart, Callback onFailure,
                               SpriteCallback onSpriteCreated);
    void startWatching();
    void processImageNormalNew(bool fromDownload);
    void applyTexture(eng::Texture* texture);
    // The end of the request: drops the loader's own reference (held for it
    // by the manager). The loader may be freed by this call.
    void finish();

    int kind_ = 0;  // a plain picture, the only kind there is
    TYPE_SCALE scale_ = SCALE_STRETCH;
    std::string url_;
    Callback onStart_;
    Callback onFailure_;
    SpriteCallback onSpriteCreated_;
    float width_ = 0.f, height_ = 0.f;
    bool onScreen_ = false;
    std::vector<eng::RefPtr<eng::Node>> watched_;  // retained while watched: the target only
    eng::Node* target_ = nullptr;                  // not owned: held through watched_ or pendingTarget_
    eng::RefPtr<eng::Node> pendingTarget_;         // kept while its texture loads
    bool pendingFromDownload_ = false;
    uint64_t id_ = 0;
    bool finished_ = false;
};
