// Pictures by id: from a container with the header put back, from a plain
// file for size 0, once per id, and missing (never a crash) when the packed
// files are damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "App/MySprite.h"
#include "App/Res.h"
#include "engine/core/Ref.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/assets/PackedFiles.h"

namespace {

using assetgen::IndexRecord;

constexpr int ID_PNG = 0;     // "common/abc.png"
constexpr int ID_JPEG = 8;    // "common/per.jpg"
constexpr int ID_OTHER = 9;   // "common/popup_bgnormal.png", stored with a type the loader leaves alone
constexpr int ID_PLAIN = 10;  // "menu/bggame.jpg", size 0: its own file
constexpr int ID_LAST = 11;   // "menu/exitbt.png", after the others in the container

// A container "datar/c.dat" holding a PNG, a JPEG (both with spoiled
// headers), an untouched PNG, and a plain JPEG file; the index has a record
// for every id up to ID_LAST.
class MySpriteTest : public test::PackedFilesTest {
protected:
    // The order of the add calls fixes the layout of the container: the PNG lies at offset 0 and
    // ID_LAST at the very end, and tests below rely on both. Nothing is loaded yet, so a test can
    // still change the records or the bytes before they are written.
    void SetUp() override {
        PackedFilesTest::SetUp();
        writeFile(test::TEXTS_EN, packTexts({}, 0));
        add(ID_PNG, ResFormat::TYPE_PNG, png(24, 16));
        add(ID_JPEG, ResFormat::TYPE_JPEG, jpeg(40, 30));
        add(ID_OTHER, 3, png(12, 10));
        // Only the type is set, without add(), so no bytes of this picture enter the container.
        records[ID_PLAIN].type = ResFormat::TYPE_JPEG;
        writeFile("menu/bggame.jpg", jpeg(20, 36));
        add(ID_LAST, ResFormat::TYPE_PNG, png(8, 8));
    }

    // Appends one picture to the container and fills in its record. `bytes` is taken by value
    // because the header is spoiled in place.
    void add(int id, int type, std::vector<uint8_t> bytes) {
        IndexRecord& r = records[id];
        r.name = "p" + std::to_string(id);
        // The cast keeps the low eight bits, so each picture gets a different value: id 0 gives
        // 200, and id 8 gives 600, stored as 88.
        r.scramble = static_cast<uint8_t>(id * 50 + 200);
        r.type = static_cast<uint8_t>(type);
        r.container = "datar/c.dat";
        // Taken before the bytes are appended, so it is the place where this picture will start.
        r.offset = static_cast<uint32_t>(container.size());
        r.size = static_cast<uint32_t>(bytes.size());
        assetgen::spoilHeader(bytes.data(), bytes.size(), type, static_cast<uint32_t>(id));
        container.insert(container.end(), bytes.begin(), bytes.end());
    }

    // Writes the files and loads them.
    void load() {
        // Both files must be on disk before initRes, which reads the index again and replaces the
        // records in use.
        writeFile("datar/c.dat", container);
        writeFile(test::INDEX, packIndex(records));
        Res::getInstance()->initRes(0);
    }

    static eng::Rect sizeOf(const eng::Texture* t) {
        return t ? eng::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()))
                 : eng::Rect();
    }

    // A record's position is its id, so the ids that add() never touches keep default records as
    // fillers. Dropping them would shift every later picture to a wrong id.
    std::vector<IndexRecord> records = std::vector<IndexRecord>(ID_LAST + 1);
    std::vector<uint8_t> container;
};

