// Pictures from URLs onto sprites through the disk cache and the one-at-a-time
// download queue, against a loopback server: what is downloaded, what is
// cached, which sprite changes and which must not, and shutdown mid-download.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AdvGame/ImageAdvLoader.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "Util/ImageLoader.h"
#include "Util/ManagerImageLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/PngBytes.h"
#include "tests/util/ContentServer.h"

namespace {

using eng::RefPtr;
using eng::Sprite;
using SteadyClock = std::chrono::steady_clock;
using test::pngBytes;

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// Makes the parent folders first, so a test can plant a cache file before any loader has made the
// cache folder.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ImageLoaderTest : public test::HeadlessTest {
protected:
    // The texture cache is shared by the whole process; it is emptied so that no texture of an
    // earlier test can stand in for a load here.
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::TextureCache::instance().removeAll();
    }
    // The loaders end first, so that none is left to act on what follows. Then the held replies
    // are let go, since a held server thread would wait up to ten seconds, and the client shuts
    // down while the server still exists. The textures go before the base class takes the engine
    // down.
    void TearDown() override {
        ManagerImageLoader::destroy();
        server_.releaseAll();
        eng::HttpClient::instance().shutdown();
        eng::TextureCache::instance().removeAll();
        HeadlessTest::TearDown();
    }

    // A fresh sprite, in the running scene or not; the test keeps a reference.
    Sprite* sprite(bool inScene = true) {
        // The reference in held_ keeps the sprite alive after a test takes it out of the scene, so
        // the raw pointer stays good until held_ is cleared or the fixture is destroyed.
        Sprite* s = Sprite::create();
        held_.emplace_back(s);
        if (inScene) eng::Engine::instance().runningScene()->addChild(s);
        return s;
    }
    // Steps frames in real time until pred() holds (or ten seconds pass).
    template <class Pred>
    bool settle(Pred pred) {
        // pred() is asked once more after the loop, so a condition met by the very last step still
        // counts and a timeout returns false.
        const auto end = SteadyClock::now() + std::chrono::seconds(10);
        while (!pred() && SteadyClock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    static size_t loadersLeft() {
        // existing() can be null, which counts as no loaders at all.
        ManagerImageLoader* m = ManagerImageLoader::existing();
        return m ? m->loaderCount() : 0;
    }
    bool idle() {
        // Idle means that every loader has ended, whether with a picture, a failure or nothing
        // shown, so tests check the result separately.
        return settle([] { return loadersLeft() == 0; });
    }
    static eng::Size sizeOf(const Sprite* s) { return s->getContentSize(); }

    test::ContentServer server_;
    std::vector<RefPtr<Sprite>> held_;
};

TEST_F(ImageLoaderTest, CacheNamesComeFromBase64WithoutSlashesInsideTheFolder) {
    const std::string folder = dataDir() + "cacle_img/";
    // The Base64 of these two differs only where its '/' characters stand.
    const std::string a("http://h/i\xb7?u\xe7\xe0", 15);
    const std::string b("http://h/i\xb7\x1dy\xf8?", 15);
    EXPECT_EQ(ImageLoader::getFullPathFromUrl(a, false), folder + "aHR0cDovL2gvabcdefg.png");
    EXPECT_EQ(ImageLoader::getFullPathFromUrl(b, false), folder + "aHR0cDovL2gvabcdefg.png");
    EXPECT_EQ(ImageLoader::getFullPathFromUrl("", false), folder + ".png");
    // This has to come before the first call with `true`, which makes the folder; the last check
    // of the test confirms that it then exists.
    EXPECT_FALSE(fileExists(folder)) << "the folder is made only when asked";

    // A name past the file-system limit becomes a fixed-length digest; names
    // up to the limit stay as they are. The digest must not change between
    // versions, or every cached picture would be fetched again.
    const std::string longUrl = "http://127.0.0.1/" + std::string(300, 'x');
    // The URL has 17 + 300 = 317 bytes, which would need 424 Base64 characters. The digest name
    // has 2 + 64 + 4 = 70 characters whatever the length of the URL.
    EXPECT_EQ(ImageLoader::getFullPathFromUrl(longUrl, false),
              folder + "h-54290bc25a3de7af5d826271e29e1c6c967a286a692a3a4b48aa0e4dd9266b3b.png");
    // 186 bytes give 248 Base64 characters, the most that fit with ".png".
    const std::string atLimit = "http://127.0.0.1/" + std::string(169, 'a');
    // One byte more, 187, gives 252 Base64 characters with padding; ".png" makes that 256, one
    // over the 255 that a file name may have.
    const std::string pastLimit = atLimit + "a";
    EXPECT_EQ(
        std::filesystem::path(ImageLoader::getFullPathFromUrl(atLimit, false)).filename().string().size(),
        252u);
    // Position 0 means that the path starts with the folder followed by the digest prefix.
    EXPECT_EQ(ImageLoader::getFullPathFromUrl(pastLimit, false).find(folder + "h-"), 0u);

    // Whatever the URL holds, the file lies directly in the folder.
    for (const std::string& url : {std::string("http://x/../../../etc/passwd"), std::string("/..//..//"),
                                   std::string("file:///etc/passwd"), longUrl}) {
        // A slash or a ".." step that survived from the URL would change the parent path, so
        // comparing the parent with the folder catches both.
        const std::filesystem::path p(ImageLoader::getFullPathFromUrl(url, true));
        EXPECT_EQ(p.parent_path().string() + "/", folder) << url;
        EXPECT_LE(p.filename().string().size(), 255u) << url;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ImageLoaderTest, OnlyWhatTheEngineDecodesCountsAsAPictureDownload) {
    // Anything let through is cached and then refused by the decoder, so it
    // would be fetched again on every request: the check and the decoder agree.
    std::vector<uint8_t> jpeg;
    std::string error;
    // Four bytes for each of the 8 x 8 pixels, all of the same value.
    const std::vector<uint8_t> grey(8 * 8 * 4, 128);
    ASSERT_TRUE(assetgen::encodeJpeg(grey.data(), 8, 8, 90, jpeg, error)) << error;
    const uint8_t gif[] = {'G',  'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0xFF,
                           0xFF, 0,   0,   0,   0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0,    0,
                           0,    0,   1,   0,   1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};
    const uint8_t bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1,    0, 0,
                           0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 4, 0,  0, 0, 0, 0,    0, 0,
                           0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0xFF, 0};
    const std::string png = pngBytes(8, 8);
    const std::string html = "<html><body>Sign in</body></html>";
    // The table holds no expected answers: the decoder itself supplies them in the loop. A format
    // that the decoder gains or loses must therefore change in isPictureData too, or its row
    // fails.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"PNG", std::vector<uint8_t>(png.begin(), png.end())},
        {"JPEG", jpeg},
        {"GIF", std::vector<uint8_t>(std::begin(gif), std::end(gif))},
        {"bitmap", std::vector<uint8_t>(std::begin(bmp), std::end(bmp))},
        {"HTML", std::vector<uint8_t>(html.begin(), html.end())},
    };
    for (const Case& c : cases) {
        eng::DecodedImage decoded;
        const bool decodes = eng::decodeImage(c.bytes.data(), c.bytes.size(), decoded, c.name);
        EXPECT_EQ(ImageLoader::isPictureData(c.bytes), decodes) << c.name;
    }
}

