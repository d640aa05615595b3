// Files as outside input: whatever sits under a name (a FIFO, a device, a
// folder, a socket, a file too large, a path out of the resources) costs a log
// line and reads as nothing, never a hang; and a save that dies half way
// leaves the old file whole.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::Files;
using eng::ReadResult;

namespace {

class FilesTest : public test::HeadlessTest {
protected:
    // A listening-less UNIX socket left in the folder.
    static bool makeSocket(const std::string& p) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || p.size() >= sizeof addr.sun_path) return false;
        p.copy(addr.sun_path, p.size());
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
};

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingElseBlocks) {
    const std::string dir = dataDir();
    test::writeText(dir + "real.bin", "bytes");
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "zero").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "real.bin").c_str(), (dir + "link.bin").c_str()), 0);
    ASSERT_TRUE(Files::createDirectory(dir + "folder"));
    ASSERT_TRUE(makeSocket(dir + "sock"));
    struct Case {
        const char* name;
        ReadResult result;
        const char* logged;  // empty: nothing logged
    };
    const Case cases[] = {
        {"real.bin", ReadResult::Ok, ""},
        {"link.bin", ReadResult::Ok, ""},  // a link to a file is that file
        {"fifo", ReadResult::NotAFile, "a FIFO"},
        {"zero", ReadResult::NotAFile, "a device"},
        {"folder", ReadResult::NotAFile, "a directory"},
        {"sock", ReadResult::NotAFile, "a socket"},
        {"missing", ReadResult::Missing, ""},
        {"missing/below", ReadResult::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ErrorLog log;
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(Files::readFile(dir + c.name, bytes, Files::MAX_DATA_BYTES), c.result);
        const bool ok = c.result == ReadResult::Ok;
        EXPECT_EQ(bytes.empty(), !ok);
        EXPECT_EQ(Files::readAll(dir + c.name, bytes), ok);
        EXPECT_EQ(Files::isRegularFile(dir + c.name), ok);
        if (*c.logged) {
            EXPECT_TRUE(log.mentions(c.logged)) << (log.errors.empty() ? "" : log.errors[0]);
        } else {
            EXPECT_TRUE(log.errors.empty()) << log.errors[0];
        }
    }
}

TEST_F(FilesTest, AReadStopsAtTheCapOfItsKind) {
    const std::string path = dataDir() + "data.bin";
    test::writeText(path, std::string(Files::MAX_DATA_BYTES, 'x'));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Files::readFile(path, bytes, Files::MAX_DATA_BYTES), ReadResult::Ok);
    EXPECT_EQ(bytes.size(), Files::MAX_DATA_BYTES);

    test::writeText(path, std::string(Files::MAX_DATA_BYTES + 1, 'x'));
    test::ErrorLog log;
    EXPECT_EQ(Files::readFile(path, bytes, Files::MAX_DATA_BYTES), ReadResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(Files::readAll(path, bytes, Files::MAX_DATA_BYTES));
    EXPECT_TRUE(log.mentions("over the"));
    // The same file is fine for a kind that may be larger.
    EXPECT_TRUE(Files::readAll(path, bytes, Files::MAX_PICTURE_BYTES));
}

TEST_F(FilesTest, PathsFromDataFilesStayInsideTheResources) {
    const std::string root = dataDir() + "res/";
    ASSERT_TRUE(Files::createDirectory(root + "datar"));
    test::writeText(root + "datar/pk0.dat", "inside");
    test::writeText(dataDir() + "outside.dat", "outside");
    Files::setResourceRoot(root);
    struct Case {
        const char* path;
        bool resource;  // isResourcePath
        bool read;      // readResource finds bytes
    };
    const Case cases[] = {
        {"datar/pk0.dat", true, true},
        {"datar/../datar/pk0.dat", false, false},
        {"../outside.dat", false, false},
        {"datar/../../outside.dat", false, false},
        {"..", false, false},
        {"datar/..", false, false},
        {"", false, false},
        {"/dev/zero", false, false},
        {"/etc/hostname", false, false},
        {"datar/..pk0.dat", true, false},  // a name that merely starts with dots
        {"datar/pk0.dat..", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::ErrorLog log;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(Files::isResourcePath(c.path), c.resource);
        EXPECT_EQ(Files::readResource(c.path, bytes), c.read);
        if (!c.resource) {
            EXPECT_TRUE(log.mentions("not a path inside the resources"));
        }
    }
    // Relative paths through readAll obey the same rule; absolute ones are
    // the program's own (the writable folder) and are read.
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Files::readAll("../outside.dat", bytes));
    EXPECT_TRUE(Files::readAll(dataDir() + "outside.dat", bytes));
    Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
}

