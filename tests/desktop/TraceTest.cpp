// The trace of a run, whoever plays: the rest of the board the game judges
// (each way it can be judged), the games as they begin and their numbers,
// each swap with who made it (a touch, a key, the bot), and what is in front
// and ready for a touch, through the menu, the pause and the settings panel
// the way a player goes. Every line is read back from the file as soon as
// the frame that wrote it has run, as a process following the trace reads
// it: whole, each one JSON, the frames never going back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "Util/ManagerImageLoader.h"
#include "desktop/Autoplay.h"
#include "desktop/KeyControls.h"
#include "desktop/PauseCover.h"
#include "desktop/Trace.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/HttpClient.h"
#include "tests/soak/QuickBot.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/TouchPoints.h"
#include "tests/support/TraceFollower.h"

namespace {

using test::place;
using test::STUCK_BOARD;
namespace points = test::points;

// STUCK_BOARD with three blue gems on row 3 at columns 4, 6 and 7: swapping
// (3, 4) with (3, 5) lines up (3, 5) (3, 6) (3, 7).
std::vector<std::string> oneMove() { return place(STUCK_BOARD, {{3, 4}, {3, 6}, {3, 7}}, 'B'); }

using Line = test::TraceLine;

class TraceTest : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        path_ = dataDir() + "trace.jsonl";
        openTrace();
    }
    void TearDown() override {
        if (bot) bot->stop();
        bot.reset();
        if (keys) keys->stop();
        keys.reset();
        trace->stop();
        trace.reset();
        // A launch asks the promotion service; the menu's icons have a worker.
        eng::HttpClient::instance().shutdown();
        ManagerImageLoader::destroy();
        PlayTest::TearDown();
    }
    void openTrace() {
        if (trace) trace->stop();
        trace.reset(Trace::open(path_));
        ASSERT_TRUE(trace);
        trace->setMover([this] { return Trace::moverNow(bot.get(), keys.get()); });
        trace->start();
        follower_ = test::TraceFollower(path_);
        lastFrame_ = 0;
    }
    // The case of a table starts again from a fresh app and a fresh trace.
    void again() {
        if (bot) bot->stop();
        bot.reset();
        freshApp();
        openTrace();
    }

    // Every line so far is taken.
    void skip() {
        follower_.look();
        while (follower_.waiting()) taken(follower_.take());
    }
    // A line taken: its frame is the one that has run, or for a touch the
    // test gave between two frames, the next one; the frames never go back.
    const Line& taken(const Line& l) {
        const long long frame = l.num("frame");
        EXPECT_GE(frame, lastFrame_) << l.text;
        EXPECT_LE(frame, static_cast<long long>(eng::Engine::instance().frameCount()) + 1) << l.text;
        lastFrame_ = frame;
        return l;
    }
    // Takes lines, stepping frames while there are none, until one of
    // `kind` that passes `good` comes; the lines before it are passed over.
    bool waitFor(const std::string& kind, Line& found, const std::function<bool(const Line&)>& good = nullptr,
                 int maxFrames = 3000) {
        for (int f = 0;; ++f) {
            follower_.look();
            while (follower_.waiting()) {
                Line l = follower_.take();
                if (taken(l).kind() == kind && (!good || good(l))) {
                    found = std::move(l);
                    return true;
                }
            }
            if (f >= maxFrames) return false;
            step(1);
        }
    }
    bool waitForFront(const char* front) {
        Line l;
        return waitFor("screen", l,
                       [front](const Line& s) { return s.doc["front"].GetString() == std::string(front); });
    }
    void tapAt(const eng::Vec2& p) {
        touchBegan(p);
        touchEnded(p);
    }

    std::string path_;
    test::TraceFollower follower_;
    long long lastFrame_ = 0;
    eng::RefPtr<Trace> trace;
    eng::RefPtr<Autoplay> bot;
    eng::RefPtr<KeyControls> keys;
};