TEST_F(ImageLoaderTest, NewestRequestFirstOneDownloadAtATimeAndOneDownloadPerUrl) {
    for (const char* path : {"/a", "/b", "/c"}) server_.serve(path, pngBytes(20, 10));
    // Holding /a keeps the single download slot busy, so the three later requests must queue up
    // and their order can be seen.
    server_.hold("/a");
    Sprite* first = sprite();
    ImageLoader::loadImage(server_.url("/a"), first, 40.f, 40.f, ImageLoader::SCALE_STRETCH);
    // Without this wait /a might still be queued when the others arrive, and a newer request could
    // go ahead of it.
    ASSERT_TRUE(server_.waitForHits("/a"));
    // While /a is on its way: b, then c, then c again for another sprite.
    Sprite* second = sprite();
    Sprite* third = sprite();
    Sprite* fourth = sprite();
    ImageLoader::loadImage(server_.url("/b"), second, 40.f, 40.f, ImageLoader::SCALE_STRETCH);
    ImageLoader::loadImage(server_.url("/c"), third, 40.f, 40.f, ImageLoader::SCALE_STRETCH);
    ImageLoader::loadImage(server_.url("/c"), fourth, 20.f, 20.f, ImageLoader::SCALE_STRETCH);
    server_.release("/a");
    ASSERT_TRUE(idle());

    // /a was already under way; after it comes /c, asked for later than /b. The second request for
    // /c adds no entry, as one download serves both sprites.
    EXPECT_EQ(server_.asked(), (std::vector<std::string>{"/a", "/c", "/b"}));
    EXPECT_EQ(server_.mostAtOnce(), 1);
    for (Sprite* s : {first, second, third, fourth}) {
        ASSERT_NE(s->getTexture(), nullptr);
        // The content size is that of the picture, 20 x 10; the box shows only in the scale.
        EXPECT_EQ(sizeOf(s).width, 20.f);
        EXPECT_EQ(sizeOf(s).height, 10.f);
    }
    // Stretching takes each axis by itself: 40 / 20 = 2 and 40 / 10 = 4 for the third sprite, 20 /
    // 20 = 1 and 20 / 10 = 2 for the fourth.
    EXPECT_FLOAT_EQ(third->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(third->getScaleY(), 4.f);
    EXPECT_FLOAT_EQ(fourth->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(fourth->getScaleY(), 2.f);
    EXPECT_TRUE(fileExists(ImageLoader::getFullPathFromUrl(server_.url("/c"), false)));
    // Each download started must also have been counted as ended, or the one slot would stay
    // taken.
    EXPECT_EQ(ManagerImageLoader::getInstance()->inProgressCount(), 0);
}

TEST_F(ImageLoaderTest, ANewerRequestForTheSameSpriteWins) {
    // The older request is still downloading when the newer one comes; the
    // newer one is a download too, or a picture already in the cache.
    for (bool newerIsCached : {false, true}) {
        SCOPED_TRACE(newerIsCached ? "newer picture cached" : "newer picture downloaded");
        // Each round has its own paths, because the first round leaves its pictures in the disk
        // cache and its hits in the server's record.
        const std::string older = newerIsCached ? "/older-2" : "/older-1";
        const std::string newer = newerIsCached ? "/newer-2" : "/newer-1";
        server_.serve(older, pngBytes(40, 20));
        server_.serve(newer, pngBytes(30, 30));
        if (newerIsCached)
            writeFile(ImageLoader::getFullPathFromUrl(server_.url(newer), true), pngBytes(30, 30));
        // The older reply is held back until the newer request has been made, so the older picture
        // always arrives for a sprite that has since been promised to another.
        server_.hold(older);
        Sprite* s = sprite();
        ImageLoader::loadImage(server_.url(older), s, 60.f, 60.f, ImageLoader::SCALE_FIT);
        ASSERT_TRUE(server_.waitForHits(older));
        ImageLoader::loadImage(server_.url(newer), s, 60.f, 60.f, ImageLoader::SCALE_FIT);
        server_.release(older);
        ASSERT_TRUE(idle());

        ASSERT_NE(s->getTexture(), nullptr);
        // The sizes tell the pictures apart: the newer one is 30 wide and fits the box of 60 at
        // scale 2, while the older 40 x 20 one would give width 40 and scale 1.5.
        EXPECT_EQ(sizeOf(s).width, 30.f);
        EXPECT_FLOAT_EQ(s->getScaleX(), 2.f);
        EXPECT_TRUE(fileExists(ImageLoader::getFullPathFromUrl(server_.url(older), false)))
            << "the older download is still cached";
        // The server offers the newer picture in both rounds, so zero hits in the cached round
        // means that the file on disk was used.
        EXPECT_EQ(server_.hits(newer), newerIsCached ? 0 : 1);
    }
}

TEST_F(ImageLoaderTest, ASpriteThatLeftTheSceneIsNeverTouchedButThePictureIsCached) {
    server_.serve("/late", pngBytes(16, 16));
    server_.hold("/late");
    Sprite* s = sprite();
    // A scale that the loader would have to change: 16 pixels stretched to 100 would give 6.25, so
    // finding 3 afterwards shows that the sprite was left alone.
    s->setScale(3.f);
    ImageLoader::loadImage(server_.url("/late"), s, 100.f, 100.f, ImageLoader::SCALE_STRETCH);
    ASSERT_TRUE(server_.waitForHits("/late"));
    // The sprite leaves the scene while its download is held. It stays alive through held_, so the
    // test can still look at it, and the loader has to go by the scene and not by the sprite's
    // being destroyed.
    s->removeFromParent();
    server_.release("/late");
    ASSERT_TRUE(idle());

    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(s->getScaleX(), 3.f);
    EXPECT_TRUE(fileExists(ImageLoader::getFullPathFromUrl(server_.url("/late"), false)));
    // Nothing holds the sprite any more: back in the scene, it stays as it was.
    step();
    // The one reference left is the test's own; a second would mean that a loader or its queue
    // still keeps the sprite.
    EXPECT_EQ(s->referenceCount(), 1);
    eng::Engine::instance().runningScene()->addChild(s);
    // A few frames back in the scene would show a picture that had merely been put off until the
    // sprite returned.
    step(3);
    EXPECT_EQ(s->getTexture(), nullptr);
}

TEST_F(ImageLoaderTest, CachedPicturesFitTheBoxByScaleTypeEvenOffScreen) {
    // A 220 x 110 picture in a 110 x 110 box, onto sprites not in the scene.
    const std::string url = server_.url("/icon");
    // The server has no page for /icon and would answer 404, so a picture can reach the sprites
    // only from this file.
    writeFile(ImageLoader::getFullPathFromUrl(url, true), pngBytes(220, 110));
    // The ratios of box to picture are 110 / 220 = 0.5 across and 110 / 110 = 1 down. Stretching
    // sets exactly (0.5, 1), even over an old scale of (2, 2). Fitting multiplies the old scale by
    // 0.5, so (2, 1) becomes (1, 0.5). Covering multiplies it by 1, so (1, 2) stays.
    struct Case {
        TYPE_SCALE type;
        float sx0, sy0;  // the sprite's scale before
        float sx, sy;    // after
    };
    const Case cases[] = {
        {0, 1.f, 1.f, 0.5f, 1.f},  {3, 2.f, 2.f, 0.5f, 1.f},  // stretched: the old scale is replaced
        {1, 1.f, 1.f, 0.5f, 0.5f}, {4, 2.f, 1.f, 1.f, 0.5f},  // fit: the smaller ratio times the old scale
        {2, 1.f, 1.f, 1.f, 1.f},   {7, 1.f, 2.f, 1.f, 2.f},   // cover: the larger ratio
    };
    std::vector<Sprite*> sprites;
    for (const Case& c : cases) {
        // Not in the scene: a cached picture is applied all the same, unlike a download that ends
        // after its sprite has left.
        Sprite* s = sprite(false);
        s->setScale(c.sx0, c.sy0);
        ImageLoader::loadImage(url, s, 110.f, 110.f, c.type);
        sprites.push_back(s);
    }
    ASSERT_TRUE(idle());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("type " + std::to_string(cases[i].type));
        ASSERT_NE(sprites[i]->getTexture(), nullptr);
        EXPECT_EQ(sizeOf(sprites[i]).width, 220.f);
        EXPECT_FLOAT_EQ(sprites[i]->getScaleX(), cases[i].sx);
        EXPECT_FLOAT_EQ(sprites[i]->getScaleY(), cases[i].sy);
    }
    EXPECT_EQ(server_.hits("/icon"), 0) << "a cached picture costs no download";
}

TEST_F(ImageLoaderTest, WhatIsNotAPictureLeavesTheSpriteAndTheCacheAsTheyWere) {
    const std::string png = pngBytes(24, 24);
    struct Case {
        const char* path;
        std::string body;
        int status;
        bool cachedBefore;  // the bad bytes are already in the cache
    };
    const Case cases[] = {
        {"/portal", "<html><body>Sign in to use this network</body></html>", 200, false},
        {"/empty", "", 200, false},
        {"/gone", png, 404, false},
        {"/cut", png.substr(0, png.size() / 2), 200, false},  // looks like a PNG, does not decode
        {"/stale", "<html>an old error page</html>", 200, true},
    };
    Res::getInstance()->initRes(0);
    eng::Texture* placeholder = MySprite::getTexttureCacle(ResId::IMG_LOADING);
    ASSERT_NE(placeholder, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = server_.url(c.path);
        const std::string cached = ImageLoader::getFullPathFromUrl(url, false);
        server_.serve(c.path, c.body, c.status);
        if (c.cachedBefore) writeFile(cached, c.body);
        Sprite* s = sprite();
        MySprite::setTexture(s, ResId::IMG_LOADING);
        int failures = 0;
        ImageLoader::loadImage(
            url, s, 50.f, 50.f, ResId::IMG_LOADING, ImageLoader::SCALE_FIT, nullptr,
            [&failures] { ++failures; }, nullptr);
        ASSERT_TRUE(idle());
        EXPECT_EQ(s->getTexture(), placeholder);
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.f);
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(fileExists(cached)) << "nothing stays cached";
        EXPECT_TRUE(test::temporaryFilesIn(cached.substr(0, cached.rfind('/') + 1)).empty());

        // The next request for the URL downloads again and shows the picture.
        server_.serve(c.path, png);
        const int before = server_.hits(c.path);
        ImageLoader::loadImage(url, s, 48.f, 48.f, ImageLoader::SCALE_FIT);
        ASSERT_TRUE(idle());
        EXPECT_EQ(server_.hits(c.path), before + 1);
        ASSERT_NE(s->getTexture(), nullptr);
        EXPECT_EQ(sizeOf(s).width, 24.f);
        EXPECT_FLOAT_EQ(s->getScaleX(), 2.f);
        EXPECT_TRUE(fileExists(cached));
    }
}

