// The settings file as a hostile tester leaves it: nested without end, too
// large, numbers no float holds, values of shapes the game never writes, a
// file that cannot be read, corrupt launch after corrupt launch, a FIFO or a
// device in its place. None of them crashes, blocks or loses a saved value;
// and whatever the game stores, the file it writes reads back.
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::Files;
using eng::KeyValueStore;

namespace {

class SettingsFileTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        path = dataDir() + "settings.json";
    }
    static bool isLink(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static bool isRegular(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    // The file as a strict reader sees it: valid UTF-8 JSON, one object.
    static bool strictlyValid(const std::string& text) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.c_str(),
                                                                                          text.size());
        return !doc.HasParseError() && doc.IsObject();
    }
    std::string path;
};

TEST_F(SettingsFileTest, AHostileFileReadsAsEmptyAndWhatWasThereIsKept) {
    const std::string deep = "{\"a\": " + std::string(300000, '[');
    const std::string large = "{\"pad\": \"" + std::string(KeyValueStore::MAX_FILE_BYTES, ' ') + "\"}";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const std::string* keptAsBad;  // the copy beside the file, when it is corrupt
        const char* logged;
    };
    const Case cases[] = {
        {"nested without end", [&](const std::string& p) { test::writeText(p, deep); }, &deep, "corrupt"},
        {"over a megabyte", [&](const std::string& p) { test::writeText(p, large); }, &large, "corrupt"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, nullptr, "a FIFO"},
        {"/dev/zero by a link", [](const std::string& p) { ::symlink("/dev/zero", p.c_str()); }, nullptr,
         "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(path.c_str());
        ::unlink((path + ".bad").c_str());
        c.make(path);
        test::ErrorLog log;
        KeyValueStore store(path);
        EXPECT_FALSE(store.has("a"));
        EXPECT_TRUE(log.mentions(c.logged)) << (log.errors.empty() ? "" : log.errors[0]);
        if (c.keptAsBad) {
            EXPECT_EQ(test::readText(path + ".bad"), *c.keptAsBad);
        }
        EXPECT_TRUE(store.canSave());
        store.setInt("mHightScoreBase", 4200);
        EXPECT_TRUE(store.saveChanges());
        EXPECT_TRUE(isRegular(path)) << "a real file takes the place";
        EXPECT_EQ(KeyValueStore(path).getInt("mHightScoreBase"), 4200);
    }
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverSavedOver) {
    test::writeText(dataDir() + "kept.json", "{\"mHightScoreBase\": 4200}");
    if (::geteuid() == 0) {
        // Permissions do not stop root; a link to a file whose every read
        // fails (EIO) does.
        ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0);
    } else {
        ASSERT_EQ(::rename((dataDir() + "kept.json").c_str(), path.c_str()), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    }
    test::ErrorLog log;
    KeyValueStore store(path);
    EXPECT_FALSE(store.canSave());
    EXPECT_TRUE(log.mentions("cannot be read"));
    // The game goes on with what it sets, in memory.
    store.setInt("countMyshowads", 3);
    EXPECT_EQ(store.getInt("countMyshowads"), 3);
    EXPECT_FALSE(store.saveChanges());
    store.setInt("countMyshowads", 4);
    EXPECT_FALSE(store.saveChanges());
    int refusals = 0;
    for (const std::string& line : log.errors) refusals += line.find("not saving over") != std::string::npos;
    EXPECT_EQ(refusals, 1) << "said once, not at every save";
    if (::geteuid() == 0) {
        EXPECT_TRUE(isLink(path));
    } else {
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(test::readText(path), "{\"mHightScoreBase\": 4200}");
    }
    EXPECT_FALSE(Files::exists(path + ".bad"));
}

TEST_F(SettingsFileTest, ACorruptFileThatCannotBeMovedAsideIsNotSavedOverEither) {
    // Every copy's place is taken, and the oldest cannot go (a folder that
    // is not empty), so no room can be made.
    test::writeText(path + ".bad", "older copy");
    for (int n = 2; n < KeyValueStore::MAX_CORRUPT_COPIES; ++n)
        test::writeText(path + ".bad." + std::to_string(n), "");
    ASSERT_TRUE(
        Files::createDirectory(path + ".bad." + std::to_string(KeyValueStore::MAX_CORRUPT_COPIES) + "/x"));
    test::writeText(path, "{\"mHightScoreBase\": 42");
    test::ErrorLog log;
    KeyValueStore store(path);
    EXPECT_FALSE(store.canSave());
    EXPECT_TRUE(log.mentions("could not be moved aside"));
    store.setInt("countMyshowads", 1);
    EXPECT_FALSE(store.saveChanges());
    EXPECT_EQ(test::readText(path), "{\"mHightScoreBase\": 42");
    EXPECT_EQ(test::readText(path + ".bad"), "older copy");
}

