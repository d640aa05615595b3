// The single download queue behind ImageLoader: the newest request first,
// one download at a time, on one worker thread (or, where the platform has
// no threads, started by the frame thread as a request comes or one ends).
//
// Threads: requests, HTTP completions, texture callbacks and every loader and
// node live on the frame thread. The worker sees only plain copies (a
// loader's id, URL and cache path) under the one mutex: it takes the newest
// waiting request when no download is in progress, looks for the cache file
// and asks the HTTP client, whose completion comes back to the frame thread.
// No counted object ever crosses to the worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class Node;
class Texture;
struct HttpResponse;
}  // namespace eng

class ImageLoader;

class ManagerImageLoader : public eng::Ref {
public:
    // Created on first use, never deleted; starts the worker whenever it is
    // not running (the first call, and the first one after destroy).
    static ManagerImageLoader* getInstance();
    // At shutdown (the application scene going): empties the queue, lets go
    // of every loader and the sprites they watch, stops the worker and joins
    // it. Downloads already sent still end, and are ignored. Nothing happens
    // when there is no manager.
    static void destroy();

    // Queues a loader that is watching its target; newest first.
    void addImgLoaderToQueue(ImageLoader* loader);
    // A download ended: the loader leaves the active list ...
    void onfinishDown(uint64_t loaderId);
    // ... and the worker may start the next one.
    void processFinishDownload();
    // Drops every waiting and active entry.
    void clearQueue();

    bool isRunning();
    // Loaders whose request has not ended (waiting, downloading, or waiting
    // for their texture).
    size_t loaderCount() const { return loaders_.size(); }
    // Downloads started and not ended: 0 or 1.
    int inProgressCount();

    // ---- for ImageLoader, frame thread --------------------------------
    // Takes over the loader's own reference until forget().
    void track(ImageLoader* loader);
    void forget(uint64_t loaderId);
    ImageLoader* find(uint64_t loaderId) const;
    // Detaches every loader still working for `target`: a newer request wins.
    void detachLoadersOf(const eng::Node* target);
    // The manager when it exists, without starting anything.
    static ManagerImageLoader* existing();

private:
    ManagerImageLoader() = default;
    ~ManagerImageLoader() override = default;

    struct Job {
        uint64_t id = 0;
        std::string url;
        std::string path;  // the cache file
    };

    void threadManagerImgloader();
    // With mutex_ held: the newest waiting request becomes the one in progress.
    Job takeNewest();
    // Where the platform has no threads, the frame thread does the worker's
    // part: it starts the newest waiting request when none is in progress.
    void startNextHere();
    // Worker thread: the cache file, or the HTTP request.
    static void startDownload(const Job& job);
    // Frame thread: what the worker started has ended.
    void onFoundInCache(uint64_t loaderId);
    void onDownloaded(uint64_t loaderId, const eng::HttpResponse& response);
    void endDownload(uint64_t loaderId);
    void stop();

    // Frame thread only.
    std::map<uint64_t, eng::RefPtr<ImageLoader>> loaders_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable signal_;
    bool running_ = false;
    std::deque<Job> waiting_;       // front = newest
    std::vector<uint64_t> active_;  // ids whose download was started
    int inProgress_ = 0;
    std::thread worker_;
};