TEST_F(MySpriteTest, PicturesDecodeAfterTheirHeaderIsPutBack) {
    // The spoiled bytes really are undecodable as stored.
    eng::DecodedImage img;
    // The PNG was added first, so its bytes are the first ones of the container.
    std::vector<uint8_t> spoiled(container.begin(), container.begin() + records[ID_PNG].size);
    EXPECT_FALSE(eng::decodeImage(spoiled.data(), spoiled.size(), img, "spoiled"));
    load();
    // Lines logged while loading are dropped, so the check for an empty log at the end speaks for
    // the picture requests alone.
    logs.clear();
    struct Want {
        int id, w, h;
    };
    // The list covers both repaired headers, the type that is left alone, the plain file, and a
    // picture that is only found if the offsets before it add up.
    for (const Want& want : {Want{ID_PNG, 24, 16}, Want{ID_JPEG, 40, 30}, Want{ID_OTHER, 12, 10},
                             Want{ID_PLAIN, 20, 36}, Want{ID_LAST, 8, 8}}) {
        SCOPED_TRACE(want.id);
        eng::Texture* t = MySprite::getTexttureCacle(want.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), want.w);
        EXPECT_EQ(t->height(), want.h);
        EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(Res::getInstance()->getImg(want.id)), t)
            << "cached under its image path";
    }
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(MySpriteTest, TheToolsJpegHeaderIsTheOneTheLoaderWrites) {
    const std::vector<uint8_t> bytes = jpeg(16, 16);
    ASSERT_GE(bytes.size(), ResFormat::JPEG_HEADER_BYTES);
    EXPECT_TRUE(std::equal(ResFormat::JPEG_HEADER, ResFormat::JPEG_HEADER + ResFormat::JPEG_HEADER_BYTES,
                           bytes.begin()))
        << "the repaired JPEG header must be the encoder's own";
    // Baseline: the one frame header is SOF0 (no progressive or extended frames).
    std::vector<int> frames;
    // Walks the segments from byte 2, behind the start marker. Each one is 0xFF, a marker and a
    // big-endian length that counts its own two bytes but not the marker, so a length of 16 moves
    // `i` by 18, from 2 to 20. The bound keeps the four bytes read here inside the data.
    for (size_t i = 2; i + 4 <= bytes.size() && bytes[i] == 0xFF;) {
        const int marker = bytes[i + 1];
        if (marker == 0xDA) break;  // the scan starts; no more headers
        // Frame headers lie between 0xC0 and 0xCF, but 0xC4 (Huffman tables), 0xC8 (reserved) and
        // 0xCC (arithmetic coding) in that range are not frames.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frames.push_back(marker);
        i += 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
    }
    // Comparing the whole list also catches a second frame header or none at all.
    EXPECT_EQ(frames, std::vector<int>{0xC0});

    const std::vector<uint8_t> pngBytes = png(4, 4);
    EXPECT_TRUE(std::equal(ResFormat::PNG_HEADER, ResFormat::PNG_HEADER + ResFormat::PNG_HEADER_BYTES,
                           pngBytes.begin()));
}

TEST_F(MySpriteTest, AContainerIsReadOnceForTwoCalls) {
    load();
    // The counters run on across calls, so only their differences mean anything. They are taken
    // after load(), whose own file reads must not count.
    const uint64_t before = eng::Files::readCount();
    const uint64_t decodes = eng::TextureCache::instance().decodeCount();
    eng::Texture* first = MySprite::getTexttureCacle(ID_JPEG);
    eng::Texture* second = MySprite::getTexttureCacle(ID_JPEG);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(eng::Files::readCount() - before, 1u);
    EXPECT_EQ(eng::TextureCache::instance().decodeCount() - decodes, 1u);
}

TEST_F(MySpriteTest, APackedPhotographIsKeptOnlyWhileSomethingShowsIt) {
    load();
    eng::TextureCache& cache = eng::TextureCache::instance();
    const std::string photo = Res::getInstance()->getImg(ID_JPEG), small = Res::getInstance()->getImg(ID_PNG);
    // The RefPtr keeps the sprite, and through it the photograph's texture, alive across the first
    // cleanup.
    eng::RefPtr<eng::Sprite> shown(MySprite::create(ID_JPEG));
    ASSERT_NE(MySprite::getTexttureCacle(ID_PNG), nullptr);
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey(photo), shown->getTexture()) << "kept while shown";
    // Letting go is not enough: the sprite from create() is also held by the autorelease pool
    // until it is drained, and until then its texture would still count as used.
    shown = nullptr;
    eng::AutoreleasePool::instance().drain();  // the frame's end
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey(photo), nullptr)
        << "a long game must not keep every background it showed";
    EXPECT_NE(cache.getTextureForKey(small), nullptr) << "the small pictures of the shows stay decoded";
    const uint64_t decodes = cache.decodeCount();
    // The new decode proves that the texture was really dropped; a cached one would leave the
    // counter where it was.
    eng::Texture* again = MySprite::getTexttureCacle(ID_JPEG);
    ASSERT_NE(again, nullptr) << "read again from its container";
    EXPECT_EQ(again->width(), 40);
    EXPECT_EQ(cache.decodeCount() - decodes, 1u);
}

