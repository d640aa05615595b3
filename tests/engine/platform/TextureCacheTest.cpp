// Picture decoding and the texture cache: one decode per path, pictures
// from bytes, and background loads that finish on the frame thread.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::DecodedImage;
using eng::Texture;
using eng::TextureCache;

namespace {

class TextureCacheTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TextureCache::instance().removeAll();
    }
    void TearDown() override {
        TextureCache::instance().removeAll();
        HeadlessTest::TearDown();
    }

    // Writes a w x h picture (red left half, half-transparent blue right
    // half) as PNG or JPEG into the temporary folder; returns its path.
    std::string writePicture(const std::string& name, int w, int h, bool jpeg = false) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = x < w / 2 ? 255 : 0, p[1] = 0, p[2] = x < w / 2 ? 0 : 255,
                p[3] = x < w / 2 ? 255 : 128;
            }
        const std::string path = dataDir() + name;
        EXPECT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str()), 0)
            << IMG_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    // Steps frames (with a little real time for the loader thread) until
    // pred() holds or two seconds have passed.
    template <class Pred>
    bool stepUntilLoaded(Pred pred) {
        for (int i = 0; i < 2000 && !pred(); ++i) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
};

TEST_F(TextureCacheTest, DecodesPngAndJpegIntoRgba) {
    struct Case {
        const char* name;
        bool jpeg;
    };
    for (const Case& c : {Case{"a.png", false}, Case{"a.jpg", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(eng::Files::readAll(writePicture(c.name, 16, 8, c.jpeg), bytes));
        DecodedImage img;
        ASSERT_TRUE(eng::decodeImage(bytes.data(), bytes.size(), img, c.name));
        EXPECT_EQ(img.width, 16);
        EXPECT_EQ(img.height, 8);
        ASSERT_EQ(img.rgba.size(), 16u * 8u * 4u);
        // Pixel (1, 1) is red, (14, 6) blue; JPEG is lossy and has no alpha.
        const uint8_t* red = &img.rgba[(1 * 16 + 1) * 4];
        const uint8_t* blue = &img.rgba[(6 * 16 + 14) * 4];
        EXPECT_GT(red[0], 200);
        EXPECT_LT(red[2], 60);
        EXPECT_GT(blue[2], 200);
        EXPECT_LT(blue[0], 60);
        EXPECT_EQ(blue[3], c.jpeg ? 255 : 128);
    }
}

// PNGs without alpha, with alpha and with a palette (whose second colour
// is transparent), and a JPEG: the decoder's pixels are taken over without
// a surface between them where they can be; whatever the way, they must be
// the pixels SDL's own conversion to RGBA makes of the picture.
TEST_F(TextureCacheTest, EveryKindOfPictureDecodesAsSdlConvertsIt) {
    struct Case {
        const char* name;
        SDL_PixelFormatEnum format;
        bool jpeg;
    };
    const Case cases[] = {{"rgb.png", SDL_PIXELFORMAT_RGB24, false},
                          {"rgba.png", SDL_PIXELFORMAT_RGBA32, false},
                          {"argb.png", SDL_PIXELFORMAT_ARGB8888, false},
                          {"palette.png", SDL_PIXELFORMAT_INDEX8, false},
                          {"rgb.jpg", SDL_PIXELFORMAT_RGB24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 17, h = 9;  // odd sizes: rows that are not a multiple of 4 bytes
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(c.format), c.format);
        ASSERT_NE(s, nullptr);
        if (c.format == SDL_PIXELFORMAT_INDEX8) {
            const SDL_Color colours[3] = {{255, 0, 0, 255}, {0, 0, 255, 0}, {20, 200, 90, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t r = static_cast<uint8_t>(x * 15), g = static_cast<uint8_t>(y * 28),
                              a = static_cast<uint8_t>(255 - x * 7);
                uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
                if (c.format == SDL_PIXELFORMAT_INDEX8)
                    row[x] = static_cast<uint8_t>((x + y) % 3);
                else if (c.format == SDL_PIXELFORMAT_RGB24)
                    row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = 90;
                else
                    reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGBA(s->format, r, g, 90, a);
            }
        const std::string path = dataDir() + c.name;
        ASSERT_EQ(c.jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0)
            << IMG_GetError();
        SDL_FreeSurface(s);

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(eng::Files::readAll(path, bytes));
        DecodedImage img;
        ASSERT_TRUE(eng::decodeImage(bytes.data(), bytes.size(), img, c.name));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* twin = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(twin, nullptr);
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        ASSERT_EQ(img.rgba.size(), size_t(w) * h * 4);
        int differing = 0;
        for (int y = 0; y < h; ++y)
            differing +=
                std::memcmp(img.rgba.data() + size_t(y) * w * 4,
                            static_cast<const uint8_t*>(twin->pixels) + y * twin->pitch, size_t(w) * 4) != 0;
        SDL_FreeSurface(twin);
        EXPECT_EQ(differing, 0) << "rows unlike SDL's conversion";
    }
}

TEST_F(TextureCacheTest, BadBytesAreRefusedWithALogLine) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(eng::Files::readAll(writePicture("ok.png", 8, 8), png));
    // A PNG header announcing 100000 x 100000 pixels: refused before any
    // memory is asked for.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a picture"},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), "not a picture"},
        {"huge png", huge, "100000 x 100000"},
    };
    for (const Case& c : cases) {
        test::ErrorLog log;
        DecodedImage img;
        EXPECT_FALSE(eng::decodeImage(c.bytes.data(), c.bytes.size(), img, c.name)) << c.name;
        EXPECT_FALSE(img.ok()) << c.name;
        EXPECT_TRUE(log.mentions(c.logged)) << c.name;
        EXPECT_EQ(TextureCache::instance().addImageFromBytes(c.bytes.data(), c.bytes.size(), c.name),
                  nullptr);
    }
}

TEST_F(TextureCacheTest, APathIsDecodedOnce) {
    TextureCache& cache = TextureCache::instance();
    const std::string path = writePicture("once.png", 24, 12);
    const uint64_t before = cache.decodeCount();
    Texture* a = cache.addImage(path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 24);
    EXPECT_EQ(a->height(), 12);
    EXPECT_EQ(a->key(), path);
    EXPECT_EQ(cache.addImage(path), a);
    eng::Sprite* s = eng::Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), a);
    EXPECT_EQ(s->getContentSize(), eng::Size(24, 12));
    EXPECT_EQ(cache.decodeCount(), before + 1);

    // Once removed, the next request decodes again; the sprite keeps its own.
    cache.removeTextureForKey(path);
    EXPECT_EQ(cache.getTextureForKey(path), nullptr);
    EXPECT_NE(cache.addImage(path), nullptr);
    EXPECT_EQ(cache.decodeCount(), before + 2);
    EXPECT_EQ(s->getTexture()->width(), 24);

    test::ErrorLog log;
    EXPECT_EQ(cache.addImage(dataDir() + "missing.png"), nullptr);
    EXPECT_TRUE(log.mentions("missing.png"));
}