// Either cache, the menu's icons or the cross-promotion's picture: FIFOs and
// links planted under the temporary names a write used to take, and under
// the ones it takes next, neither hold the frame loop (a FIFO opened for
// writing waits for a reader for ever) nor lead the write to a file outside
// the cache.
TEST_F(ImageLoaderTest, PlantsInEitherCacheNeitherHoldTheFrameNorLeadTheWriteOutside) {
    const std::string png = pngBytes(12, 6);
    const std::string outside = dataDir() + "outside.txt";
    struct Case {
        const char* name;
        bool promotion;  // the cross-promotion's cache, else the icons'
        bool fifo;       // else a link to the outside file
    };
    const Case cases[] = {
        {"icons, a FIFO", false, true},
        {"icons, a link", false, false},
        {"promotion, a FIFO", true, true},
        {"promotion, a link", true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeText(outside, "22 bytes of my own txt");
        const std::string path = "/pic" + std::to_string(++n) + ".png";
        server_.serve(path, png);
        const std::string url = server_.url(path);
        const std::string cached = c.promotion ? ImageAdvLoader::getFullPathFromUrl(url, true)
                                               : ImageLoader::getFullPathFromUrl(url, true);
        const std::string folder = cached.substr(0, cached.rfind('/') + 1);
        const std::string name = cached.substr(folder.size());
        std::vector<std::string> plants = {cached.substr(0, cached.size() - 4) + ".tmp", cached + ".tmp"};
        for (int k = 1; k <= 20; ++k)
            plants.push_back(folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(k));
        for (const std::string& p : plants) {
            ASSERT_EQ(c.fifo ? ::mkfifo(p.c_str(), 0644) : ::symlink(outside.c_str(), p.c_str()), 0) << p;
        }

        bool shown = false;
        if (c.promotion) {
            ImageAdvLoader::loadImage(url, nullptr, [&](const char*) { shown = true; });
            ASSERT_TRUE(settle([&] { return shown; })) << "the frame loop went on and the picture came";
        } else {
            Sprite* s = sprite();
            ImageLoader::loadImage(url, s, 24.f, 24.f, ImageLoader::SCALE_FIT);
            ASSERT_TRUE(idle());
            shown = s->getTexture() != nullptr;
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(test::readText(outside), "22 bytes of my own txt");
        EXPECT_EQ(test::readText(cached), png);
        struct stat st {};
        ASSERT_EQ(::lstat(cached.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        for (const std::string& p : plants) {
            EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
            EXPECT_TRUE(c.fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)) << "left as it was: " << p;
        }
    }
}

TEST_F(ImageLoaderTest, CallbacksRunOnceInOrderAndSeeTheNewSprite) {
    server_.serve("/ok", pngBytes(12, 6));
    // The expected lists are compared whole, so a callback that runs twice, out of order or beside
    // its opposite fails the test. Nothing is served at /none, so its reply is a 404.
    struct Request {
        const char* path;
        std::vector<std::string> expected;
    };
    const Request requests[] = {
        {"/ok", {"start", "sprite"}},
        {"/none", {"start", "failure"}},
    };
    // Sized before the loop because the callbacks keep references to its elements until the
    // loaders have ended.
    std::vector<std::vector<std::string>> seen(std::size(requests));
    std::vector<Sprite*> sprites;
    for (size_t i = 0; i < std::size(requests); ++i) {
        Sprite* s = sprite();
        sprites.push_back(s);
        std::vector<std::string>& log = seen[i];
        ImageLoader::loadImage(
            server_.url(requests[i].path), s, 12.f, 12.f, -1, ImageLoader::SCALE_STRETCH,
            [&log] { log.push_back("start"); }, [&log] { log.push_back("failure"); },
            [&log, s](eng::Node* target, Sprite* fresh) {
                // The callback gets the sprite of the request as its target, and a separate new
                // sprite that already has the picture's size, 12 wide.
                const bool right = target == s && fresh && fresh->getContentSize().width == 12.f;
                log.push_back(right ? "sprite" : "wrong sprite");
                EXPECT_EQ(s->getTexture(), nullptr) << "called before the target changes";
            });
    }
    bool noTarget = false;
    ImageLoader::loadImage(
        server_.url("/ok"), nullptr, 12.f, 12.f, -1, ImageLoader::SCALE_STRETCH,
        [&noTarget] { noTarget = true; }, nullptr, nullptr);
    ASSERT_TRUE(idle());
    for (size_t i = 0; i < std::size(requests); ++i)
        EXPECT_EQ(seen[i], requests[i].expected) << requests[i].path;
    // Looked at only after idle(), so a start callback that ran late would be caught as well.
    EXPECT_FALSE(noTarget) << "a request without a target ends at once";
    // The picture is 12 x 6 in a 12 x 12 box, so the height is stretched by 12 / 6 = 2.
    EXPECT_FLOAT_EQ(sprites[0]->getScaleY(), 2.f);
    EXPECT_EQ(server_.hits("/ok"), 1);
}

TEST_F(ImageLoaderTest, ARequestMadeFromACallbackForTheSameSpriteTakesOver) {
    // From on-start and from on-sprite-created alike: the request that asked
    // again ends there, and the new one shows its picture.
    server_.serve("/asked-again", pngBytes(10, 5));
    writeFile(ImageLoader::getFullPathFromUrl(server_.url("/cached"), true), pngBytes(6, 6));
    // One sprite for each callback that asks again. The lambdas capture these locals by reference,
    // which holds because idle() waits for the loaders before the test returns.
    Sprite* fromStart = sprite();
    Sprite* fromSprite = sprite();
    ImageLoader::loadImage(
        server_.url("/first"), fromStart, 10.f, 10.f, -1, ImageLoader::SCALE_STRETCH,
        [&] {
            ImageLoader::loadImage(server_.url("/asked-again"), fromStart, 10.f, 10.f,
                                   ImageLoader::SCALE_STRETCH);
        },
        nullptr, nullptr);
    // The picture is already on disk, so this request reaches its sprite callback without a
    // download. That callback runs before the target changes, so the new request comes in between
    // and the 6 x 6 picture must not follow it.
    ImageLoader::loadImage(server_.url("/cached"), fromSprite, 10.f, 10.f, -1, ImageLoader::SCALE_STRETCH,
                           nullptr, nullptr, [&](eng::Node*, Sprite*) {
                               ImageLoader::loadImage(server_.url("/asked-again"), fromSprite, 10.f, 10.f,
                                                      ImageLoader::SCALE_STRETCH);
                           });
    ASSERT_TRUE(idle()) << "no loader is left behind";
    // The start callback comes before any download, so a request replaced there must never reach
    // the server.
    EXPECT_EQ(server_.hits("/first"), 0);
    for (Sprite* s : {fromStart, fromSprite}) {
        ASSERT_NE(s->getTexture(), nullptr);
        // A height of 5 belongs to the 10 x 5 picture of the second request; the cached one would
        // give 6.
        EXPECT_EQ(sizeOf(s).height, 5.f);
    }
}

TEST_F(ImageLoaderTest, ShutdownWithADownloadInFlightEndsCleanlyAndALaterRequestStillWorks) {
    ManagerImageLoader::getInstance();  // lives for the whole process
    // Counted once the manager exists, so that whatever it keeps for good is part of the starting
    // number and not taken for a leak at the end.
    const int64_t before = eng::Ref::liveCount();
    server_.serve("/slow", pngBytes(8, 8));
    server_.serve("/queued", pngBytes(8, 8));
    server_.hold("/slow");
    {
        Sprite* a = sprite();
        Sprite* b = sprite();
        ImageLoader::loadImage(server_.url("/slow"), a, 80.f, 80.f, ImageLoader::SCALE_STRETCH);
        // Now /slow is in flight, and the request for /queued has to wait behind it. The shutdown
        // thus meets both kinds, one download under way and one not begun.
        ASSERT_TRUE(server_.waitForHits("/slow"));
        ImageLoader::loadImage(server_.url("/queued"), b, 80.f, 80.f, ImageLoader::SCALE_STRETCH);

        const auto began = SteadyClock::now();
        ManagerImageLoader::destroy();
        // The server would hold /slow for up to ten seconds, so a destroy() that waited for the
        // reply would go well over the two allowed here.
        EXPECT_LT(SteadyClock::now() - began, std::chrono::seconds(2))
            << "destroy does not wait for downloads";
        // The object itself outlives destroy(): only its worker has stopped and its loaders and
        // counts are gone, so existing() can still be used.
        ManagerImageLoader* m = ManagerImageLoader::existing();
        EXPECT_FALSE(m->isRunning());
        EXPECT_EQ(m->loaderCount(), 0u);
        EXPECT_EQ(m->inProgressCount(), 0);
        ManagerImageLoader::destroy();  // twice is harmless

        // The download in flight ends after the shutdown and is ignored. The
        // HTTP client answers in order, so once a later request is back, so
        // is that one.
        server_.release("/slow");
        // No page is set for /ping, but the 404 that comes back runs the callback too, and only
        // its arrival matters.
        bool pinged = false;
        eng::HttpClient::instance().get(server_.url("/ping"),
                                        [&pinged](const eng::HttpResponse&) { pinged = true; });
        ASSERT_TRUE(settle([&] { return pinged; }));
        EXPECT_EQ(a->getTexture(), nullptr);
        EXPECT_EQ(b->getTexture(), nullptr);
        // The queued request was dropped and not sent later, even though the slot became free.
        EXPECT_EQ(server_.hits("/queued"), 0);
        // A third reference would be that of a loader that survived the shutdown.
        EXPECT_EQ(a->referenceCount(), 2) << "held by the test and the scene only";

        // A later request starts a new worker with a clean count.
        server_.serve("/after", pngBytes(8, 4));
        ImageLoader::loadImage(server_.url("/after"), a, 80.f, 80.f, ImageLoader::SCALE_STRETCH);
        // The request itself has started the worker again; no separate call is needed after
        // destroy().
        EXPECT_TRUE(ManagerImageLoader::existing()->isRunning());
        ASSERT_TRUE(idle());
        ASSERT_NE(a->getTexture(), nullptr);
        // This picture is 8 x 4 and the one from /slow 8 x 8, so a height of 4 rules out the late
        // reply.
        EXPECT_EQ(sizeOf(a).height, 4.f);
        ManagerImageLoader::destroy();
    }
    // Each sprite has two holders, the scene and held_. It leaves the scene first, while held_
    // still keeps it alive, and clearing held_ then drops the last reference.
    for (RefPtr<Sprite>& s : held_) s->removeFromParent();
    held_.clear();
    // The cache holds references to textures of its own, which would otherwise count as left over.
    eng::TextureCache::instance().removeAll();
    // One more frame before the count, for any release that waits for a frame to pass.
    step();
    EXPECT_EQ(eng::Ref::liveCount(), before) << "every loader, sprite and texture is gone";
}

}  // namespace
