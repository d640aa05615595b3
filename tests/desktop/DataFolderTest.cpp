// The data folder as the game finds it from a shell: a relative --data-dir,
// or HOME and XDG_DATA_HOME unset or relative, is one folder under the
// working directory, and never one among the resources; and one run at a
// time holds a data folder, a second one saying so and leaving the first
// one's files alone, whatever mode it runs in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/Headless.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A board of 128 bytes with no line and one move (the gem at row 0, column 2
// swapped up lines up three in row 1), in colours `c[0..3]` and `c[4]`.
Bytes boardIn(const std::array<int, 5>& c) {
    Bytes bytes(128, 0);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const int base = x % 2 == 0 ? y % 4 : (y + 2) % 4;
            const bool move = (x == 1 && (y == 0 || y == 1)) || (x == 0 && y == 2);
            bytes[static_cast<size_t>(2 * (8 * x + y))] = static_cast<uint8_t>(move ? c[4] : c[base]);
        }
    }
    return bytes;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const std::string& path) {
    const std::string text = test::readText(path);
    return Bytes(text.begin(), text.end());
}

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override { root = test::makeTempDir(); }
    void TearDown() override { test::removeTree(root); }

    // The build's resources, entry by entry, in a folder of the test's own
    // that may hold more.
    std::string resourcesWith(const std::string& extraFile, const Bytes& bytes) {
        const std::string res = root + "res/";
        std::filesystem::create_directories(res);
        for (const auto& e : std::filesystem::directory_iterator(ZAFIREL_RESOURCES_DIR))
            std::filesystem::create_symlink(e.path(), res + e.path().filename().string());
        writeBytes(res + extraFile, bytes);
        return res;
    }
    std::string root;
};

// A classic game kept for resuming in `folder`.
void keepAGame(const std::string& folder, const Bytes& board) {
    std::filesystem::create_directories(folder);
    test::writeText(folder + "UserDefault.json",
                    "{\"isresumebasicdia\": true, \"totalleveldiabase\": 2, \"countMyshowads\": 1}\n");
    writeBytes(folder + "databasicgame.dat", board);
}

TEST_F(DataFolder, ARelativeFolderIsTheOneUnderTheWorkingDirectoryNeverOneAmongTheResources) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        test::GameProcess::Env env;
        const char* folder;  // relative to the working directory
        const char* logged;  // a part of the log, or ""
    };
    const Case cases[] = {
        {"a relative --data-dir", {"--data-dir", "rel-data"}, {}, "rel-data/", ""},
        {"./ in --data-dir", {"--data-dir", "./rel-data/./"}, {}, "rel-data/", ""},
        {"neither HOME nor XDG_DATA_HOME",
         {},
         {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}},
         "zafirel-data/",
         "XDG_DATA_HOME is not set and HOME is not set"},
        {"a relative HOME",
         {},
         {{"HOME", "relhome"}, {"XDG_DATA_HOME", std::nullopt}},
         "zafirel-data/",
         "HOME is relative ('relhome')"},
        {"relative HOME and XDG_DATA_HOME",
         {},
         {{"HOME", "relhome"}, {"XDG_DATA_HOME", "relxdg"}},
         "zafirel-data/",
         "XDG_DATA_HOME is relative and HOME is relative"},
    };
    const Bytes kept = boardIn({0, 1, 2, 3, 4});
    const Bytes planted = boardIn({3, 2, 1, 0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::removeTree(root);
        std::filesystem::create_directories(root);
        const std::string cwd = root + "cwd/";
        keepAGame(cwd + c.folder, kept);
        // A board under the same relative name among the resources: the one
        // resumed before.
        const std::string res = resourcesWith(std::string(c.folder) + "databasicgame.dat", planted);

        std::vector<std::string> args = c.args;
        for (const char* a : {"--headless", "--seed", "3", "--mode", "classic", "--resources"})
            args.push_back(a);
        args.push_back(res);
        test::GameProcess game;
        ASSERT_TRUE(game.start(args, c.env, cwd));
        ASSERT_TRUE(game.waitFor("screen: MenuScreen -> NewPlay")) << game.err;
        game.signal(SIGTERM);
        EXPECT_EQ(game.wait(), 0) << game.err;
        EXPECT_NE(game.err.find("data " + cwd + c.folder + "\n"), std::string::npos) << game.err;
        if (*c.logged) {
            EXPECT_NE(game.err.find(c.logged), std::string::npos) << game.err;
        }
        EXPECT_EQ(game.err.find("saved board"), std::string::npos) << "the kept board was taken\n"
                                                                   << game.err;
        // The game resumed is the one kept in the data folder, saved again on
        // the way out; the resources' copy is untouched.
        EXPECT_NE(game.err.find("close: the game is saved for resuming (level 2"), std::string::npos)
            << game.err;
        EXPECT_EQ(readBytes(cwd + c.folder + "databasicgame.dat"), kept);
        EXPECT_EQ(readBytes(res + c.folder + "databasicgame.dat"), planted);
    }
}

