// The desktop's stand-ins for the Java side, reached through the game's own
// bridges: the kept device id, links through xdg-open, share to the
// clipboard, the local leaderboard and its overlay, the simulated ads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "AdvGame/AdvHelper.h"
#include "Menu/MenuScreen.h"
#include "Platform/DeviceHelper.h"
#include "Platform/GameHelper.h"
#include "desktop/AtomicFile.h"
#include "desktop/ClipboardShare.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/DeviceId.h"
#include "desktop/LeaderboardOverlay.h"
#include "desktop/Notice.h"
#include "desktop/SimulatedAdDialog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/app/AppFixture.h"

namespace {

// A file that is there but cannot be opened for reading counts as missing too.
bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the code under test can read the whole text on the next line. An existing file is
// replaced.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Records full-screen and rewarded answers in one form: "5/2;" is state 5 from network 2. The kind
// is not written down, so a test should wait for only one of the two before it reads. Banner
// answers have no override here and leave no text.
class Answers : public AdvGiftDelegate, public AdvDelegate {
public:
    void onShowGift(int state, int network) override { add(state, network); }
    void onShowFull(int state, int network) override { add(state, network); }
    // Emptying the text on each read lets a later take() that returns "" prove that no second
    // answer came.
    std::string take() {
        std::string t = text;
        text.clear();
        return t;
    }

private:
    void add(int state, int network) { text += std::to_string(state) + "/" + std::to_string(network) + ";"; }
    std::string text;
};

// Runs the app with the desktop platform installed over the test's data folder, with simulated ads
// and a launcher that only records. A test that needs another ad mode, or a restart on the same
// files, calls install() again.
class StandIns : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        install();
    }
    void TearDown() override {
        // Pending answers go with the engine first: they point at the stand-ins.
        eng::Engine::instance().reset();
        DesktopPlatform::uninstall();
        AppTest::TearDown();
    }
    // (Again in a test, only with nothing left pending for the stand-ins it replaces.)
    DesktopPlatform& install(SimulatedAds::Mode ads = SimulatedAds::Mode::Simulated) {
        DesktopPlatform::Options o;
        o.folder = dataDir();
        o.ads = ads;
        // Takes the place of starting a process: it keeps the argument vector and answers
        // launchWorks. It captures the fixture's pointer, so the platform must be uninstalled
        // before the fixture goes, as TearDown() does.
        o.launch = [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return launchWorks;
        };
        // The scheduler's state is static and would outlive the replaced platform. In the video
        // test each case runs 602 frames, about 12 s at 100 frames to two seconds. That is less
        // than the 15 s gap between videos, so without this reset the second case's showGift()
        // would be refused instead of returning 0.
        AdvHelper::reset();
        return DesktopPlatform::install(o);
    }
    BaseDialog* topDialog() const { return app->dialogs().empty() ? nullptr : app->dialogs().back(); }
    template <class T>
    T* top() const {
        // Null both when no dialog is open and when the top one is of another type, so callers
        // assert before they use it.
        return dynamic_cast<T*>(topDialog());
    }
    // Presses a button of a menu by its tag, as a tap would.
    static void press(eng::ButtonMenu* menu, int tag) {
        auto* b = dynamic_cast<eng::ImageButton*>(menu->getChildByTag(tag));
        // A failed assertion returns from press() only; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(b, nullptr);
        b->activate();
    }

    std::vector<std::vector<std::string>> launched;
    bool launchWorks = true;
    Answers answers;
};

// ---- device id ------------------------------------------------------------------

TEST_F(StandIns, TheDeviceIdIsMadeOnceAndKept) {
    const std::string id = DeviceHelper::getDeviceId();
    EXPECT_TRUE(DeviceId::isWellFormed(id)) << id;
    EXPECT_EQ(DeviceHelper::getDeviceId(), id);
    // A new platform on the same folder acts as a restart: the id can match only if it was kept
    // outside the replaced one.
    install();
    EXPECT_EQ(DeviceHelper::getDeviceId(), id);

    // A damaged file is kept aside and a new id made.
    writeFile(dataDir() + DeviceId::FILE_NAME, "not an id\n");
    // Nothing is reinstalled after the damage, so a new id can appear here only if the file is
    // read again at the call, not answered from memory.
    const std::string fresh = DeviceHelper::getDeviceId();
    EXPECT_TRUE(DeviceId::isWellFormed(fresh));
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(fileExists(dataDir() + DeviceId::FILE_NAME + ".bad"));
    EXPECT_EQ(DeviceHelper::getDeviceId(), fresh);
}