TEST_F(MySpriteTest, SpritesFramesAndNineSlices) {
    load();
    eng::Sprite* whole = MySprite::create(ID_PNG);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getTextureRect(), eng::Rect(0, 0, 24, 16));
    eng::Sprite* part = MySprite::create(ID_PNG, eng::Rect(4, 2, 10, 8));
    EXPECT_EQ(part->getTextureRect(), eng::Rect(4, 2, 10, 8));
    EXPECT_EQ(part->getContentSize(), eng::Size(10, 8));
    eng::SpriteFrame* frame = MySprite::createSpriteFrame(ID_JPEG, eng::Rect(10, 0, 10, 30));
    ASSERT_NE(frame, nullptr);
    // Frames and nine-slice boxes must share the cached texture of their id, not decode the
    // picture again.
    EXPECT_EQ(frame->getTexture(), MySprite::getTexttureCacle(ID_JPEG));
    eng::NineSliceSprite* box = MySprite::createUiScale(eng::Rect(4, 4, 16, 8), ID_PNG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexture(), whole->getTexture());

    // setTexture shows the whole new picture, not the old region.
    MySprite::setTexture(part, ID_JPEG);
    EXPECT_EQ(part->getTexture(), MySprite::getTexttureCacle(ID_JPEG));
    EXPECT_EQ(part->getTextureRect(), eng::Rect(0, 0, 40, 30));
}

TEST_F(MySpriteTest, IdsWithoutAPictureComeOutEmpty) {
    load();
    // An id inside the game's range but beyond this index, one below zero, one just past the
    // range, and 12, the first id after the last record.
    for (int id : {24, -1, ResDefault::IMG_COUNT, ID_LAST + 1}) {
        SCOPED_TRACE(id);
        // The calls differ in what they give for a missing picture: the texture and the nine-slice
        // box are null, while create() still returns a sprite that has no texture.
        EXPECT_EQ(MySprite::getTexttureCacle(id), nullptr);
        eng::Sprite* s = MySprite::create(id);
        ASSERT_NE(s, nullptr) << "an empty sprite, never null";
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(MySprite::createUiScale(eng::Rect(1, 1, 1, 1), id), nullptr);
    }
}

// Damage done to the packed files: to the records before they are packed,
// to the packed bytes after, or by removing a file.
struct Damage {
    std::vector<IndexRecord> recs;
    std::vector<uint8_t> index;
    std::vector<uint8_t> box;  // the container
    std::string removed;       // a file to take away
};

// One case of damage. toRecords runs before the index is packed and can change fields
// consistently; toBytes runs after and can break the packed layout itself.
struct Corruption {
    const char* what;
    std::function<void(Damage&)> toRecords;
    std::function<void(Damage&)> toBytes;
    int brokenId;        // comes out missing
    const char* logged;  // part of the log line
    // False when the reader cannot get past the damage, or when ID_LAST is the broken picture
    // itself. It only skips the check, so nothing is claimed about later ids then.
    bool laterIdsLoad;   // ID_LAST still loads
};

// Where a record starts in the packed index.
size_t recordStart(const std::vector<IndexRecord>& recs, int id) {
    // A record takes 16 bytes besides its two strings. For ID_LAST that is 16 + 3 for "p11" + 11
    // for "datar/c.dat", or 30, which is the length named in the first case below: cutting 5 bytes
    // leaves 25.
    size_t pos = 0;
    for (int i = 0; i < id; ++i) pos += 16 + recs[i].name.size() + recs[i].container.size();
    return pos;
}