TEST_F(DataFolder, ASecondRunOnTheFolderSaysSoAndLeavesTheFirstOnesFilesAlone) {
    const std::string data = root + "data/";
    test::GameProcess first;
    ASSERT_TRUE(first.start({"--headless", "--seed", "3", "--data-dir", data}));
    ASSERT_TRUE(first.waitFor("-> MenuScreen")) << first.err;
    // A second run that got as far as its start would count its launch.
    const char* const firstLaunch = "\"countMyshowads\": 1,";
    ASSERT_NE(test::readText(data + "UserDefault.json").find(firstLaunch), std::string::npos);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        test::GameProcess::Env env;
    };
    const Case cases[] = {
        {"headless", {"--headless", "--frames", "600"}, {}},
        {"a headless bot", {"--headless", "--autoplay", "--games", "3"}, {}},
        // Refused before it looks for a display (none here to show a box on).
        {"in a window", {"--frames", "600"}, {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}},
    };
    const std::string said =
        "zafirel: the game is already running on " + data + " (process " + std::to_string(first.pid) + ")\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--data-dir");
        args.push_back(data);
        const test::GameRun second = test::runToEnd(args, c.env);
        EXPECT_EQ(second.status, 6);
        EXPECT_EQ(second.err, said) << "one line, and nothing else";
        EXPECT_EQ(second.out, "");
        EXPECT_NE(test::readText(data + "UserDefault.json").find(firstLaunch), std::string::npos);
        EXPECT_EQ(test::readText(data + "zafirel.lock"), std::to_string(first.pid) + "\n");
    }
    EXPECT_EQ(::kill(first.pid, 0), 0) << "the first run plays on";

    // However the first run ends, the folder is free again; what it left
    // half written goes before the next run reads anything.
    first.signal(SIGKILL);
    first.wait();
    const std::string leftover = data + ".UserDefault.json.tmp-" + std::to_string(first.pid) + "-7";
    test::writeText(leftover, "{\"countMyshowads\": 99, \"hal");
    std::filesystem::create_directories(data + "imgadv");
    test::writeText(data + "imgadv/.a.png.tmp-1-1", "half a picture");
    const test::GameRun next = test::runToEnd({"--headless", "--frames", "30", "--data-dir", data});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find("2 temporary files left by an earlier run removed"), std::string::npos)
        << next.err;
    EXPECT_TRUE(test::temporaryFilesIn(data).empty());
    EXPECT_TRUE(test::temporaryFilesIn(data + "imgadv/").empty());
    EXPECT_NE(test::readText(data + "UserDefault.json").find("\"countMyshowads\": 2"), std::string::npos);
}

// A folder nothing new can be made in, for as long as it lives: mode 0555,
// or for root, whom modes do not stop, the file system's immutable flag.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& dir) : dir_(dir) {
        if (::geteuid() != 0) {
            made_ = ::chmod(dir.c_str(), 0555) == 0;
        } else {
            made_ = setImmutable(true);
        }
        const std::string probe = dir + "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            made_ = false;
        }
    }
    ~ReadOnlyFolder() {
        if (::geteuid() != 0)
            ::chmod(dir_.c_str(), 0755);
        else
            setImmutable(false);
    }
    bool made() const { return made_; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    std::string dir_;
    bool made_ = false;
};

TEST_F(DataFolder, AReadOnlyFolderIsSaidOncePerFileAndAGameIsNeverSaidSavedWhenItIsNot) {
    const std::string data = root + "data/";
    // A folder the game has used before: its settings, and a game kept.
    ASSERT_EQ(test::runToEnd({"--headless", "--frames", "30", "--data-dir", data}).status, 0);
    const std::string settings = test::readText(data + "UserDefault.json");
    ReadOnlyFolder readOnly(data);
    if (!readOnly.made()) GTEST_SKIP() << "no folder here can be made read-only (mode 0555, immutable flag)";

    test::GameProcess game;
    ASSERT_TRUE(game.start({"--headless", "--seed", "3", "--mode", "classic", "--data-dir", data}));
    ASSERT_TRUE(game.waitFor("screen: MenuScreen -> NewPlay")) << game.err;
    // The game plays on; its opening and its banners change the settings.
    ASSERT_TRUE(game.waitFor("ads: no banner")) << game.err;
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait(), 0) << game.err;
    std::vector<std::string> errors;
    size_t from = 0;
    for (size_t at = game.err.find("error: "); at != std::string::npos; at = game.err.find("error: ", from)) {
        from = game.err.find('\n', at);
        errors.push_back(game.err.substr(at, from - at));
    }
    for (const char* file : {"UserDefault.json", "databasicgame.dat"}) {
        const std::string line = "error: Files: cannot save " + data + file + ": ";
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& e) { return e.rfind(line, 0) == 0; }),
                  1)
            << file << "\n"
            << game.err;
    }
    EXPECT_LE(errors.size(), 5u) << game.err;
    EXPECT_NE(game.err.find("saves: progress cannot be saved in " + data), std::string::npos) << game.err;
    EXPECT_EQ(game.err.find("close: the game is saved"), std::string::npos) << game.err;
    EXPECT_NE(game.err.find("close: the game could not be saved for resuming"), std::string::npos)
        << game.err;
    EXPECT_EQ(test::readText(data + "UserDefault.json"), settings) << "nothing half written";
}

}  // namespace
