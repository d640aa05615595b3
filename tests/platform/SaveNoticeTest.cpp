// Saves that fail, as a full disk, a dying device or a read-only folder
// makes them fail, frame after frame: the log says each file's failure once
// per cause and again when it clears, and the player sees "Progress cannot
// be saved: <folder>" once while it lasts, and once more after it has
// cleared and comes back.
#include <algorithm>
#include <string>

#include "desktop/Notice.h"
#include "desktop/SaveNotice.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/app/AppFixture.h"

namespace {

using Step = eng::Files::WriteStep;

class SaveNoticeTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SaveNotice::install();
    }
    void TearDown() override {
        SaveNotice::uninstall();
        eng::Files::failWritesAt(Step::None, 0);
        AppTest::TearDown();
    }
    // The notice on the scene, if one shows.
    std::string noticeText() const {
        eng::Node* notice = app->getChildByTag(Notice::TAG);
        if (!notice) return std::string();
        for (eng::Node* c : notice->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(c)) return label->getString();
        return std::string();
    }
    // Frames in which the settings change every frame, as a dragged slider
    // changes them; how many of them showed a new notice.
    int changeForFrames(int frames) {
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            eng::Node* before = app->getChildByTag(Notice::TAG);
            eng::KeyValueStore::instance().setInt("probe", ++counter_);
            step();
            eng::Node* after = app->getChildByTag(Notice::TAG);
            if (after && after != before) ++shown;
        }
        return shown;
    }
    int linesWith(const std::string& part) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    int counter_ = 0;
};

TEST_F(SaveNoticeTest, AFailingSaveIsSaidOnceAndShownOnceWhileItLasts) {
    struct Case {
        const char* name;
        Step step;
        const char* cause;
    };
    const Case cases[] = {
        {"a full disk", Step::Write, "No space left on device"},
        {"a dying device", Step::Sync, "Input/output error"},
        {"a read-only folder", Step::Rename, "Read-only file system"},
    };
    const std::string file = dataDir() + "UserDefault.json";
    const std::string failure = "Files: cannot save " + file + ": ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        eng::Files::failWritesAt(c.step, -1);
        // After the first case, this is a failure coming back after it cleared.
        EXPECT_EQ(changeForFrames(300), 1) << "one notice, at the first failure";
        EXPECT_EQ(linesWith("the player is told"), 1);
        EXPECT_EQ(noticeText(), SaveNotice::text(dataDir()));
        EXPECT_EQ(linesWith(failure), 1);
        EXPECT_EQ(linesWith(failure + c.cause), 1);
        EXPECT_EQ(eng::Files::failingSaves(), 1u);
        // Another file failing the same way says so once too, with no new notice.
        EXPECT_FALSE(eng::Files::writeAtomic(dataDir() + "leaderboard.json", "{}", 2));
        EXPECT_FALSE(eng::Files::writeAtomic(dataDir() + "leaderboard.json", "{}", 2));
        EXPECT_EQ(linesWith("Files: cannot save " + dataDir() + "leaderboard.json"), 1);
        EXPECT_EQ(changeForFrames(60), 0);

        // The disk takes writes again: said once per file, nothing shown.
        eng::Files::failWritesAt(Step::None, 0);
        EXPECT_EQ(changeForFrames(60), 0);
        EXPECT_TRUE(eng::Files::writeAtomic(dataDir() + "leaderboard.json", "{}", 2));
        EXPECT_EQ(linesWith(file + " is saved again"), 1);
        EXPECT_EQ(linesWith("saves: progress reaches"), 1);
        EXPECT_EQ(eng::Files::failingSaves(), 0u);
        EXPECT_NE(test::readText(file).find("\"probe\": " + std::to_string(counter_)), std::string::npos)
            << "the last value landed";
    }
}

TEST_F(SaveNoticeTest, APictureCacheThatCannotBeWrittenIsNoProgressLost) {
    eng::Files::failWritesAt(Step::Rename, -1);
    const std::string picture = dataDir() + "cacle_img/abc.png";
    EXPECT_FALSE(eng::Files::writeAtomic(picture, "\x89PNG", 4, eng::Files::WriteKind::Cache));
    EXPECT_FALSE(eng::Files::writeAtomic(picture, "\x89PNG", 4, eng::Files::WriteKind::Cache));
    step(3);
    EXPECT_EQ(linesWith("Files: cannot save " + picture), 1);
    EXPECT_EQ(eng::Files::failingSaves(), 0u);
    EXPECT_EQ(noticeText(), "");
}

}  // namespace