TEST_F(MySpriteTest, DamagedFilesLoseOnlyTheirPictures) {
    // Fills the stage at which a case does no damage, so the loop can call both functions without
    // testing for empty ones.
    const auto none = [](Damage&) {};
    const std::vector<Corruption> cases = {
        {"index cut inside the last record", none, [](Damage& d) { d.index.resize(d.index.size() - 5); },
         ID_LAST, "claims 30 bytes (25 left)", false},
        {"index cut inside the last record's fixed fields", none,
         [](Damage& d) { d.index.resize(d.index.size() - 20); }, ID_LAST, "ends inside record 11", false},
        {"record length of 0", none,
         [](Damage& d) {
             // The length is the record's first two bytes. With 0 there the reader cannot tell
             // where the next record starts, so the later ids are lost too.
             const size_t pos = recordStart(d.recs, ID_JPEG);
             d.index[pos] = d.index[pos + 1] = 0;
         },
         ID_JPEG, "claims 0 bytes", false},
        {"record length longer than its fields", none,
         [](Damage& d) {
             // Claim 3 more bytes and put 3 bytes there, so the walk goes on after it.
             const size_t pos = recordStart(d.recs, ID_JPEG);
             // The low byte of the length is the second one. This record goes from 16 + 2 + 11 =
             // 29 bytes to a claimed 32.
             d.index[pos + 1] = static_cast<uint8_t>(d.index[pos + 1] + 3);
             // d.recs is unchanged, so recordStart still gives the old end of the record, which is
             // where the three extra bytes belong.
             d.index.insert(d.index.begin() + static_cast<long>(recordStart(d.recs, ID_JPEG + 1)), {1, 2, 3});
         },
         ID_JPEG, "inconsistent", true},
        {"name length past the record", none,
         [](Damage& d) { d.index[recordStart(d.recs, ID_JPEG) + 4] = 0x7F; }, ID_JPEG, "inconsistent", true},
        {"offset past the container",
         [](Damage& d) { d.recs[ID_JPEG].offset = static_cast<uint32_t>(d.box.size()); }, none, ID_JPEG,
         "past the end", true},
        {"size past the container", [](Damage& d) { d.recs[ID_LAST].size += 1; }, none, ID_LAST,
         "past the end", false},
        {"negative offset", [](Damage& d) { d.recs[ID_PNG].offset = 0xFFFFFFF0u; }, none, ID_PNG,
         "past the end", true},
        {"missing container", [](Damage& d) { d.recs[ID_JPEG].container = "datar/none.dat"; }, none, ID_JPEG,
         "cannot be read", true},
        {"picture bytes overwritten", none,
         [](Damage& d) {
             // The first 16 bytes stay as they were, so putting the header back cannot mend the
             // picture. The damage ends with this picture, and its neighbours in the container
             // still decode.
             for (uint32_t i = 16; i < d.recs[ID_PNG].size; ++i) d.box[d.recs[ID_PNG].offset + i] = 0x5A;
         },
         ID_PNG, "does not decode", true},
        {"plain file missing", [](Damage& d) { d.removed = "menu/bggame.jpg"; }, none, ID_PLAIN,
         "cannot read the picture menu/bggame.jpg", true},
        {"empty index", none, [](Damage& d) { d.index.clear(); }, ID_PNG, "has 0 records", false},
        {"no index file", [](Damage& d) { d.removed = test::INDEX; }, none, ID_PNG,
         "cannot read the picture index", false},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh copies of the fixture's records and container, so no damage
        // carries over to the next.
        Damage d{records, {}, container, ""};
        c.toRecords(d);
        // Packing has to come between the two stages: it writes the changed records out and
        // creates the bytes that toBytes then breaks.
        d.index = packIndex(d.recs);
        c.toBytes(d);
        writeFile(test::INDEX, d.index);
        writeFile("datar/c.dat", d.box);
        // Written again each time because an earlier case may have removed it. The removal comes
        // after all three writes, or they would bring the file back.
        writeFile("menu/bggame.jpg", jpeg(20, 36));
        if (!d.removed.empty()) std::remove((root_ + d.removed).c_str());
        // Textures decoded in an earlier case would otherwise be answered from the cache and hide
        // the damage.
        eng::TextureCache::instance().removeAll();
        // Cleared before initRes, because damage to the index may be reported while it is loaded,
        // not only when the picture is asked for.
        logs.clear();
        Res::getInstance()->initRes(0);

        EXPECT_EQ(MySprite::getTexttureCacle(c.brokenId), nullptr);
        eng::Sprite* s = MySprite::create(c.brokenId);
        ASSERT_NE(s, nullptr) << "an empty sprite, never null";
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_TRUE(logged(c.logged)) << "wanted a line with \"" << c.logged << "\"";
        // Reported once, not on every request.
        const size_t lines = logs.size();
        // The picture was already asked for twice above, so a further request must leave the log
        // at the same length.
        MySprite::create(c.brokenId);
        EXPECT_EQ(logs.size(), lines);
        if (c.laterIdsLoad) {
            // ID_LAST has the last record and the last bytes in the container, so it loads only if
            // the reader stepped over the damaged record correctly.
            EXPECT_NE(MySprite::getTexttureCacle(ID_LAST), nullptr) << "the records after it still line up";
        }
    }
}

}  // namespace