// Pictures read from a file go once nothing shows them (a later request
// reads the file again), and so do pictures added from bytes to be kept
// only while shown; other pictures added from bytes stay, since nothing
// could make them again.
TEST_F(TextureCacheTest, UnshownFilePicturesGoAndOthersStay) {
    TextureCache& cache = TextureCache::instance();
    const std::string shown = writePicture("shown.png", 8, 8), unshown = writePicture("unshown.png", 8, 8);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(eng::Files::readAll(writePicture("bytes.png", 4, 4), bytes));
    eng::Sprite* s = eng::Sprite::create(shown);
    ASSERT_NE(s, nullptr);
    s->retain();
    ASSERT_NE(cache.addImage(unshown), nullptr);
    ASSERT_NE(cache.addImageFromBytes(bytes.data(), bytes.size(), "icon/7"), nullptr);
    ASSERT_NE(cache.addImageFromBytes(bytes.data(), bytes.size(), "packed/8", TextureCache::Keep::WhileShown),
              nullptr);
    eng::Sprite* packed = eng::Sprite::createWithTexture(
        cache.addImageFromBytes(bytes.data(), bytes.size(), "packed/9", TextureCache::Keep::WhileShown));
    ASSERT_NE(packed, nullptr);
    packed->retain();
    // A key read from a file and then given bytes is no longer a file's.
    ASSERT_NE(cache.addImage(writePicture("later.png", 4, 4)), nullptr);
    ASSERT_NE(cache.addImageFromBytes(bytes.data(), bytes.size(), dataDir() + "later.png"), nullptr);
    step(1);  // the autoreleased references go

    EXPECT_EQ(cache.removeUnusedFileTextures(), 2u);
    EXPECT_EQ(cache.getTextureForKey(unshown), nullptr);
    EXPECT_EQ(cache.getTextureForKey("packed/8"), nullptr);
    EXPECT_NE(cache.getTextureForKey("packed/9"), nullptr) << "a sprite shows it";
    EXPECT_NE(cache.getTextureForKey(shown), nullptr);
    EXPECT_NE(cache.getTextureForKey("icon/7"), nullptr);
    EXPECT_NE(cache.getTextureForKey(dataDir() + "later.png"), nullptr);
    EXPECT_NE(cache.addImage(unshown), nullptr) << "read again on request";

    s->release();
    packed->release();
    step(1);
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey("packed/9"), nullptr);
    EXPECT_NE(cache.getTextureForKey("icon/7"), nullptr);
    EXPECT_EQ(cache.getTextureForKey(shown), nullptr);
    EXPECT_EQ(cache.getTextureForKey(unshown), nullptr);
}

