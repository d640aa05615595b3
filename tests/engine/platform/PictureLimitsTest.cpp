// Pictures the game could never show are refused from their header, before
// memory is asked for: more pixels than 2048 x 2048, a side over 8192, a
// format other than PNG and JPEG. A picture cut short is refused, never read
// on for ever.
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

// A damaged download or container can end in the middle of a PNG, or claim a
// chunk longer than itself. The decoder must stop at the end of the bytes:
// reading on past them, it skipped the 1.7 GB a damaged tIME chunk claimed a
// kilobyte at a time, and the game hung.
TEST_F(PictureLimitsTest, APictureCutShortIsRefusedWithoutReadingOnForEver) {
    const std::vector<uint8_t> whole = bytesOf(picture("whole.png", 4, 4, Kind::Png));
    // The signature and the IHDR chunk (8 + 25 bytes), then a tIME chunk.
    ASSERT_GT(whole.size(), 33u);
    std::vector<uint8_t> head(whole.begin(), whole.begin() + 33);
    const uint8_t time[] = {0, 0, 0, 7, 't', 'I', 'M', 'E', 0x07, 0xEA, 12, 24, 9, 30, 0, 1, 2, 3, 4};
    head.insert(head.end(), std::begin(time), std::end(time));
    struct Case {
        const char* name;
        size_t keep;  // bytes of `head`, or of `whole` past the end of `head`
        bool fromWhole;
    };
    // The same picture whole, but its tIME chunk claims 1.7 GB.
    std::vector<uint8_t> longChunk = head;
    longChunk.insert(longChunk.end(), whole.begin() + 33, whole.end());
    longChunk[33] = 0x65;
    const Case cases[] = {
        {"a chunk longer than the file", longChunk.size(), false},
        {"after an ancillary chunk", head.size(), false},
        {"inside an ancillary chunk", head.size() - 5, false},
        {"after the header", 33, false},
        {"inside the pixels", whole.size() - 16, true},
        {"before the end chunk", whole.size() - 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t>& from = c.fromWhole ? whole : (c.keep > head.size() ? longChunk : head);
        const std::vector<uint8_t> cut(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(c.keep));
        DecodedImage img;
        // The test's time-out is the guard against reading on for ever.
        EXPECT_FALSE(eng::decodeImage(cut.data(), cut.size(), img, c.name));
        EXPECT_FALSE(img.ok());
    }
}

}  // namespace
