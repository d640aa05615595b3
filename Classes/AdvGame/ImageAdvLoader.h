// Fetches the cross-promotion's full-screen picture into its own disk cache,
// "imgadv" in the writable folder, and hands over the file's path. A picture
// once stored is used for its URL on every later launch (a stored file that
// turns out not to decode is deleted by whoever tried it, so it is fetched
// again next time).
//
//   ImageAdvLoader::loadImage(url, [] { AdvHelper::showFull(nullptr, false); },
//                             [](const char* path) { ...show it... });
//
// Frame thread only. A loader owns itself from loadImage until its request
// ends; the HTTP completion names it by id, so nothing counted crosses to the
// client's thread, and a reply that comes after cancelAll() is ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace eng {
struct HttpResponse;
}

class ImageAdvLoader : public eng::Ref {
public:
    using FailureCallback = std::function<void()>;
    using LoadedCallback = std::function<void(const char* path)>;

    // A cached picture calls on-loaded at once; otherwise the picture is
    // downloaded, and later at most one callback runs: on-loaded with the
    // stored file's path (valid during the call), or on-failure when the
    // picture could not be downloaded (no address, no answer, a failed
    // transfer, a status other than 200). A download that brings no picture
    // to keep (an empty, oversized or non-picture body) or a file that
    // cannot be stored ends the request with neither: there is nothing to
    // show, and no stand-in is asked for. Either callback may be empty.
    static void loadImage(const std::string& url, FailureCallback onFailure, LoadedCallback onLoaded);

    // The cache file of `url`: the writable folder, "imgadv/", the Base64 of
    // the URL without '/' (a digest for a name too long), ".png".
    // `createFolder` makes the folder first.
    static std::string getFullPathFromUrl(const std::string& url, bool createFolder);

    // Loaders whose request has not ended (tests look for leaks).
    static int liveCount();
    // Lets go of every loader; their replies are ignored (tests, shutdown).
    static void cancelAll();

    void onHttpRequestCompleted(const eng::HttpResponse& response);

    ~ImageAdvLoader() override;

private:
    ImageAdvLoader() = default;
    static ImageAdvLoader* create(const std::string& url, FailureCallback onFailure, LoadedCallback onLoaded);
    void startDownload();
    void fail();
    void loaded(const std::string& path);
    // The download came, with nothing that can be shown: no callback runs.
    void drop();
    // Drops the loader's own reference; the loader may be freed by this call.
    void finish();

    std::string url_;
    FailureCallback onFailure_;
    LoadedCallback onLoaded_;
    uint64_t id_ = 0;
};
