/*
 * Turns a picture's URL into a file on disk and reports the outcome through one of two callbacks,
 * or through neither. A request enters a map under its id, then either ends on the spot (empty
 * URL, file already stored) or waits for an HTTP reply, which finds it again by that id. The
 * reply's body must pass several checks before it is written to the cache. A request ends through
 * fail, loaded or drop, and each takes it off the map by way of finish; cancelAll empties the map
 * instead and runs no callback.
 */
#include "AdvGame/ImageAdvLoader.h"

#include <map>
#include <utility>

#include "Util/ImageLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"

namespace {

const char* const CACHE_FOLDER = "imgadv";

// Every loader whose request has not ended, by id: the creation reference.
std::map<uint64_t, eng::RefPtr<ImageAdvLoader>>& loaders() {
    // Allocated once and not deleted, so the map is still valid for a reply or a finish() that
    // comes while static objects are being destroyed.
    static auto* live = new std::map<uint64_t, eng::RefPtr<ImageAdvLoader>>();
    return *live;
}

}  // namespace

void ImageAdvLoader::loadImage(const std::string& url, FailureCallback onFailure, LoadedCallback onLoaded) {
    eng::RefPtr<ImageAdvLoader> loader(create(url, std::move(onFailure), std::move(onLoaded)));
    if (url.empty()) {
        eng::logInfo("ImageAdvLoader: the promotion names no picture");
        loader->fail();
        return;
    }
    // Looking up a picture makes no folder; only storing one does.
    const std::string path = getFullPathFromUrl(url, false);
    if (eng::Files::exists(path)) {
        loader->loaded(path);
        return;
    }
    loader->startDownload();
}

ImageAdvLoader* ImageAdvLoader::create(const std::string& url, FailureCallback onFailure,
                                       LoadedCallback onLoaded) {
    // Ids start at 1 and are not reused, so a late reply to a cancelled request cannot reach a
    // newer loader.
    static uint64_t lastId = 0;
    auto* loader = new ImageAdvLoader();
    loader->id_ = ++lastId;
    loader->url_ = url;
    loader->onFailure_ = std::move(onFailure);
    loader->onLoaded_ = std::move(onLoaded);
    // The creation reference becomes the loader's own, held until finish().
    loaders().emplace(loader->id_, eng::RefPtr<ImageAdvLoader>(loader));
    loader->release();
    return loader;
}

ImageAdvLoader::~ImageAdvLoader() = default;

std::string ImageAdvLoader::getFullPathFromUrl(const std::string& url, bool createFolder) {
    const std::string folder = ImageLoader::cacheFolder(CACHE_FOLDER);
    if (createFolder) eng::Files::createDirectory(folder);
    return folder + ImageLoader::cacheName(url);
}

int ImageAdvLoader::liveCount() { return static_cast<int>(loaders().size()); }

void ImageAdvLoader::cancelAll() {
    // Taken out first: a loader's callbacks may let go of what asks again.
    std::map<uint64_t, eng::RefPtr<ImageAdvLoader>> all;
    all.swap(loaders());
}

void ImageAdvLoader::startDownload() {
    const uint64_t id = id_;
    eng::HttpClient::instance().get(url_, [id](const eng::HttpResponse& response) {
        auto it = loaders().find(id);
        if (it == loaders().end()) return;  // cancelled meanwhile
        // A counted copy is needed: finish() erases the entry `it` points to while the handler is
        // still running.
        eng::RefPtr<ImageAdvLoader> loader = it->second;
        loader->onHttpRequestCompleted(response);
    });
}

void ImageAdvLoader::onHttpRequestCompleted(const eng::HttpResponse& response) {
    if (!response.succeeded || response.status != 200) {
        eng::logInfo("ImageAdvLoader: %s could not be fetched (%s)", url_.c_str(), response.error.c_str());
        fail();
        return;
    }
    // The download itself worked from here on: what it brought is shown or
    // nothing is, and no full-screen ad takes the offer's place.
    if (response.body.empty()) {
        eng::logError("ImageAdvLoader: %s answered with an empty body; nothing shown", url_.c_str());
        drop();
        return;
    }
    if (response.body.size() > ImageLoader::MAX_PICTURE_BYTES) {
        eng::logError("ImageAdvLoader: %s is %zu bytes, too large for a picture; nothing shown", url_.c_str(),
                      response.body.size());
        drop();
        return;
    }
    // This has to come before the write, because loadImage hands over a file at this path on its
    // existence alone. A stored error page would be taken for the picture at the next request.
    if (!ImageLoader::isPictureData(response.body)) {
        eng::logError("ImageAdvLoader: %s sent no picture to cache; nothing shown", url_.c_str());
        drop();
        return;
    }
    const std::string path = getFullPathFromUrl(url_, true);
    if (!ImageLoader::writeCacheFile(path, response.body)) {
        // The writer said why; without the file there is nothing to show.
        eng::logError("ImageAdvLoader: the picture of %s cannot be stored; nothing shown", url_.c_str());
        drop();
        return;
    }
    loaded(path);
}

void ImageAdvLoader::fail() {
    // finish() drops the map's reference, so `keep` holds the object until the end. The callback
    // is moved to a local and runs last, when this request is already off the map: it may start
    // another load or call cancelAll() without meeting this one.
    eng::RefPtr<ImageAdvLoader> keep(this);
    FailureCallback onFailure = std::move(onFailure_);
    onLoaded_ = nullptr;
    finish();
    if (onFailure) onFailure();
}

void ImageAdvLoader::loaded(const std::string& path) {
    eng::RefPtr<ImageAdvLoader> keep(this);
    LoadedCallback onLoaded = std::move(onLoaded_);
    onFailure_ = nullptr;
    finish();
    if (onLoaded) onLoaded(path.c_str());
}

void ImageAdvLoader::drop() {
    eng::RefPtr<ImageAdvLoader> keep(this);
    onFailure_ = nullptr;
    onLoaded_ = nullptr;
    finish();
}

void ImageAdvLoader::finish() { loaders().erase(id_); }
