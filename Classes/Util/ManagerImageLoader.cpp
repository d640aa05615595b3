#include "Util/ManagerImageLoader.h"

#include <algorithm>
#include <utility>

#include "Util/ImageLoader.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Platform.h"

namespace {
ManagerImageLoader* g_instance = nullptr;  // the creation reference, kept for the whole process
}  // namespace

ManagerImageLoader* ManagerImageLoader::getInstance() {
    if (!g_instance) g_instance = new ManagerImageLoader();
    ManagerImageLoader* m = g_instance;
    std::lock_guard<std::mutex> lock(m->mutex_);
    if (!m->running_) {
        // destroy() joined the worker before it cleared the flag.
        ENG_ASSERT(!m->worker_.joinable(), "the old download worker must be joined before a new one starts");
        m->running_ = true;
        // Without threads the frame thread starts each download itself.
        if (eng::platform::traits().workerThreads)
            m->worker_ = std::thread(&ManagerImageLoader::threadManagerImgloader, m);
    }
    return m;
}

ManagerImageLoader* ManagerImageLoader::existing() { return g_instance; }

void ManagerImageLoader::destroy() {
    if (g_instance) g_instance->stop();
}

void ManagerImageLoader::stop() {
    clearQueue();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inProgress_ = 0;
        running_ = false;
        worker = std::move(worker_);
    }
    signal_.notify_all();
    if (worker.joinable()) {
        ENG_ASSERT(worker.get_id() != std::this_thread::get_id(), "destroy is called on the frame thread");
        worker.join();
        eng::logInfo("ManagerImageLoader: download worker stopped");
    }
    // The loaders whose download was sent, or whose texture is loading, let
    // go of their sprites too; what arrives for them later finds no loader
    // and is ignored.
    std::map<uint64_t, eng::RefPtr<ImageLoader>> loaders;
    loaders.swap(loaders_);
    for (auto& entry : loaders) entry.second->clearNodeCallback();
}

bool ManagerImageLoader::isRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

int ManagerImageLoader::inProgressCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inProgress_;
}

// ---- frame thread: loaders ----------------------------------------------

void ManagerImageLoader::track(ImageLoader* loader) {
    ENG_ASSERT(loader && loaders_.count(loader->id()) == 0, "a loader is tracked once");
    loaders_[loader->id()] = loader;
}

void ManagerImageLoader::forget(uint64_t loaderId) {
    auto it = loaders_.find(loaderId);
    if (it == loaders_.end()) return;
    // Out of the map before the last reference goes: the destructor may call back.
    eng::RefPtr<ImageLoader> last = std::move(it->second);
    loaders_.erase(it);
}

ImageLoader* ManagerImageLoader::find(uint64_t loaderId) const {
    auto it = loaders_.find(loaderId);
    return it == loaders_.end() ? nullptr : it->second.get();
}

void ManagerImageLoader::detachLoadersOf(const eng::Node* target) {
    for (auto& entry : loaders_) {
        if (entry.second->target() == target) entry.second->clearNodeCallback();
    }
}

void ManagerImageLoader::addImgLoaderToQueue(ImageLoader* loader) {
    ENG_ASSERT(loader && find(loader->id()) == loader, "only a tracked loader is queued");
    Job job{loader->id(), loader->url(), ImageLoader::getFullPathFromUrl(loader->url(), false)};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_front(std::move(job));
    }
    signal_.notify_all();
    startNextHere();
}

void ManagerImageLoader::onfinishDown(uint64_t loaderId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    active_.erase(std::remove(active_.begin(), active_.end(), loaderId), active_.end());
}

void ManagerImageLoader::processFinishDownload() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return;
        inProgress_ = std::max(0, inProgress_ - 1);
    }
    signal_.notify_all();
    startNextHere();
}

void ManagerImageLoader::clearQueue() {
    std::deque<Job> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting.swap(waiting_);
        active_.clear();
    }
    // Requests that never started end here and let go of their targets.
    for (const Job& job : waiting) {
        if (eng::RefPtr<ImageLoader> loader = find(job.id)) {
            loader->clearNodeCallback();
            forget(job.id);
        }
    }
}

// ---- worker ---------------------------------------------------------------

void ManagerImageLoader::threadManagerImgloader() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The flag is read under the lock and inside the wait's test, so a
        // stop or a new request cannot slip in between the test and the wait.
        signal_.wait(lock, [this] { return !running_ || (!waiting_.empty() && inProgress_ == 0); });
        if (!running_) return;
        Job job = takeNewest();
        lock.unlock();
        startDownload(job);
        lock.lock();
    }
}

ManagerImageLoader::Job ManagerImageLoader::takeNewest() {
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    active_.push_back(job.id);
    inProgress_ = 1;
    return job;
}

void ManagerImageLoader::startNextHere() {
    if (eng::platform::traits().workerThreads) return;
    Job job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || waiting_.empty() || inProgress_ != 0) return;
        job = takeNewest();
    }
    startDownload(job);
}

void ManagerImageLoader::startDownload(const Job& job) {
    const uint64_t id = job.id;
    if (eng::Files::exists(job.path)) {
        // An earlier loader fetched the same URL while this one waited.
        eng::Engine::instance().performInMainThread([id] {
            if (ManagerImageLoader* m = existing()) m->onFoundInCache(id);
        });
        return;
    }
    eng::HttpClient::instance().get(job.url, [id](const eng::HttpResponse& response) {
        if (ManagerImageLoader* m = existing()) m->onDownloaded(id, response);
    });
}

// ---- frame thread: ends of downloads ------------------------------------

void ManagerImageLoader::onFoundInCache(uint64_t loaderId) {
    if (eng::RefPtr<ImageLoader> loader = find(loaderId)) loader->processDataNew(true);
    endDownload(loaderId);
}

void ManagerImageLoader::onDownloaded(uint64_t loaderId, const eng::HttpResponse& response) {
    if (eng::RefPtr<ImageLoader> loader = find(loaderId)) loader->onHttpRequestCompleted(response);
    endDownload(loaderId);
}

void ManagerImageLoader::endDownload(uint64_t loaderId) {
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasActive = std::find(active_.begin(), active_.end(), loaderId) != active_.end();
    }
    // A download from before destroy() was dropped from the books already.
    if (!wasActive) return;
    onfinishDown(loaderId);
    processFinishDownload();
}
