// The text table and the packed-image index, written by the asset tool's
// packer and read back by Res.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "App/Res.h"
#include "tests/assets/PackedFiles.h"

namespace {

using assetgen::IndexRecord;

// Checks the loading side of Res by round trip: the tests pack texts or index records, write them
// under the fixture's resource root, call initRes and compare what the getters return. Res is one
// shared instance that outlives a test, so files must be in place before initRes, and a test has
// to call it again after changing them. Damaged input is judged by the texts that survive and by
// the lines the fixture's log sink collects.
class ResLoaderTest : public test::PackedFilesTest {};

// The scramble value goes to the packer only; initRes is not given it, so the loader has to
// recover it from the file.
struct TextCase {
    const char* what;
    std::vector<std::string> texts;
    uint8_t scramble;
};

TEST_F(ResLoaderTest, TextsComeBackAsWritten) {
    // Byte values 1 to 255, with 0 left out. The counter is an int because a uint8_t would wrap to
    // 0 and never reach 256.
    const std::string everyByte = [] {
        std::string s;
        for (int c = 1; c < 256; ++c) s.push_back(static_cast<char>(c));
        return s;
    }();
    const std::vector<TextCase> cases = {
        {"empty file: the 5 header bytes only", {}, 0x4D},
        {"no scramble", {"CLASSIC", "TIMING"}, 0},
        {"wrap-around at 255", {everyByte, "\xFF\x01", "Z"}, 255},
        {"an empty text between two", {"a", "", "c"}, 0x80},
        {"all 17, UTF-8",
         {"CỔ ĐIỂN", "TÍNH GIỜ", "Xếp hạng", "Thoát game", "Chơi tiếp", "Chơi mới", "Menu", "Chơi lại",
          "KẾT THÚC", "Điểm của bạn: %d", "Xem video để có thêm thời gian", "Xem", "Đóng", "Tắt mọi âm thanh",
          "Nhạc nền:", "Hiệu ứng âm thanh:", "Điểm: %d"},
         0xC3},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = packTexts(c.texts, c.scramble);
        if (c.texts.empty()) {
            ASSERT_EQ(file.size(), 5u);
        }
        writeFile(test::TEXTS_EN, file);
        Res* res = Res::getInstance();
        res->initRes(0);
        // Runs over the whole table, not just the packed texts: with two texts packed, ids 2 to 16
        // must read as empty.
        for (int id = 0; id < ResDefault::STRING_COUNT; ++id) {
            const std::string want = static_cast<size_t>(id) < c.texts.size() ? c.texts[id] : "";
            EXPECT_EQ(res->getString(id), want) << "text " << id;
        }
    }
}

struct TextDamage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int textsKept;       // the texts before the damage still load
    const char* logged;  // part of the log line
};

TEST_F(ResLoaderTest, DamagedTextFilesKeepWhatIsWhole) {
    std::vector<std::string> eighteen;
    for (int i = 0; i < 18; ++i) eighteen.push_back("text " + std::to_string(i));
    const std::vector<std::string> three = {"one", "two", "three"};
    // The offsets follow the layout: 5 header bytes, then for each text a 2-byte length, high byte
    // first, and its bytes. "one" fills bytes 5 to 9, so byte 10 is the high length byte of "two";
    // 0xFF there turns 0x0003 into 0xFF03, which is 65283. Cutting to 16 bytes leaves one byte of
    // the length of "three".
    const std::vector<TextDamage> cases = {
        {"cut inside the last text", [](auto& f) { f.pop_back(); }, 2, "claims 5 bytes but 4 are left"},
        {"cut inside a length", [](auto& f) { f.resize(5 + 2 + 3 + 2 + 3 + 1); }, 2,
         "ends inside the length"},
        {"a length past the end", [](auto& f) { f[5 + 2 + 3] = 0xFF; }, 1, "claims 65283 bytes"},
        {"shorter than its header", [](auto& f) { f.resize(3); }, 0, "too short"},
        {"no file", [](auto& f) { f.clear(); }, 0, "cannot read the texts"},
    };
    for (const TextDamage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = packTexts(three, 99);
        c.damage(file);
        writeFile(test::TEXTS_EN, file);
        // writeFile creates a file even for no bytes, so it has to be removed for the loader to
        // meet a missing file and not an empty one.
        if (file.empty()) std::remove((root_ + test::TEXTS_EN).c_str());
        // The sink only appends, so a line from an earlier case could otherwise satisfy the check
        // below.
        logs.clear();
        Res* res = Res::getInstance();
        res->initRes(0);
        for (int id = 0; id < ResDefault::STRING_COUNT; ++id)
            EXPECT_EQ(res->getString(id), id < c.textsKept ? three[id] : "") << "text " << id;
        EXPECT_TRUE(logged(c.logged)) << "wanted a line with \"" << c.logged << "\"";
    }

    // More texts than the table holds: the table fills and the rest are dropped.
    writeFile(test::TEXTS_EN, packTexts(eighteen, 1));
    logs.clear();
    Res::getInstance()->initRes(0);
    // Ids start at 0, so 16 is the last of the 17 slots and the eighteenth text, "text 17", has
    // none.
    EXPECT_EQ(Res::getInstance()->getString(16), "text 16");
    EXPECT_TRUE(logged("more than 17 texts"));
}