TEST_F(SettingsFileTest, ValuesTheGameDoesNotReadSurviveTheNextSave) {
    // What another build (or a hand) may have left, each member as it must
    // come back, byte for byte.
    const char* members[] = {
        R"("vmusicapp": 1e39)",
        R"("veffapp": -1e400)",
        R"("tiny": 1e-400)",
        R"("mHightScoreBase": 4200)",
        R"("big": 123456789012345678901234567890)",
        R"("below": -3e9)",
        R"("list": [1, [2, [3, {"x": null}]], "four"])",
        R"("object": {"nested": {"deeper": [true, false]}, "empty": {}})",
        R"("nothing": null)",
        R"("escaped": "tab\there \u00e9 \ud83d\ude00 \"q\"")",
        "\"broken\": \"\xC3(\"",
        R"("volume": 0.70000000000000001)",
    };
    std::string text = "{\n";
    for (const char* m : members) text += std::string("  ") + m + (m == members[11] ? "\n" : ",\n");
    text += "}\n";
    test::writeText(path, text);
    {
        KeyValueStore store(path);
        // Out of a float's range: refused, the default stands; whole numbers
        // beyond an int saturate.
        EXPECT_EQ(store.getFloat("vmusicapp", 1.f), 1.f);
        EXPECT_EQ(store.getFloat("veffapp", 1.f), 1.f);
        EXPECT_EQ(store.getFloat("tiny", 1.f), 0.f);
        EXPECT_EQ(store.getInt("mHightScoreBase"), 4200);
        EXPECT_EQ(store.getInt("big"), INT_MAX);
        EXPECT_EQ(store.getInt("below"), INT_MIN);
        EXPECT_EQ(store.getInt("list", -1), -1);
        EXPECT_EQ(store.getString("nothing", "dflt"), "dflt");
        EXPECT_EQ(store.getString("escaped"), "tab\there \xC3\xA9 \xF0\x9F\x98\x80 \"q\"");
        EXPECT_FLOAT_EQ(store.getFloat("volume"), 0.7f);
        EXPECT_TRUE(store.has("object"));
        store.setInt("countMyshowads", 1);
    }
    const std::string saved = test::readText(path);
    for (const char* m : members) EXPECT_NE(saved.find(m), std::string::npos) << m << " in\n" << saved;
    EXPECT_NE(saved.find("\"countMyshowads\": 1"), std::string::npos);
    // Setting a value replaces what was there, in the game's own spelling.
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("mHightScoreBase"), 4200);
    again.setFloat("vmusicapp", 0.5f);
    again.setInt("list", 2);
    again.saveChanges();
    KeyValueStore third(path);
    EXPECT_EQ(third.getFloat("vmusicapp"), 0.5f);
    EXPECT_EQ(third.getInt("list"), 2);
    EXPECT_NE(test::readText(path).find(R"("object": {"nested": {"deeper": [true, false]}, "empty": {}})"),
              std::string::npos);
}

TEST_F(SettingsFileTest, DeepButWholeValuesAreKeptWithoutRecursion) {
    const int depth = 200000;
    const std::string value = std::string(depth, '[') + std::string(depth, ']');
    test::writeText(path, "{\"deep\": " + value + ", \"mHightScoreBase\": 7}");
    {
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("mHightScoreBase"), 7);
        store.setInt("countMyshowads", 1);
    }
    EXPECT_NE(test::readText(path).find("\"deep\": " + value), std::string::npos);
}

TEST_F(SettingsFileTest, EachCorruptLaunchKeepsItsOwnCopyUpToABound) {
    const auto launchWith = [&](const std::string& text) {
        test::writeText(path, text);
        KeyValueStore store(path);
        EXPECT_FALSE(store.has("n"));
        store.setInt("n", 1);  // the launch saves over the fresh, empty store
    };
    const auto copy = [&](int n) { return path + (n == 1 ? ".bad" : ".bad." + std::to_string(n)); };
    launchWith("{\"first\": ");
    launchWith("{\"second\": ");
    EXPECT_EQ(test::readText(copy(1)), "{\"second\": ");
    EXPECT_EQ(test::readText(copy(2)), "{\"first\": ");
    for (int i = 3; i <= 7; ++i) launchWith("{\"launch\": " + std::to_string(i));
    // The newest first; the two oldest are gone, never more than the bound kept.
    for (int n = 1; n <= KeyValueStore::MAX_CORRUPT_COPIES; ++n)
        EXPECT_EQ(test::readText(copy(n)), "{\"launch\": " + std::to_string(8 - n)) << copy(n);
    EXPECT_FALSE(Files::exists(copy(KeyValueStore::MAX_CORRUPT_COPIES + 1)));
    EXPECT_EQ(KeyValueStore(path).getInt("n"), 1);
}

