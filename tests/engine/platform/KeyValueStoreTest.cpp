// The settings file: values survive a restart, a crash mid-save loses
// nothing that was saved before, and a damaged file does not stop the game.
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Gives each test a settings path inside the fixture's data folder. Names are joined to dataDir()
// without a separator, so it has to end in a slash.
class KeyValueStoreTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        path = dataDir() + "settings.json";
    }
    // Binary, so the bytes compare exactly. A file that cannot be opened reads as an empty string.
    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the bytes are there for a store opened right after.
    static void writeFile(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string path;
};

TEST_F(KeyValueStoreTest, ValuesSurviveARestart) {
    {
        // The block ends this store's life without a call to saveChanges(), so the values must
        // reach the disk without one.
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("missing", 7), 7);
        store.setBool("vmusicapp", true);
        store.setInt("mHightScoreBase", 123456);
        store.setFloat("volume", 0.7f);
        // Non-ASCII bytes and quotes check that the escaping in the file undoes itself on reading.
        store.setString("name", "caf\xC3\xA9 \"quoted\"");
        store.setInt("gone", 1);
        store.remove("gone");
        // Not a number JSON can hold: refused, and the file stays readable.
        store.setFloat("broken", std::numeric_limits<float>::quiet_NaN());
    }
    KeyValueStore reopened(path);
    EXPECT_TRUE(reopened.getBool("vmusicapp"));
    EXPECT_EQ(reopened.getInt("mHightScoreBase"), 123456);
    // Compared exactly on purpose: the float must come back from its text form as the same value.
    EXPECT_EQ(reopened.getFloat("volume"), 0.7f);
    EXPECT_EQ(reopened.getString("name"), "caf\xC3\xA9 \"quoted\"");
    EXPECT_FALSE(reopened.has("gone"));
    EXPECT_FALSE(reopened.has("broken"));
    EXPECT_EQ(reopened.getString("absent", "dflt"), "dflt");
    EXPECT_TRUE(test::temporaryFilesIn(dataDir()).empty());
}

TEST_F(KeyValueStoreTest, CrashBeforeTheRenameKeepsTheOldFile) {
    KeyValueStore store(path);
    store.setInt("level", 4);
    store.saveChanges();
    // Kept to show that opening a store beside the leftover does not rewrite the file.
    const std::string saved = readFile(path);
    // A run killed after writing half of its temporary file.
    const std::string leftover = dataDir() + ".settings.json.tmp-99999-1";
    // The cleanup at the end can only count this leftover if its name is recognised as a temporary
    // one.
    ASSERT_TRUE(Files::isTemporaryName(".settings.json.tmp-99999-1"));
    writeFile(leftover, "{\"level\": 5, \"sco");
    KeyValueStore afterCrash(path);
    EXPECT_EQ(afterCrash.getInt("level"), 4);
    EXPECT_EQ(readFile(path), saved);
    // The next save completes beside the leftover, which the next run that
    // holds the folder clears away.
    afterCrash.setInt("level", 6);
    afterCrash.saveChanges();
    EXPECT_EQ(KeyValueStore(path).getInt("level"), 6);
    // The one file is still the planted leftover: saving neither reused it nor left another
    // behind.
    EXPECT_EQ(test::temporaryFilesIn(dataDir()).size(), 1u);
    EXPECT_EQ(Files::removeLeftoverTemporaries(dataDir()), 1);
    EXPECT_TRUE(test::temporaryFilesIn(dataDir()).empty());
    EXPECT_EQ(KeyValueStore(path).getInt("level"), 6);
}