TEST_F(FilesTest, ASaveThatFailsAtAnyStepLeavesTheOldFileWhole) {
    const std::string path = dataDir() + "sub/saved.json";
    const std::string before = "{\"level\": 4}\n";
    ASSERT_TRUE(Files::writeAtomic(path, before.data(), before.size()));  // makes the folder too
    ASSERT_EQ(test::readText(path), before);
    const std::string after(100000, 'n');
    for (Files::WriteStep step :
         {Files::WriteStep::Write, Files::WriteStep::Sync, Files::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::ErrorLog log;
        const uint64_t writes = Files::writeCount();
        Files::failNextWriteAt(step);
        EXPECT_FALSE(Files::writeAtomic(path, after.data(), after.size()));
        EXPECT_EQ(test::readText(path), before);
        EXPECT_TRUE(test::temporaryFilesIn(dataDir() + "sub/").empty());
        EXPECT_EQ(Files::writeCount(), writes);
        EXPECT_TRUE(log.mentions("the previous file is kept"));
    }
    EXPECT_TRUE(Files::writeAtomic(path, after.data(), after.size()));
    EXPECT_EQ(test::readText(path), after);
}

TEST_F(FilesTest, EachSaveWritesATemporaryFileOfItsOwnNeverThroughWhatLiesThere) {
    const std::string path = dataDir() + "saved.json";
    const std::string victim = dataDir() + "victim.txt";
    test::writeText(victim, "untouched");
    const std::string text = "{}\n";
    // Links and FIFOs planted under the name a save used to take, and under
    // the temporary names this process takes next (each test runs in a
    // process of its own), are neither written through nor waited on; the
    // save takes a name nobody holds.
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    for (int n = 1; n <= 40; ++n) {
        const std::string next =
            dataDir() + ".saved.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        if (n % 2)
            ::symlink(victim.c_str(), next.c_str());
        else
            ::mkfifo(next.c_str(), 0644);
    }
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Files::writeAtomic(path, text.data(), text.size()));
        EXPECT_EQ(test::readText(victim), "untouched");
        EXPECT_EQ(test::readText(path), text);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // What is left under temporary names goes with the next run's clearing,
    // links removed, never followed; nothing else in the folder is touched.
    EXPECT_GE(Files::removeLeftoverTemporaries(dataDir()), 20);
    EXPECT_TRUE(test::temporaryFilesIn(dataDir()).empty());
    EXPECT_EQ(test::readText(victim), "untouched");
    EXPECT_EQ(test::readText(path), text);
    EXPECT_EQ(::lstat((path + ".tmp").c_str(), &st), 0) << "not a temporary name of ours";
}

TEST_F(FilesTest, TemporaryNamesAreTold) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {".UserDefault.json.tmp-123-4", true},
        {".a.tmp-1-1", true},
        {"UserDefault.json.tmp-123-4", false},
        {"UserDefault.json.tmp", false},
        {".UserDefault.json.tmp-123", false},
        {".UserDefault.json.tmp-12x-4", false},
        {".tmp-1-2", false},
        {"UserDefault.json.bad.2", false},
        {".UserDefault.json.tmp--4", false},
        {".x.tmp-1-", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::isTemporaryName(c.name), c.temporary) << c.name;
}

}  // namespace
