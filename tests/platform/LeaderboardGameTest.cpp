// The desktop leaderboard keeps one row per game: a game left through the
// settings panel's "Menu", taken up again through the menu's "Resume" and
// bettered before the window closes updates its own row; another game
// takes a row of its own. Played as a player plays, through the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/GameConfig.h"
#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "desktop/CloseSave.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/LocalLeaderboard.h"
#include "engine/core/Engine.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/TouchPoints.h"

namespace {

namespace points = test::points;

class LeaderboardGame : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        DesktopPlatform::Options o;
        o.folder = dataDir();
        DesktopPlatform::install(o);
        app->switchScreen(MenuScreen::create());
        step(40);
    }
    void TearDown() override {
        eng::Engine::instance().reset();
        DesktopPlatform::uninstall();
        PlayTest::TearDown();
    }
    void tap(const eng::Vec2& p) {
        touchBegan(p);
        touchEnded(p);
    }
    NewPlay* current() const { return dynamic_cast<NewPlay*>(app->getCurrentScreen()); }
    // The timed mode's button on the menu, then (when a game is kept) the
    // panel's Resume or New Play; steps until the game is in play.
    NewPlay* timing(const eng::Vec2& panelButton) {
        tap(points::TIMING_BUTTON);
        step(40);
        if (!current()) {
            tap(panelButton);
            step(2);
        }
        play = current();
        EXPECT_NE(play, nullptr);
        if (!play) return nullptr;
        stepUntil([this] { return play->state().gameState == NewPlay::Playing; }, 2000);
        // Lines dealt by chance clear (and score) first.
        EXPECT_TRUE(settle());
        return play;
    }
    // "Menu" on the settings panel.
    void leaveByPanel() {
        tap(points::SETTINGS_HANDLE);
        step(40);
        tap(points::SETTINGS_MENU);
        step(40);
        EXPECT_NE(dynamic_cast<MenuScreen*>(app->getCurrentScreen()), nullptr) << "back on the menu";
    }
    std::vector<std::pair<int, int>> rows() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : DesktopPlatform::current()->leaderboard().top(config::LEADERBOARD_TIMING))
            out.push_back({e.score, e.game});
        return out;
    }
};

TEST_F(LeaderboardGame, OneGameLeftResumedAndClosedKeepsOneRow) {
    ASSERT_NE(timing(points::NEW_PLAY_BUTTON), nullptr);
    const int game = play->state().gameId;
    EXPECT_GT(game, 0);
    app->currentScore = 545;
    leaveByPanel();
    ASSERT_EQ(rows(), (std::vector<std::pair<int, int>>{{545, game}}));

    // Taken up again: the same game, bettered, and the window closed.
    ASSERT_NE(timing(points::RESUME_BUTTON), nullptr);
    EXPECT_EQ(play->state().gameId, game) << "the resumed game is the one left";
    EXPECT_EQ(app->currentScore, 545);
    app->currentScore = 575;
    EXPECT_EQ(closesave::keepGame(), closesave::Outcome::Saved);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{575, game}})) << "its own row, bettered";

    // Again, left without bettering its best: nothing changes.
    step(2);
    leaveByPanel();
    ASSERT_NE(timing(points::RESUME_BUTTON), nullptr);
    EXPECT_EQ(play->state().gameId, game);
    leaveByPanel();
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{575, game}}));

    // A new game is another game, with a row of its own.
    ASSERT_NE(timing(points::NEW_PLAY_BUTTON), nullptr);
    EXPECT_NE(play->state().gameId, game);
    app->currentScore = 580;
    leaveByPanel();
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{580, game + 1}, {575, game}}));
}

TEST(LocalLeaderboardTest, AGameHasOneRowWhichOnlyABetterScoreChanges) {
    const std::string dir = test::makeTempDir(), path = dir + LocalLeaderboard::FILE_NAME;
    struct Submit {
        int score, game;
        bool stored;
    };
    struct Case {
        const char* name;
        std::vector<Submit> submits;
        std::vector<std::pair<int, int>> rows;  // score, game
    };
    const Case cases[] = {
        {"bettered", {{545, 7, true}, {575, 7, true}}, {{575, 7}}},
        {"not bettered", {{575, 7, true}, {545, 7, false}, {575, 7, false}}, {{575, 7}}},
        {"two games", {{545, 7, true}, {600, 8, true}, {575, 7, true}}, {{600, 8}, {575, 7}}},
        {"games not known", {{500, 0, true}, {500, 0, true}}, {{500, 0}, {500, 0}}},
        {"out of the ten, then back",
         {{5, 1, true},
          {10, 2, true},
          {11, 3, true},
          {12, 4, true},
          {13, 5, true},
          {14, 6, true},
          {15, 7, true},
          {16, 8, true},
          {17, 9, true},
          {18, 10, true},
          {19, 11, true},
          {20, 1, true}},
         {{20, 1}, {19, 11}, {18, 10}, {17, 9}, {16, 8}, {15, 7}, {14, 6}, {13, 5}, {12, 4}, {11, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        {
            LocalLeaderboard board(path);
            int64_t t = 1000;
            for (const Submit& s : c.submits) EXPECT_EQ(board.submit("b", s.score, t++, s.game), s.stored);
        }
        // As read back from the file.
        std::vector<std::pair<int, int>> rows;
        const LocalLeaderboard again(path);
        for (const auto& e : again.top("b")) rows.push_back({e.score, e.game});
        EXPECT_EQ(rows, c.rows);
    }
    test::removeTree(dir);
}

}  // namespace