// ---- links ------------------------------------------------------------------------

TEST_F(StandIns, LinksOpenThroughXdgOpenWithAnArgumentVector) {
    struct Case {
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/a b;rm -rf ~", true},  // one argument, never a shell
        {"http://example.com/", true},
        {"market://details?id=com.games.zafirel", false},  // a store link means nothing here
        {"file:///etc/passwd", false},
        {"-h", false},
    };
    for (const Case& c : cases) {
        // Both records are cleared for each link, or an earlier case's launch or log line could
        // decide this one's checks.
        launched.clear();
        logs.clear();
        GameHelper::openWeb(c.link);
        if (c.opened) {
            // Comparing the whole list demands exactly one launch with two arguments, the link
            // unchanged in the second, its spaces and semicolon included.
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.link}})) << c.link;
        } else {
            EXPECT_TRUE(launched.empty()) << c.link;
            EXPECT_TRUE(logged("not opening")) << c.link;
        }
    }
    // A browser that cannot be started is logged, and the game goes on.
    EXPECT_FALSE(LinkOpener::startDetached({"zafirel-no-such-program", "https://example.com/"}));
    // startDetached() was called directly, past the recording launcher, so a real start was
    // attempted and has to report its own failure.
    EXPECT_TRUE(logged("could not be started"));
    EXPECT_TRUE(LinkOpener::startDetached({"true"}));
}

// ---- share ----------------------------------------------------------------------------

TEST_F(StandIns, ShareCopiesToTheClipboardAndSaysSo) {
    // SDL's clipboard needs the video subsystem, which is started here for the first half of the
    // test only.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GameHelper::shareApp("Quenzel");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "Quenzel");
    SDL_free(text);
    eng::Node* notice = app->getChildByTag(Notice::TAG);
    ASSERT_NE(notice, nullptr);
    bool says = false;
    for (eng::Node* c : notice->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c)) says = l->getString() == ClipboardShare::NOTICE;
    EXPECT_TRUE(says);
    // The notice's lifetime turned into frames, with five more as a margin for rounding and
    // removal.
    step(static_cast<int>(Notice::SECONDS / test::STEP) + 5);
    EXPECT_EQ(app->getChildByTag(Notice::TAG), nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // Without a window there is no clipboard: logged, nothing shown.
    GameHelper::shareApp("Quenzel");
    EXPECT_TRUE(logged("no clipboard"));
    EXPECT_EQ(app->getChildByTag(Notice::TAG), nullptr);
}

// ---- the leaderboard -------------------------------------------------------------------

TEST_F(StandIns, TheLeaderboardKeepsTheTenBestOfEachBoard) {
    const std::string path = dataDir() + LocalLeaderboard::FILE_NAME;
    {
        LocalLeaderboard board(path);
        const int scores[] = {500, 1200, 90, 1200, 3000, 40, 700, 800, 10, 2500, 60, 5};
        int64_t t = 1000;
        // Times rise by one per score, so the two 1200s get 1001 and 1003. Of the twelve scores,
        // 10 and 5 end outside the ten, which leaves 40 as the tenth and makes the later 6 too
        // low.
        for (int s : scores) board.submit("zafirel_timing", s, t++);
        board.submit("zafirel_classic", 77, t++);
        EXPECT_FALSE(board.submit("zafirel_timing", 6, t++));  // below the tenth
    }
    // The first board is gone by now, so what this one returns must have come from the file.
    LocalLeaderboard again(path);
    std::vector<int> timing;
    std::vector<int64_t> times;
    for (const auto& e : again.top("zafirel_timing")) {
        timing.push_back(e.score);
        times.push_back(e.time);
    }
    EXPECT_EQ(timing, (std::vector<int>{3000, 2500, 1200, 1200, 800, 700, 500, 90, 60, 40}));
    EXPECT_LT(times[2], times[3]);  // the older of two equal scores first
    ASSERT_EQ(again.top("zafirel_classic").size(), 1u);
    EXPECT_EQ(again.top("zafirel_classic")[0].score, 77);
    EXPECT_TRUE(again.top("another").empty());
}

