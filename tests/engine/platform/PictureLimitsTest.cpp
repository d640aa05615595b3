// Pictures the game could never show are refused from their header, before
// memory is asked for: more pixels than 2048 x 2048, a side over 8192, a
// format other than PNG and JPEG.
#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::DecodedImage;
using eng::TextureCache;

namespace {

class PictureLimitsTest : public test::HeadlessTest {
protected:
    void TearDown() override {
        TextureCache::instance().removeAll();
        HeadlessTest::TearDown();
    }
    enum class Kind { Png, Jpeg, Bmp };
    // A real picture of w x h on disk.
    std::string picture(const std::string& name, int w, int h, Kind kind) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
        const std::string path = dataDir() + name;
        const int rc = kind == Kind::Png    ? IMG_SavePNG(s, path.c_str())
                       : kind == Kind::Jpeg ? IMG_SaveJPG(s, path.c_str(), 80)
                                            : SDL_SaveBMP(s, path.c_str());
        EXPECT_EQ(rc, 0) << SDL_GetError();
        SDL_FreeSurface(s);
        return path;
    }
    static std::vector<uint8_t> bytesOf(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(eng::Files::readAll(path, bytes));
        return bytes;
    }
};

TEST_F(PictureLimitsTest, APictureBeyondWhatTheGameShowsIsRefusedFromItsHeader) {
    // 8192 x 8192 is within the side cap, and a file of a few hundred
    // kilobytes can say it: its header alone is enough to refuse it.
    std::vector<uint8_t> square = bytesOf(picture("small.png", 4, 4, Kind::Png));
    square[16] = 0, square[17] = 0, square[18] = 0x20, square[19] = 0;  // width 8192
    square[20] = 0, square[21] = 0, square[22] = 0x20, square[23] = 0;  // height 8192
    std::vector<uint8_t> jpeg = bytesOf(picture("small.jpg", 8, 8, Kind::Jpeg));
    // The frame header of a baseline JPEG (FF C0, length, precision, height, width).
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0x20, jpeg[i + 6] = 0, jpeg[i + 7] = 0x20, jpeg[i + 8] = 0;
            break;
        }
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"8192 x 8192 png", square, "8192 x 8192"},
        {"8192 x 8192 jpeg", jpeg, "8192 x 8192"},
        {"2049 x 2048 png", bytesOf(picture("over.png", 2049, 2048, Kind::Png)), "2049 x 2048"},
        {"16384 x 1 png", bytesOf(picture("long.png", 16384, 1, Kind::Png)), "16384 x 1"},
        {"a bitmap", bytesOf(picture("pic.bmp", 8, 8, Kind::Bmp)), "neither PNG nor JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ErrorLog log;
        DecodedImage img;
        EXPECT_FALSE(eng::decodeImage(c.bytes.data(), c.bytes.size(), img, c.name));
        EXPECT_FALSE(img.ok());
        EXPECT_TRUE(log.mentions(c.logged)) << (log.errors.empty() ? "" : log.errors[0]);
        EXPECT_EQ(TextureCache::instance().addImageFromBytes(c.bytes.data(), c.bytes.size(), c.name),
                  nullptr);
    }
}

TEST_F(PictureLimitsTest, PicturesUpToTheCapStillLoad) {
    struct Case {
        const char* name;
        int w, h;
        Kind kind;
    };
    const Case cases[] = {
        {"cap.png", 2048, 2048, Kind::Png},      // exactly the pixel cap
        {"strip.png", 8192, 16, Kind::Png},      // a long strip of frames
        {"screen.jpg", 1080, 1920, Kind::Jpeg},  // a promotion picture the size of a phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Texture* t = TextureCache::instance().addImage(picture(c.name, c.w, c.h, c.kind));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->height(), c.h);
    }
}

}  // namespace
