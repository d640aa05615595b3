/*
 * Turns picture files and bytes into textures and keeps one texture per key for whoever asks
 * again. A synchronous call decodes on the calling thread, an asynchronous one queues a job for
 * the worker and comes back through a main-thread task to make the texture. Pictures can also be
 * decoded ahead, their pixels waiting until a synchronous call takes them. The worker shares the
 * queue, the waiting callbacks and the pixels decoded ahead under one mutex; the texture maps are
 * used without it, so the worker must stay away from them. A sweep, meant to be repeated, lets go
 * of pictures that only the cache still holds.
 */
#include "engine/platform/TextureCache.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

TextureCache& TextureCache::instance() {
    // Never destroyed, like the engine: textures may still be released by
    // other objects while the process exits.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

// The worker has to be joined first: destroying a std::thread that is still joinable terminates
// the process.
TextureCache::~TextureCache() { shutdown(); }

// The pointer is borrowed from the cache. A caller that keeps it past a sweep or a removal must
// hold a reference of its own.
Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logError("TextureCache: empty picture path");
        return nullptr;
    }
    if (Texture* t = getTextureForKey(path)) return t;
    DecodedImage image;
    if (!decodeFilePixels(path, image)) return nullptr;
    return addImage(image, path, Keep::WhileShown);
}

// Prefers pixels decoded ahead, which may mean waiting for the worker. When that decode failed,
// the file is read and decoded again here. decodes_ counts pictures whose bytes were to hand, even
// if decoding them then fails; a failed read is not counted.
bool TextureCache::decodeFilePixels(const std::string& path, DecodedImage& out) {
    if (takeDecodedAhead(path, out)) {
        ++decodes_;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!Files::readAll(path, bytes, Files::MAX_PICTURE_BYTES)) {
        logError("TextureCache: cannot read the picture %s", path.c_str());
        return false;
    }
    ++decodes_;
    return decodeImage(bytes.data(), bytes.size(), out, path);
}

bool TextureCache::decodePixels(const uint8_t* data, size_t size, const std::string& key, DecodedImage& out) {
    ++decodes_;
    return takeDecodedAhead(key, out) || decodeImage(data, size, out, key);
}

Texture* TextureCache::addImage(const DecodedImage& image, const std::string& key, Keep keep) {
    // The sizes are widened before multiplying: 30000 by 30000 at 4 bytes a pixel is
    // 3,600,000,000, past a 32-bit int. A buffer too short for its stated size is refused, since
    // the renderer is given only the pointer and the dimensions.
    if (!image.ok() ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        logError("TextureCache: no picture to add under %s", key.c_str());
        return nullptr;
    }
    Texture* t = Engine::instance().renderer().createTexture(image.width, image.height, image.rgba.data());
    if (!t) return nullptr;  // the renderer has logged why
    fromFiles_.erase(key);   // whatever the key held before, this picture is not read from it
    t->setKey(key);
    textures_[key] = t;
    if (keep == Keep::WhileShown) fromFiles_[key] = {t, 0};
    Engine::markDirty();
    return t;
}

// Unlike the call that takes a path, this does not look for the key first: the bytes are decoded
// each time and a texture already under the key is replaced.
Texture* TextureCache::addImageFromBytes(const uint8_t* data, size_t size, const std::string& key,
                                         Keep keep) {
    DecodedImage image;
    if (!decodePixels(data, size, key, image)) return nullptr;
    return addImage(image, key, keep);
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture*)> done) {
    if (Texture* cached = getTextureForKey(path)) {
        // The reference keeps the texture alive until the task runs, even if the cache drops it
        // meanwhile. The callback goes through a task here too, so it does not run inside this
        // call.
        RefPtr<Texture> keep(cached);
        Engine::instance().performInMainThread([keep, done] {
            if (done) done(keep.get());
        });
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(path);
    // A second request for a path still loading joins the first, so one decode answers them all.
    if (it != pending_.end()) {
        it->second.callbacks.push_back(std::move(done));
        return;
    }
    Job job{path, ++nextJobId_};
    Pending& p = pending_[path];
    p.id = job.id;
    p.callbacks.push_back(std::move(done));
    jobs_.push_back(job);
    if (!platform::traits().workerThreads) {
        // No loader thread: the frame thread decodes it in the task phase of
        // the next frame, one job a task, and calls back a frame later.
        stopping_ = false;
        Engine::instance().performInMainThread([this] {
            Job next;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                // Each queued job posts one task. After a shutdown has emptied the queue, a task
                // left over finds nothing and returns.
                if (stopping_ || jobs_.empty()) return;
                next = jobs_.front();
                jobs_.erase(jobs_.begin());
            }
            load(next);
        });
        return;
    }
    startWorker();
    cv_.notify_one();
}