TEST_F(StandIns, ADamagedLeaderboardFileIsKeptAsideAndReadAsEmpty) {
    const std::string path = dataDir() + LocalLeaderboard::FILE_NAME;
    struct Case {
        const char* name;
        const char* text;
        size_t kept;  // entries read
        bool aside;
    };
    const Case cases[] = {
        {"not JSON", "{\"zafirel_timing\": [{\"score\": 1", 0, true},
        {"not an object", "[1, 2, 3]", 0, true},
        {"deeply nested", nullptr, 0, true},
        {"some bad entries", "{\"zafirel_timing\": [{\"score\": 9, \"time\": 1}, {\"score\": \"x\"}, 4]}", 1,
         false},
    };
    for (const Case& c : cases) {
        // A copy set aside by an earlier case would make this case's check on it pass or fail
        // wrongly.
        std::remove((path + ".bad").c_str());
        // A null text stands for 100000 nested arrays, which are valid JSON but could exhaust the
        // stack of a parser that recurses for each level.
        writeFile(path, c.text ? c.text : std::string(100000, '[') + std::string(100000, ']'));
        LocalLeaderboard board(path);
        EXPECT_EQ(board.top("zafirel_timing").size(), c.kept) << c.name;
        EXPECT_EQ(fileExists(path + ".bad"), c.aside) << c.name;
        // The next score is stored in a good file.
        EXPECT_TRUE(board.submit("zafirel_timing", 50, 2));
        // Read through a fresh board, so the score must have reached the disk. In the last case
        // the good entry 9 and the new 50 make two.
        EXPECT_EQ(LocalLeaderboard(path).top("zafirel_timing").size(), c.kept + 1) << c.name;
    }
}

TEST_F(StandIns, RankShowsBothModesBoardsAndEscapeClosesIt) {
    GameHelper::submitScore(1500, "zafirel_timing");
    GameHelper::submitScore(900, "zafirel_timing");
    GameHelper::submitScore(4000, "zafirel_classic");

    // The menu asks for the timed mode's board; both are shown, classic first.
    GameHelper::showLeaderBoard("zafirel_timing");
    EXPECT_EQ(topDialog(), nullptr);  // not inside the call
    step(2);
    LeaderboardOverlay* overlay = top<LeaderboardOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->boardIds(), (std::vector<std::string>{"zafirel_classic", "zafirel_timing"}));
    const std::vector<std::string>& timing = overlay->rowTexts("zafirel_timing");
    ASSERT_EQ(timing.size(), 2u);
    // rfind() from position 0 matches only at the start, so this checks rank and score and leaves
    // the rest of the row open.
    EXPECT_EQ(timing[0].rfind("1.  1500  ", 0), 0u) << timing[0];
    EXPECT_EQ(timing[1].rfind("2.  900  ", 0), 0u) << timing[1];
    ASSERT_EQ(overlay->rowTexts("zafirel_classic").size(), 1u);
    EXPECT_EQ(overlay->rowTexts("zafirel_classic")[0].rfind("1.  4000  ", 0), 0u);
    releaseKey(eng::KEY_BACK);
    step(20);
    EXPECT_EQ(topDialog(), nullptr);

    // A board of another id is shown alone.
    GameHelper::showLeaderBoard("another");
    step(2);
    overlay = top<LeaderboardOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->boardIds(), (std::vector<std::string>{"another"}));
    EXPECT_TRUE(overlay->rowTexts("another").empty());
    releaseKey(eng::KEY_BACK);
    step(20);

    // From the menu's "Rank" button, closed with its own button.
    app->startApp();
    // The first tick replaces the splash with the menu, whose button is pressed next.
    step(1);
    auto* menu = dynamic_cast<MenuScreen*>(app->getCurrentScreen());
    ASSERT_NE(menu, nullptr);
    press(menu->getMainMenu(), MenuScreen::TAG_RANK);
    step(2);
    overlay = top<LeaderboardOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->rowTexts("zafirel_timing").size(), 2u);
    EXPECT_EQ(overlay->rowTexts("zafirel_classic").size(), 1u);
    press(overlay->getButtonMenu(), LeaderboardOverlay::TAG_CLOSE);
    step(20);
    EXPECT_EQ(topDialog(), nullptr);
}