// One line for each way a rest is judged: the search's answer and hint, and
// the game's decision.
TEST_F(TraceTest, EachRestIsWrittenWithTheGamesVerdict) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int mode;
        bool targetReached;
        bool hasMove;
        const char* hint;  // as the line writes it
        const char* next;
    };
    const Case cases[] = {
        {"a move left", oneMove(), MODE_CLASSIC, false, true, "[3,4]", "play"},
        {"classic without a move", STUCK_BOARD, MODE_CLASSIC, false, false, "null", "offer"},
        {"timing without a move", STUCK_BOARD, MODE_TIMING, false, false, "null", "reshuffle"},
        // The target wins before the game searches: the trace searches for the line.
        {"target reached", oneMove(), MODE_CLASSIC, true, true, "[3,4]", "complete"},
        {"target reached, no move", STUCK_BOARD, MODE_TIMING, true, false, "null", "complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        startWith(c.rows, c.mode);
        skip();
        const eng::Vec2 hintBefore(-5.f, -5.f);
        test::edit(*play).hintPos = hintBefore;
        if (c.targetReached) {
            test::edit(*play).levelExp = static_cast<float>(play->state().expPass);
            test::edit(*play).displayExp = play->state().levelExp - 1.f;
        }
        Line l;
        ASSERT_TRUE(waitFor("rest", l, nullptr, 1));
        const rapidjson::Document& d = l.doc;
        // Written on the frame that judged it.
        EXPECT_EQ(l.num("frame"), static_cast<long long>(eng::Engine::instance().frameCount()));
        EXPECT_EQ(d["game"].GetInt(), 1);
        EXPECT_STREQ(d["mode"].GetString(), c.mode == MODE_TIMING ? "timing" : "classic");
        EXPECT_EQ(d["has_move"].GetBool(), c.hasMove) << l.text;
        EXPECT_NE(l.text.find(std::string("\"hint\":") + c.hint + ","), std::string::npos) << l.text;
        EXPECT_STREQ(d["next"].GetString(), c.next);
        EXPECT_EQ(d["level"].GetInt(), 1);
        // Row 0 is the bottom row, written first; the colours as the board holds them.
        EXPECT_EQ(d["types"][0][2].GetInt(), 2) << l.text;
        if (c.rows != STUCK_BOARD) {
            EXPECT_EQ(d["types"][3][6].GetInt(), 4) << l.text;
        }
        EXPECT_EQ(d["bonnus"][0][2].GetInt(), 0);
        // The trace's own search leaves the game's hint alone.
        if (c.targetReached) {
            EXPECT_EQ(play->state().hintPos, hintBefore);
        }
    }
}

// A swap says who made it: the mouse (a tap, a drag), the keys through the
// board's cursor, or the bot's finger. The same cells either way.
TEST_F(TraceTest, EachSwapSaysWhoMadeIt) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* by;
    };
    const Case cases[] = {
        {"two taps",
         [this] {
             tap({3, 4}), tap({3, 5});
         },
         "touch"},
        {"a drag",
         [this] {
             touchBegan(test::cellPoint({3, 4}));
             touchMoved(test::cellPoint({3, 5}));
             touchEnded(test::cellPoint({3, 5}));
         },
         "touch"},
        {"the keys",
         [this] {
             eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
             // The first key brings the cursor (3, 3); right, pick, right again swaps.
             for (int key :
                  {eng::KEY_RIGHT_ARROW, eng::KEY_RIGHT_ARROW, eng::KEY_SPACE, eng::KEY_RIGHT_ARROW}) {
                 events.post(eng::EventDispatcher::Kind::KeyDown, key);
                 events.post(eng::EventDispatcher::Kind::KeyUp, key);
                 step(2);
             }
         },
         "key"},
        {"the bot",
         [this] {
             bot = Autoplay::create(test::quickBot());
             bot->start();
         },
         "bot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        if (keys) keys->stop();
        keys.reset(KeyControls::create());
        keys->start();
        startWith(oneMove());
        ASSERT_TRUE(settle());
        c.make();
        Line move;
        ASSERT_TRUE(waitFor("move", move, nullptr, 200));
        EXPECT_STREQ(move.doc["by"].GetString(), c.by) << move.text;
        EXPECT_EQ(move.doc["game"].GetInt(), 1);
        const auto cell = [&](const char* key) {
            return Vec2I(move.doc[key][0].GetInt(), move.doc[key][1].GetInt());
        };
        EXPECT_EQ(cell("from"), Vec2I(3, 4)) << move.text;
        EXPECT_EQ(cell("to"), Vec2I(3, 5)) << move.text;
        // It was written on the frame that took it: the two gems are on their way.
        EXPECT_EQ(play->cellAt({3, 4}).getState(), Swapping);
        // Then the board clears the line and comes to rest again.
        Line rest;
        ASSERT_TRUE(waitFor("rest", rest));
        EXPECT_GT(rest.doc["score"].GetInt(), 0);
    }
}