// Call with mutex_ held, as stopping_ is written here. After shutdown has joined the old thread,
// the next request starts a new one.
void TextureCache::startWorker() {
    if (worker_.joinable()) return;
    stopping_ = false;
    worker_ = std::thread(&TextureCache::workerLoop, this);
}

void TextureCache::decodeAhead(std::vector<uint8_t> bytes, const std::string& key) {
    queueAhead(key, std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

void TextureCache::decodeFileAhead(const std::string& path) { queueAhead(path, nullptr); }

void TextureCache::queueAhead(const std::string& key, std::shared_ptr<std::vector<uint8_t>> bytes) {
    // Without a loader thread nothing decodes beside the frame: the picture
    // is decoded when it is asked for, as it would have been.
    if (!platform::traits().workerThreads) return;
    if (key.empty() || getTextureForKey(key)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (ahead_.count(key)) return;
    // The entry exists before the job is queued, so a call that wants the picture finds it and
    // waits instead of decoding it a second time.
    ahead_[key] = Ahead{};
    Job job{key, ++nextJobId_, true, std::move(bytes)};
    jobs_.push_back(job);
    startWorker();
    cv_.notify_one();
}

size_t TextureCache::decodedAheadCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ahead_.size();
}

// Blocks until the worker has finished this key, jobs queued before it included, or until
// shutdown. The entry is used up either way; false after a failed decode sends the caller to
// decode for itself.
bool TextureCache::takeDecodedAhead(const std::string& key, DecodedImage& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = ahead_.find(key);
    if (it == ahead_.end()) return false;
    // Under way: its decode is as far along as a new one would be.
    aheadCv_.wait(lock, [&] {
        auto now = ahead_.find(key);
        return stopping_ || now == ahead_.end() || now->second.done;
    });
    // The wait releases the mutex, so the entry may have been erased meanwhile and the old
    // iterator cannot be trusted.
    it = ahead_.find(key);
    if (it == ahead_.end() || !it->second.done) return false;
    const bool decoded = it->second.decoded;
    if (decoded) out = std::move(*it->second.image);
    ahead_.erase(it);
    return decoded;
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = jobs_.front();
            jobs_.erase(jobs_.begin());
        }
        if (job.ahead) {
            // A decode ahead: kept for the call that takes it, which may be waiting.
            auto image = std::make_shared<DecodedImage>();
            std::vector<uint8_t> read;
            if (!job.bytes && !Files::readAll(job.path, read, Files::MAX_PICTURE_BYTES))
                logError("TextureCache: cannot read the picture %s", job.path.c_str());
            const std::vector<uint8_t>& bytes = job.bytes ? *job.bytes : read;
            const bool decoded = !bytes.empty() && decodeImage(bytes.data(), bytes.size(), *image, job.path);
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = ahead_.find(job.path);
            // The entry is gone if shutdown cleared it during the decode; the pixels are then
            // dropped. A failure is marked done as well, or a waiting call would never wake.
            if (it != ahead_.end()) {
                it->second.done = true;
                it->second.decoded = decoded;
                it->second.image = image;
            }
            // Waiters may want different keys, so all of them are woken and each checks its own.
            aheadCv_.notify_all();
            continue;
        }
        load(job);
    }
}

// Runs on the worker, or on the frame thread where there are no workers. It only reads and
// decodes; the texture and the decode count are left to the main-thread task.
void TextureCache::load(const Job& job) {
    auto image = std::make_shared<DecodedImage>();
    std::vector<uint8_t> bytes;
    const bool read = Files::readAll(job.path, bytes, Files::MAX_PICTURE_BYTES);
    if (!read) logError("TextureCache: cannot read the picture %s", job.path.c_str());
    const bool decoded = read && decodeImage(bytes.data(), bytes.size(), *image, job.path);
    // Runs when the completion below is gone, run or not: if it never
    // ran, its waiters are forgotten.
    auto guard = std::shared_ptr<void>(nullptr, [this, job](void*) { dropJob(job); });
    Engine::instance().performInMainThread([this, job, read, decoded, image, guard] {
        if (read) ++decodes_;
        finishJob(job, decoded, *image);
    });
}