TEST_F(TextureCacheTest, AnUnshownPictureIsKeptForItsGraceAndShowingItAgainStartsItAfresh) {
    TextureCache& cache = TextureCache::instance();
    const std::string path = writePicture("brief.png", 8, 8);
    ASSERT_NE(cache.addImage(path), nullptr);
    step(1);
    for (int sweep = 1; sweep <= 3; ++sweep) EXPECT_EQ(cache.removeUnusedFileTextures(3), 0u) << sweep;
    // Shown again for a frame: its count starts again.
    eng::RefPtr<eng::Sprite> again(eng::Sprite::create(path));
    EXPECT_EQ(cache.removeUnusedFileTextures(3), 0u);
    again = nullptr;
    step(1);
    for (int sweep = 1; sweep <= 3; ++sweep) EXPECT_EQ(cache.removeUnusedFileTextures(3), 0u) << sweep;
    EXPECT_EQ(cache.removeUnusedFileTextures(3), 1u) << "unshown one sweep past its grace";
    EXPECT_EQ(cache.getTextureForKey(path), nullptr);
}

TEST_F(TextureCacheTest, BytesAreAddedUnderTheirKey) {
    TextureCache& cache = TextureCache::instance();
    std::vector<uint8_t> small, big;
    ASSERT_TRUE(eng::Files::readAll(writePicture("s.png", 4, 4), small));
    ASSERT_TRUE(eng::Files::readAll(writePicture("b.png", 32, 16), big));
    Texture* t = cache.addImageFromBytes(small.data(), small.size(), "icon/42");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.getTextureForKey("icon/42"), t);
    // The same key again replaces the picture.
    Texture* t2 = cache.addImageFromBytes(big.data(), big.size(), "icon/42");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(cache.getTextureForKey("icon/42")->width(), 32);
}