TEST_F(ResLoaderTest, EachLanguageReadsItsOwnFile) {
    writeFile(test::TEXTS_EN, packTexts({"Close"}, 7));
    writeFile(test::TEXTS_VN, packTexts({"Đóng"}, 200));
    Res* res = Res::getInstance();
    res->initRes(1);
    EXPECT_EQ(res->getLanguage(), 1);
    EXPECT_EQ(res->getString(0), "Đóng");
    EXPECT_EQ(Res_vn::R_String[0], "Đóng");
    res->initRes(0);
    EXPECT_EQ(res->getString(0), "Close");
}

TEST_F(ResLoaderTest, IndexRecordsComeBackInIdOrder) {
    std::vector<IndexRecord> records;
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        IndexRecord r;
        // The cast keeps the low 8 bits: id 1 gives 37 + 255 = 292, stored as 36.
        r.scramble = id == 3 ? 0 : static_cast<uint8_t>(id * 37 + 255);  // id 3 unscrambled, id 0 at 255
        r.type = static_cast<uint8_t>(id % 4);                           // PNG, JPEG and other types
        r.name = "pic" + std::to_string(id) + "\xF0\x9F\x92\x8E";        // bytes that wrap when scrambled
        // Ids divisible by 5 keep the IndexRecord defaults for container, offset and size, so such
        // records are read back too.
        if (id % 5 != 0) {
            r.container = "datar/pk" + std::to_string(id % 3) + ".dat";
            // 70000 does not fit in 16 bits, so from id 1 on a loader that lost the upper half
            // would be caught.
            r.offset = static_cast<uint32_t>(id) * 70000u;
            r.size = 1000u + static_cast<uint32_t>(id);
        }
        records.push_back(r);
    }
    records[7].offset = 0x80000000u;  // the top bit survives as the stored 32-bit pattern
    writeFile(test::INDEX, packIndex(records));

    Res* res = Res::getInstance();
    res->initRes(0);
    ASSERT_EQ(res->records().size(), records.size());
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        SCOPED_TRACE(id);
        const DataResZip* got = res->getRecord(id);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->name, records[id].name);
        EXPECT_EQ(got->path, records[id].container);
        EXPECT_EQ(got->extra, "");
        // Compared as unsigned: held in a signed 32-bit int, 0x80000000 reads as -2147483648, and
        // the cast gives the written value back.
        EXPECT_EQ(static_cast<uint32_t>(got->offset), records[id].offset);
        EXPECT_EQ(got->size, static_cast<int>(records[id].size));
        EXPECT_EQ(got->type, records[id].type);
    }
    EXPECT_EQ(res->getRecord(ResDefault::IMG_COUNT), nullptr);
    EXPECT_EQ(res->getRecord(-1), nullptr);
    // No text file is written in this test, so the log may hold a line about the texts; only a
    // line naming the index counts.
    EXPECT_FALSE(logged(test::INDEX)) << "a whole index logs nothing";
}

TEST_F(ResLoaderTest, ReloadingReplacesWhatWasThere) {
    writeFile(test::TEXTS_EN, packTexts({"a", "b", "c"}, 1));
    IndexRecord r;
    r.name = "x";
    writeFile(test::INDEX, packIndex({r, r, r}));
    Res* res = Res::getInstance();
    res->initRes(0);
    ASSERT_EQ(res->records().size(), 3u);

    // Both new files hold fewer entries than the old ones, so a loader that overwrote without
    // clearing would keep "b", "c" and two records.
    writeFile(test::TEXTS_EN, packTexts({"only"}, 1));
    writeFile(test::INDEX, packIndex({r}));
    res->initRes(0);
    EXPECT_EQ(res->getString(0), "only");
    EXPECT_EQ(res->getString(1), "") << "a text the new file lacks is empty, not left over";
    EXPECT_EQ(res->records().size(), 1u);
}

// No data file is written here, so the paths have to be there without one. Ids are positions in
// the tables: an entry inserted ahead of a checked one shifts it and fails the test.
TEST_F(ResLoaderTest, TablesGiveTheGamesPaths) {
    Res* res = Res::getInstance();
    res->initRes(0);
    EXPECT_EQ(res->getSound(3), "sound/bgsound.mp3");
    EXPECT_EQ(res->getSound(6), "sound/doi2vienkimcuong.wav");
    EXPECT_EQ(res->getSound(16), "sound/tia_set.mp3");
    EXPECT_EQ(res->getImg(0), "common/abc.png");
    EXPECT_EQ(res->getImg(31), "play/diamond_pices.png");
    EXPECT_EQ(res->getImg(59), "setting/pop_up_resume.png");
}

}  // namespace