// ---- simulated ads -----------------------------------------------------------------------

TEST_F(StandIns, FullScreenAdsAndBannersHaveNoFillSoNothingInterruptsPlay) {
    AdvHelper::init();
    logs.clear();
    AdvHelper::showFull(&answers, false);
    AdvHelper::showBanner(1, &answers);
    // Each failure hands the request to the next network, 2, 0, 1, 3, and these frames give the
    // whole chain time to end.
    step(20);
    EXPECT_EQ(topDialog(), nullptr);
    // The rotation ran over every network and shows in the log.
    int noFill = 0;
    for (const std::string& l : logs) noFill += l.find("has no full-screen ad") != std::string::npos ? 1 : 0;
    EXPECT_EQ(noFill, 4);
    // Only the last network's failure reaches the delegate.
    EXPECT_EQ(answers.take(), "0/3;");
    EXPECT_TRUE(logged("ads: no banner"));
}

TEST_F(StandIns, AVideoPlaysOnALaterFrameAndReportsHowItEnded) {
    struct Case {
        const char* name;
        int how;  // 0 watched to the end, 1 the close button, 2 Escape
        const char* answer;
    };
    const Case cases[] = {
        {"watched", 0, "5/2;"},
        {"closed", 1, "3/2;"},
        {"escaped", 2, "3/2;"},
    };
    for (const Case& c : cases) {
        // Allowed here because the previous case has run until its answer came and its dialog
        // closed.
        install();
        AdvHelper::init();
        ASSERT_EQ(AdvHelper::showGift(&answers), 0);
        EXPECT_EQ(topDialog(), nullptr) << c.name;
        step(2);
        SimulatedAdDialog* video = top<SimulatedAdDialog>();
        ASSERT_NE(video, nullptr) << c.name;
        EXPECT_EQ(video->kind(), SimulatedAdDialog::Kind::Rewarded);
        EXPECT_EQ(video->getCountdownLabel()->getString(), "Reward in 5 s");
        step(100);
        EXPECT_EQ(answers.take(), "") << c.name;  // two seconds in, still playing
        if (c.how == 1) press(video->getButtonMenu(), SimulatedAdDialog::TAG_CLOSE);
        if (c.how == 2) releaseKey(eng::KEY_BACK);
        // With the 100 frames before, this makes about six seconds, enough for the five-second
        // countdown to run out in the watched case.
        step(200);
        EXPECT_EQ(answers.take(), c.answer) << c.name;
        EXPECT_EQ(topDialog(), nullptr) << c.name;
        step(300);
        EXPECT_EQ(answers.take(), "") << c.name;  // one answer only
    }
}

TEST_F(StandIns, WithAdsOffEveryRequestFails) {
    // Replaces the simulated mode from SetUp() before anything has been requested.
    install(SimulatedAds::Mode::Off);
    AdvHelper::init();
    ASSERT_EQ(AdvHelper::showGift(&answers), 0);
    step(20);
    EXPECT_EQ(topDialog(), nullptr);
    // Network 3 is the last in the default order, so the request was passed along before it
    // failed.
    EXPECT_EQ(answers.take(), "0/3;");
}

TEST_F(StandIns, WithAllAdsAFullScreenAdShowsACard) {
    install(SimulatedAds::Mode::All);
    AdvHelper::init();
    AdvHelper::showFull(&answers, false);
    step(2);
    SimulatedAdDialog* card = top<SimulatedAdDialog>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->kind(), SimulatedAdDialog::Kind::FullScreen);
    step(static_cast<int>(SimulatedAds::CARD_SECONDS / test::STEP) + 5);
    EXPECT_EQ(topDialog(), nullptr);
    // The card closed without a key or button, and its answer names network 2, the first in the
    // rotation.
    EXPECT_EQ(answers.take(), "3/2;");
}

}  // namespace
