// Textures by key (a resource path). A path is decoded once; later requests
// return the cached texture. Asynchronous loads decode on a loader thread (on
// the frame thread, a job a frame, where the platform has no threads) and
// create the texture and call back on the frame thread. Headless, pictures are
// decoded too (sizes are true) and the NullRenderer makes size-only textures.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Texture;
struct DecodedImage;

class TextureCache {
public:
    static TextureCache& instance();

    // The cached texture for `key`, or null.
    Texture* getTextureForKey(const std::string& key) const;
    // Loads (once) from a resource path; null and a log line when missing or undecodable.
    Texture* addImage(const std::string& path);
    // How long a picture added from bytes is kept: for good (nothing could
    // make it again: a download), or only while something shows it, like a
    // picture read from a file (its owner can read the bytes again, as from
    // a packed container, when the key is asked for next).
    enum class Keep { Always, WhileShown };
    // Adds a decoded picture under `key` (replacing one that is there).
    Texture* addImage(const DecodedImage& image, const std::string& key, Keep keep = Keep::Always);
    // Decodes bytes and adds them under key; null when undecodable.
    Texture* addImageFromBytes(const uint8_t* data, size_t size, const std::string& key,
                               Keep keep = Keep::Always);
    // Loads in the background; `done` runs on the frame thread with the texture
    // (null on failure). A cached path calls back on the next frame.
    void addImageAsync(const std::string& path, std::function<void(Texture*)> done);
    // Decodes a picture on the loader thread ahead of need (the next
    // screen's, while this one shows): the addImageFromBytes of that key
    // takes the decoded picture, waiting for it if the decode is still under
    // way, instead of decoding on the frame thread. A picture decoded ahead
    // that nobody asks for is dropped by removeUnusedFileTextures.
    void decodeAhead(std::vector<uint8_t> bytes, const std::string& key);
    // The same for a picture read from a file: addImage(path) takes it.
    void decodeFileAhead(const std::string& path);
    // The pixels of a picture without a texture of them (for a part of it
    // made into a picture of its own): the picture decoded ahead for `key`,
    // else the bytes decoded now. False (and a log line) when they do not
    // decode.
    bool decodePixels(const uint8_t* data, size_t size, const std::string& key, DecodedImage& out);
    // The same for the picture of a file (`path` is its key).
    bool decodeFilePixels(const std::string& path, DecodedImage& out);
    size_t decodedAheadCount();  // waiting or under way, for tests
    void removeTextureForKey(const std::string& key);
    void removeAll();
    // Lets go of the pictures read from a file by path (a later addImage
    // reads them again), and of those added from bytes to keep only while
    // shown, that nothing but the cache has held for more than `graceSweeps`
    // calls in a row (0: at once), so that the textures kept are the ones
    // shown, or shown a moment ago and likely to be shown again (a bomb's
    // explosion, a word of praise). Returns how many went.
    size_t removeUnusedFileTextures(int graceSweeps = 0);
    // True while a picture removeUnusedFileTextures would let go is still
    // kept: nothing shows it, and its sweeps are under way.
    bool hasUnshownPictures() const;
    size_t size() const;
    // Decodes done so far, for tests.
    uint64_t decodeCount() const { return decodes_; }
    // Joins the loader thread (at exit).
    void shutdown();

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, RefPtr<Texture>> textures_;
    // The textures kept only while shown (most read from a file), each also
    // held by textures_ under the same key, with the sweeps it has been unshown.
    struct WhileShown {
        Texture* texture = nullptr;
        int unshownSweeps = 0;
    };
    std::map<std::string, WhileShown> fromFiles_;
    uint64_t decodes_ = 0;
    struct Job {
        std::string path;
        uint64_t id = 0;  // matches the Pending entry it serves
        // A decode ahead: `path` is the key, and the bytes, or none to read
        // them from the file at `path`.
        bool ahead = false;
        std::shared_ptr<std::vector<uint8_t>> bytes;
    };
    // Pictures decoded ahead, by key, until addImageFromBytes takes them.
    struct Ahead {
        bool done = false;
        bool decoded = false;
        int unclaimedSweeps = 0;
        std::shared_ptr<DecodedImage> image;
    };
    std::map<std::string, Ahead> ahead_;  // under mutex_
    std::condition_variable aheadCv_;
    // Takes the picture decoded ahead for `key` (false: none was asked for,
    // or it did not decode).
    bool takeDecodedAhead(const std::string& key, DecodedImage& out);
    void startWorker();  // mutex_ held
    void queueAhead(const std::string& key, std::shared_ptr<std::vector<uint8_t>> bytes);
    // Callbacks waiting for a path being loaded: a second request for the
    // same path joins the first instead of decoding again.
    struct Pending {
        uint64_t id = 0;
        std::vector<std::function<void(Texture*)>> callbacks;
    };
    std::mutex mutex_;  // guards jobs_, pending_, stopping_, nextJobId_
    std::condition_variable cv_;
    std::vector<Job> jobs_;
    std::map<std::string, Pending> pending_;
    uint64_t nextJobId_ = 0;
    std::thread worker_;
    bool stopping_ = false;
    void workerLoop();
    // Reads and decodes one job (on the loader thread, or on the frame
    // thread where there are no threads) and posts its completion.
    void load(const Job& job);
    // Frame thread: turns a finished decode into a texture and calls back.
    void finishJob(const Job& job, bool decoded, DecodedImage& image);
    // A completion that will never run (the engine was reset): forget its
    // waiters so that a later request loads again instead of waiting forever.
    void dropJob(const Job& job);
};

}  // namespace eng