TEST_F(SettingsFileTest, WhatTheGameStoresAlwaysReadsBack) {
    struct Stored {
        std::string key;
        KeyValueStore::Value value;
    };
    const Stored stored[] = {
        {"quote\"back\\slash", std::string("a \"b\" \\ c")},
        {"controls", std::string("\x01\x02\n\t\x1f end")},
        {"nul", std::string("before\0after", 12)},
        {"emoji \xF0\x9F\x98\x80", std::string("\xE2\x82\xAC and \xF0\x9F\x98\x80")},
        {"broken", std::string("\xC3( \xFF \xED\xA0\x80 \xF4\x90\x80\x80")},
        {"key \xFF", std::string("value")},
        {"", std::string("empty key")},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"flt max", static_cast<double>(FLT_MAX)},
        {"flt min", static_cast<double>(-FLT_MAX)},
        {"denormal", static_cast<double>(std::numeric_limits<float>::denorm_min())},
        {"minus zero", -0.0},
        {"yes", true},
    };
    {
        KeyValueStore store(path);
        for (const Stored& s : stored) {
            if (auto* str = std::get_if<std::string>(&s.value)) store.setString(s.key, *str);
            if (auto* i = std::get_if<int>(&s.value)) store.setInt(s.key, *i);
            if (auto* d = std::get_if<double>(&s.value)) store.setFloat(s.key, static_cast<float>(*d));
            if (auto* b = std::get_if<bool>(&s.value)) store.setBool(s.key, *b);
        }
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.setFloat("inf", std::numeric_limits<float>::infinity());
    }
    const std::string text = test::readText(path);
    EXPECT_TRUE(strictlyValid(text)) << text;
    KeyValueStore::Entries entries;
    std::string error;
    ASSERT_EQ(KeyValueStore::parse(text, entries, error), KeyValueStore::ParseResult::Ok) << error;
    EXPECT_EQ(KeyValueStore::serialize(entries), text) << "written as it was read";

    KeyValueStore back(path);
    EXPECT_FALSE(back.has("nan"));
    EXPECT_FALSE(back.has("inf"));
    EXPECT_EQ(back.getString("quote\"back\\slash"), "a \"b\" \\ c");
    EXPECT_EQ(back.getString("controls"), "\x01\x02\n\t\x1f end");
    EXPECT_EQ(back.getString("nul"), std::string("before\0after", 12));
    EXPECT_EQ(back.getString("emoji \xF0\x9F\x98\x80"), "\xE2\x82\xAC and \xF0\x9F\x98\x80");
    // Broken UTF-8 is stored as U+FFFD, one for each byte that is not text.
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(back.getString("broken"),
              fffd + "( " + fffd + " " + fffd + fffd + fffd + " " + fffd + fffd + fffd + fffd);
    EXPECT_EQ(back.getString("key " + fffd), "value");
    EXPECT_EQ(back.getString(""), "empty key");
    EXPECT_EQ(back.getInt("max"), INT_MAX);
    EXPECT_EQ(back.getInt("min"), INT_MIN);
    EXPECT_EQ(back.getFloat("flt max"), FLT_MAX);
    EXPECT_EQ(back.getFloat("flt min"), -FLT_MAX);
    EXPECT_EQ(back.getFloat("denormal"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(back.getBool("yes"));
}

TEST_F(SettingsFileTest, ChangesAreWrittenOnceAFrameAndTheLastOneLands) {
    KeyValueStore::openAt(path);
    KeyValueStore& store = KeyValueStore::instance();
    const uint64_t before = Files::writeCount();
    // A slider dragged through a frame's worth of events.
    for (int i = 0; i <= 100; ++i) store.setFloat("vmusicapp", static_cast<float>(i) / 100.f);
    EXPECT_EQ(Files::writeCount(), before) << "nothing written inside the frame";
    EXPECT_EQ(store.getFloat("vmusicapp"), 1.f) << "but every change is there at once";
    step();
    EXPECT_EQ(Files::writeCount(), before + 1);
    EXPECT_EQ(KeyValueStore(path).getFloat("vmusicapp"), 1.f);
    step(3);
    EXPECT_EQ(Files::writeCount(), before + 1) << "no change, no write";

    // A save that fails keeps the change for the next one (the exit's at the latest).
    store.setFloat("vmusicapp", 0.25f);
    Files::failNextWriteAt(Files::WriteStep::Rename);
    step();
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.saveChanges());
    EXPECT_EQ(KeyValueStore(path).getFloat("vmusicapp"), 0.25f);

    // A frame's write dropped unrun (the engine reset) does not stop the next.
    store.setInt("countMyshowads", 5);
    eng::Engine::instance().reset();
    store.setInt("countMyshowads", 6);
    step();
    EXPECT_EQ(KeyValueStore(path).getInt("countMyshowads"), 6);
}

TEST_F(SettingsFileTest, AStoreGoneBeforeTheEndOfTheFrameHasAlreadyWritten) {
    {
        KeyValueStore local(path);
        local.setInt("n", 9);
    }
    EXPECT_EQ(KeyValueStore(path).getInt("n"), 9);
    step();  // its queued write finds no store and does nothing
    EXPECT_EQ(KeyValueStore(path).getInt("n"), 9);
}

}  // namespace