TEST_F(TextureCacheTest, APictureDecodedAheadIsTakenByItsKeyAndOneNobodyTakesGoes) {
    TextureCache& cache = TextureCache::instance();
    std::vector<uint8_t> a, b, c;
    ASSERT_TRUE(eng::Files::readAll(writePicture("a.png", 24, 12), a));
    ASSERT_TRUE(eng::Files::readAll(writePicture("b.jpg", 40, 30, true), b));
    ASSERT_TRUE(eng::Files::readAll(writePicture("c.png", 8, 8), c));
    cache.decodeAhead(c, "menu/never");
    cache.decodeAhead(a, "menu/a");
    cache.decodeAhead(b, "menu/b");
    EXPECT_EQ(cache.decodedAheadCount(), 3u);
    // The key's picture comes from the decode ahead (waiting for it), not
    // from the bytes given now: these do not decode at all.
    const std::vector<uint8_t> junk(64, 0x5a);
    Texture* ta = cache.addImageFromBytes(junk.data(), junk.size(), "menu/a");
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->width(), 24);
    Texture* tb = cache.addImageFromBytes(b.data(), b.size(), "menu/b");
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->height(), 30);
    // Taken, a picture is no longer waiting; asked for again, it is the
    // cached texture and nothing is decoded ahead for it.
    cache.decodeAhead(a, "menu/a");
    EXPECT_EQ(cache.decodedAheadCount(), 1u) << "only the one nobody took";
    // A picture of another key is decoded from its own bytes.
    EXPECT_EQ(cache.addImageFromBytes(junk.data(), junk.size(), "menu/other"), nullptr);
    // The one nobody takes goes with the sweeps, once decoded (the loader
    // takes them in turn: it is, the ones after it being taken).
    cache.removeUnusedFileTextures(2);
    cache.removeUnusedFileTextures(2);
    EXPECT_EQ(cache.decodedAheadCount(), 1u) << "kept for its grace";
    cache.removeUnusedFileTextures(2);
    EXPECT_EQ(cache.decodedAheadCount(), 0u);

    // A picture's file, read and decoded ahead: addImage takes it, though
    // the file is gone by then.
    const std::string file = writePicture("ahead.png", 16, 20);
    cache.decodeFileAhead(file);
    cache.decodeAhead(c, "menu/after");
    ASSERT_NE(cache.addImageFromBytes(c.data(), c.size(), "menu/after"), nullptr);
    ASSERT_EQ(std::remove(file.c_str()), 0);
    Texture* fromFile = cache.addImage(file);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->height(), 20);
}

TEST_F(TextureCacheTest, AsyncLoadsFinishOnTheFrameThreadWithOneDecode) {
    TextureCache& cache = TextureCache::instance();
    const std::string path = writePicture("async.png", 20, 10);
    const std::string missing = dataDir() + "missing.png";
    const std::thread::id frameThread = std::this_thread::get_id();
    const uint64_t before = cache.decodeCount();
    struct Result {
        bool called = false;
        Texture* texture = nullptr;
        std::thread::id thread;
    };
    Result r1, r2, r3;
    auto into = [](Result& r) {
        return [&r](Texture* t) { r.called = true, r.texture = t, r.thread = std::this_thread::get_id(); };
    };
    cache.addImageAsync(path, into(r1));
    cache.addImageAsync(path, into(r2));
    {
        test::ErrorLog log;
        cache.addImageAsync(missing, into(r3));
        ASSERT_TRUE(stepUntilLoaded([&] { return r1.called && r2.called && r3.called; }));
        EXPECT_TRUE(log.mentions("missing.png"));
    }
    for (const Result* r : {&r1, &r2}) {
        ASSERT_NE(r->texture, nullptr);
        EXPECT_EQ(r->texture->width(), 20);
        EXPECT_EQ(r->thread, frameThread);
    }
    EXPECT_EQ(r1.texture, r2.texture);
    EXPECT_EQ(cache.getTextureForKey(path), r1.texture);
    EXPECT_EQ(r3.texture, nullptr);
    EXPECT_EQ(r3.thread, frameThread);
    EXPECT_EQ(cache.decodeCount(), before + 1) << "two requests for one path decode once";

    // A cached path answers on the next frame, never inside the call.
    Result r4;
    cache.addImageAsync(path, into(r4));
    EXPECT_FALSE(r4.called);
    step(1);
    EXPECT_TRUE(r4.called);
    EXPECT_EQ(r4.texture, r1.texture);
    EXPECT_EQ(cache.decodeCount(), before + 1);
}

TEST_F(TextureCacheTest, ALoadCutOffByAnEngineResetDoesNotBlockTheNextOne) {
    TextureCache& cache = TextureCache::instance();
    const std::string path = writePicture("reset.png", 8, 8);
    bool first = false, second = false;
    const uint64_t reads = eng::Files::readCount();
    cache.addImageAsync(path, [&](Texture*) { first = true; });
    // Let the loader read and decode, so its completion waits for a frame ...
    for (int i = 0; i < 2000 && eng::Files::readCount() == reads; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // ... which never comes: the engine is reset (the next test starts).
    eng::Engine::instance().reset();
    eng::Engine::instance().runWithScene(eng::Scene::create());
    cache.addImageAsync(path, [&](Texture* t) { second = t != nullptr; });
    EXPECT_TRUE(stepUntilLoaded([&] { return second; }));
    EXPECT_FALSE(first);
}

}  // namespace