TEST_F(KeyValueStoreTest, CorruptFileIsKeptAsBadAndReadsEmpty) {
    // Three kinds of damage: JSON cut off, sound JSON whose top level is not an object, and bytes
    // that are not JSON.
    const char* damaged[] = {"{\"level\": 4,", "[1, 2, 3]", "\x01\x02garbage"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Overwrites the good file saved by the previous turn, so each turn also needs the older
        // .bad file to be replaced by the new one.
        writeFile(path, text);
        KeyValueStore store(path);
        EXPECT_FALSE(store.has("level"));
        EXPECT_EQ(store.getInt("level", -1), -1);
        EXPECT_EQ(readFile(path + ".bad"), text);
        // The damaged file is moved away rather than copied, and nothing takes its place until the
        // next save.
        EXPECT_FALSE(Files::exists(path));
        store.setInt("level", 1);
        store.saveChanges();
        EXPECT_EQ(KeyValueStore(path).getInt("level"), 1);
    }
}

TEST_F(KeyValueStoreTest, MissingFileReadsEmptyAndValuesOfOtherTypesConvert) {
    KeyValueStore store(dataDir() + "sub/dir/none.json");
    EXPECT_FALSE(store.has("x"));
    // Succeeds although no value has been set yet.
    EXPECT_TRUE(store.flush());  // creates the folder
    store.setInt("n", 3);
    EXPECT_FLOAT_EQ(store.getFloat("n"), 3.f);
    EXPECT_TRUE(store.getBool("n"));
    EXPECT_EQ(store.getString("n"), "3");
    store.setString("s", "42");
    EXPECT_EQ(store.getInt("s"), 42);
    store.setString("t", "not a number");
    // Text that does not convert gives the caller's default, just as a missing key does.
    EXPECT_EQ(store.getInt("t", -5), -5);
}

TEST_F(KeyValueStoreTest, ProcessWideStoreFollowsOpenAt) {
    KeyValueStore::openAt(path);
    KeyValueStore::instance().setInt("launches", 2);
    step();  // written at the end of the frame
    EXPECT_EQ(KeyValueStore::instance().path(), path);
    // A separate store reads the file itself, so this cannot pass on what the shared store holds
    // in memory.
    EXPECT_EQ(KeyValueStore(path).getInt("launches"), 2);
}

// The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG:
// "de_DE" beats "fr_FR", while two empty strings let "vi_VN" through. C, POSIX and nothing at all
// give "en".
TEST(DeviceLanguage, TwoLetterCodeFromTheEnvironment) {
    struct Case {
        // Null means the variable is unset, which differs from an empty string.
        const char *lcAll, *lcMessages, *lang, *expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", "fr"}, {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "en"},       {"de_DE", nullptr, "fr_FR", "de"},
        {nullptr, "pt-BR", "fr_FR", "pt"},       {"", "", "vi_VN", "vi"},
        {nullptr, nullptr, "POSIX", "en"},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Tells a variable that was unset from one that was empty, so each is put back as it was.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        // Copied, because the pointer from getenv may not outlive the setenv calls below.
        if (v) saved[i] = v;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        // A check that does not end the test, so the environment is restored below even after a
        // mismatch.
        EXPECT_EQ(deviceLanguageCode(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

TEST_F(KeyValueStoreTest, FilesReadWholeFilesAndCountReads) {
    // The length is given so that the NUL and the byte after it reach the file.
    writeFile(dataDir() + "blob.bin", std::string("a\0b", 3));
    std::vector<uint8_t> bytes;
    const uint64_t before = Files::readCount();
    ASSERT_TRUE(Files::readAll(dataDir() + "blob.bin", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_FALSE(Files::readAll(dataDir() + "missing.bin", bytes));
    // The failed read of the missing file counts too. Only the difference is checked, as other
    // reads may have raised the counter before.
    EXPECT_EQ(Files::readCount() - before, 2u);
    EXPECT_EQ(Files::fullPath("pics/a.png"), Files::resourceRoot() + "pics/a.png");
    EXPECT_EQ(Files::writablePath().back(), '/');
    EXPECT_TRUE(Files::createDirectory(dataDir() + "a/b/c"));
    EXPECT_TRUE(Files::exists(dataDir() + "a/b/c"));
}

}  // namespace
