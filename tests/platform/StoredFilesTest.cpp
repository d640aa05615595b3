// Every file the game keeps for the player (the settings, a saved board, the
// local leaderboard, the device id) under the same two rules: one that is
// there but cannot be read (another owner, mode 000, an I/O error) is never
// written over, the run going on with what it has in memory; one over its
// size cap is damaged, kept aside as "<name>.bad" (an older copy moving on
// to ".bad.2"), and a new one takes its place.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "App/MyApp.h"
#include "Play/SavedGame.h"
#include "desktop/DeviceId.h"
#include "desktop/LocalLeaderboard.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/PlayHarness.h"

namespace {

struct StoredFile {
    const char* name;
    std::string file;  // in the data folder
    size_t cap;        // the largest file read
    // Reads the file as the game does, then gives it something to save.
    std::function<void(test::PlayTest&, const std::string& dir)> useAndSave;
};

void resumeAndLeave(test::PlayTest& t, const std::string&);

const StoredFile STORED[] = {
    {"settings", "UserDefault.json", eng::KeyValueStore::MAX_FILE_BYTES,
     [](test::PlayTest&, const std::string& dir) {
         eng::KeyValueStore store(dir + "UserDefault.json");
         store.setInt("mHightScoreBase", 900);
         store.saveChanges();
     }},
    {"saved board", savedgame::CLASSIC.boardFile, 4096, resumeAndLeave},
    {"leaderboard", LocalLeaderboard::FILE_NAME, eng::Files::MAX_DATA_BYTES,
     [](test::PlayTest&, const std::string& dir) {
         LocalLeaderboard board(dir + LocalLeaderboard::FILE_NAME);
         EXPECT_TRUE(board.submit("zafirel_timing", 50, 2)) << "the score counts in memory";
         EXPECT_EQ(board.top("zafirel_timing").size(), 1u);
     }},
    {"device id", DeviceId::FILE_NAME, eng::Files::MAX_DATA_BYTES,
     [](test::PlayTest&, const std::string& dir) {
         EXPECT_TRUE(DeviceId::isWellFormed(DeviceId::get(dir)));
     }},
};

class StoredFiles : public test::PlayTest {
protected:
    // A game resumed from the saved board, then left through the panel.
    void resumeThenSave() {
        freshApp();
        play = NewPlay::create(true, 1, MODE_CLASSIC);
        app->switchScreen(play);
        ASSERT_TRUE(stepUntil([this] { return play->state().gameState == NewPlay::Playing; }, 500));
        play->saveGame();
        eng::KeyValueStore::instance().saveChanges();
    }
    static bool isLink(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    friend void resumeAndLeave(test::PlayTest& t, const std::string&);
};

void resumeAndLeave(test::PlayTest& t, const std::string&) { static_cast<StoredFiles&>(t).resumeThenSave(); }

TEST_F(StoredFiles, AFileThatCannotBeReadIsNeverWrittenOver) {
    const bool root = ::geteuid() == 0;
    for (const StoredFile& f : STORED) {
        SCOPED_TRACE(f.name);
        eng::Files::forgetSaveState();
        const std::string path = dataDir() + f.file;
        const std::string kept = "the player's own " + std::string(f.name);
        if (root) {
            // Permissions do not stop root; a link to a file whose every read
            // fails (EIO) does.
            ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0);
        } else {
            test::writeText(path, kept);
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        }
        f.useAndSave(*this, dataDir());
        if (root) {
            EXPECT_TRUE(isLink(path));
        } else {
            ::chmod(path.c_str(), 0600);
            EXPECT_EQ(test::readText(path), kept);
        }
        EXPECT_FALSE(eng::Files::exists(path + ".bad"));
        EXPECT_TRUE(test::temporaryFilesIn(dataDir()).empty());
        ::unlink(path.c_str());
        freshApp();
    }
}

TEST_F(StoredFiles, AFileOverItsCapIsKeptAsideAndEachDamagedOneKeepsItsOwnCopy) {
    for (const StoredFile& f : STORED) {
        SCOPED_TRACE(f.name);
        const std::string path = dataDir() + f.file;
        const std::string first = std::string(f.cap + 1, 'a');
        const std::string second = std::string(f.cap + 1, 'b');
        test::writeText(path, first);
        f.useAndSave(*this, dataDir());
        EXPECT_EQ(test::readText(path + ".bad"), first);
        const std::string written = test::readText(path);
        EXPECT_FALSE(written.empty());
        EXPECT_LE(written.size(), f.cap) << "a new file of the right kind took its place";

        test::writeText(path, second);
        f.useAndSave(*this, dataDir());
        EXPECT_EQ(test::readText(path + ".bad"), second) << "the newest copy";
        EXPECT_EQ(test::readText(path + ".bad.2"), first) << "the older one moved on, not written over";
        freshApp();
    }
}

}  // namespace