// Callbacks are moved out and run with the mutex released, because one may call addImageAsync,
// which locks it. They receive null when the picture could not be loaded.
void TextureCache::finishJob(const Job& job, bool decoded, DecodedImage& image) {
    std::vector<std::function<void(Texture*)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pending_.find(job.path);
        if (it != pending_.end() && it->second.id == job.id) {
            callbacks = std::move(it->second.callbacks);
            pending_.erase(it);
        }
    }
    // The same path may have been added synchronously while the job ran; that texture is then
    // handed out rather than replaced.
    Texture* t = getTextureForKey(job.path);
    if (!t && decoded && (t = addImage(image, job.path))) fromFiles_[job.path] = {t, 0};
    RefPtr<Texture> keep(t);  // a callback may empty the cache
    for (auto& cb : callbacks)
        if (cb) cb(t);
}

// The id guards a newer request. If job 1 fails and its callback asks for the path again as job 2,
// the guard of job 1 then finds id 2 here and leaves it alone.
void TextureCache::dropJob(const Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(job.path);
    if (it != pending_.end() && it->second.id == job.id) pending_.erase(it);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    fromFiles_.erase(key);
    if (textures_.erase(key) > 0) Engine::markDirty();
}

void TextureCache::removeAll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Entries still queued or being decoded stay, so that the worker finds them and any call
        // waiting on them gets its picture.
        for (auto it = ahead_.begin(); it != ahead_.end();)
            it = it->second.done ? ahead_.erase(it) : std::next(it);
    }
    fromFiles_.clear();
    if (textures_.empty()) return;
    textures_.clear();
    Engine::markDirty();
}

// With graceSweeps at 2, an unshown picture survives two sweeps and goes on the third; being shown
// again resets its count. Pictures decoded ahead age the same way but are not in the returned
// number.
size_t TextureCache::removeUnusedFileTextures(int graceSweeps) {
    {
        // Pictures decoded ahead that nobody took.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = ahead_.begin(); it != ahead_.end();) {
            if (it->second.done && ++it->second.unclaimedSweeps > graceSweeps) {
                logDebug("TextureCache: %s was decoded ahead for nothing, let go", it->first.c_str());
                it = ahead_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Runs every frame over every picture kept while shown: each entry holds
    // its texture, so a picture still shown costs no look-up by name.
    size_t gone = 0;
    for (auto entry = fromFiles_.begin(); entry != fromFiles_.end();) {
        WhileShown& kept = entry->second;
        // One reference is the cache's own, so more than one means something else holds the
        // texture.
        if (kept.texture->referenceCount() > 1) {
            kept.unshownSweeps = 0;
            ++entry;
            continue;
        }
        if (++kept.unshownSweeps <= graceSweeps) {
            ++entry;
            continue;
        }
        logDebug("TextureCache: %s is shown nowhere, let go", entry->first.c_str());
        // The name is read from the entry, so textures_ must be erased before the entry itself.
        textures_.erase(entry->first);
        ++gone;
        entry = fromFiles_.erase(entry);
    }
    return gone;
}

// Also true for pictures still within their grace sweeps, not only for those about to go.
bool TextureCache::hasUnshownPictures() const {
    for (const auto& entry : fromFiles_)
        if (entry.second.texture->referenceCount() <= 1) return true;
    return false;
}

size_t TextureCache::size() const { return textures_.size(); }

// Requests still queued are forgotten without their callbacks being called. The job in hand runs
// to its end, since the worker looks at stopping_ only between jobs.
void TextureCache::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (const Job& job : jobs_) pending_.erase(job.path);
        jobs_.clear();
        ahead_.clear();
    }
    cv_.notify_all();
    aheadCv_.notify_all();
    // Joined with the mutex released: the worker needs it to finish its job and to see stopping_.
    if (worker_.joinable()) worker_.join();
}

}  // namespace eng