// From the launch, as a player goes: the menu, a new game, its settings
// panel and "Menu", the mode's panel with "Resume", and the same game again,
// with the same number and the same board; then "Restart" after game over
// begins the next one.
TEST_F(TraceTest, TheFrontAndTheGamesFollowThePlayerThroughTheMenu) {
    app->startApp();
    ASSERT_TRUE(waitForFront("menu"));
    tapAt(points::CLASSIC_BUTTON);
    Line game;
    ASSERT_TRUE(waitFor("game", game));
    EXPECT_STREQ(game.doc["start"].GetString(), "new");
    EXPECT_EQ(game.doc["game"].GetInt(), 1);
    EXPECT_EQ(game.doc["level"].GetInt(), 1);
    EXPECT_EQ(game.doc["score"].GetInt(), 0);
    // The play screen is in front as its opening begins; the board takes a
    // move once its first rest is judged.
    ASSERT_TRUE(waitForFront("play"));
    Line rest;
    ASSERT_TRUE(waitFor("rest", rest));
    play = dynamic_cast<NewPlay*>(app->getCurrentScreen());
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->isAtRest());

    // The desktop's pause covers everything until the game goes on.
    ASSERT_TRUE(PauseCover::pauseGame("the test"));
    ASSERT_TRUE(waitForFront("paused"));
    PauseCover::current()->resume("the test");
    ASSERT_TRUE(waitForFront("play"));

    tapAt(points::SETTINGS_HANDLE);
    ASSERT_TRUE(waitForFront("settings"));
    tapAt(points::SETTINGS_MENU);
    ASSERT_TRUE(waitForFront("menu"));
    tapAt(points::CLASSIC_BUTTON);
    ASSERT_TRUE(waitForFront("menu panel"));
    tapAt(points::RESUME_BUTTON);
    Line resumed;
    ASSERT_TRUE(waitFor("game", resumed));
    EXPECT_STREQ(resumed.doc["start"].GetString(), "resume");
    EXPECT_EQ(resumed.doc["game"].GetInt(), 1) << "a game taken up keeps its number";
    Line again;
    ASSERT_TRUE(waitFor("rest", again));
    EXPECT_TRUE(again.doc["types"] == rest.doc["types"]) << rest.text << "\n" << again.text;
    EXPECT_TRUE(again.doc["bonnus"] == rest.doc["bonnus"]);
    EXPECT_EQ(again.doc["game"].GetInt(), 1);

    // A board without a move, the offer closed: the next board without one
    // ends the game, and "Restart" on its dialog begins game 2.
    play = dynamic_cast<NewPlay*>(app->getCurrentScreen());
    ASSERT_TRUE(play);
    test::edit(*play).plusPlayUsed = true;
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    ASSERT_TRUE(waitForFront("dialog"));
    tapAt(points::OVER_RESTART);
    Line next;
    ASSERT_TRUE(waitFor("game", next));
    EXPECT_STREQ(next.doc["start"].GetString(), "restart");
    EXPECT_EQ(next.doc["game"].GetInt(), 2);
    EXPECT_EQ(next.doc["score"].GetInt(), 0);
    ASSERT_TRUE(waitFor("rest", rest));
    EXPECT_EQ(rest.doc["game"].GetInt(), 2);
}

}  // namespace
