// The built game's command line as a hostile tester types it, and the run's
// end by a signal: an option's value is never the next option, a number is
// digits and nothing else, an address is http(s) with a port that is one, a
// report goes to a file that can be (all refused with one line and status
// 2); SIGTERM, SIGINT and SIGHUP (the terminal closed) end a run cleanly with
// the settings saved, and a bot run cut short says so with status 3 after
// printing its summary; a signal during a game keeps the game for resuming;
// a log nobody reads any more does not end the game; without a display the
// game says so and ends with status 4, never running where nobody sees it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/Headless.h"

namespace {

struct GameRun {
    int status = -1;  // the exit status, or -1 when killed by a signal
    std::string out;  // stdout
    std::string err;  // stderr
    bool sawStart = false;
};

// Runs the game with `args` in a data folder of its own. When `signal` is
// set, it is sent once `startLine` has shown on stderr (the game is running).
GameRun runGame(const std::vector<std::string>& args, const std::string& dataDir, int signal = 0,
                const std::string& startLine = "", const test::GameProcess::Env& env = {}) {
    std::vector<std::string> argv{"--data-dir", dataDir};
    argv.insert(argv.end(), args.begin(), args.end());
    GameRun run;
    test::GameProcess game;
    if (!game.start(argv, env)) return run;
    if (signal != 0) {
        run.sawStart = game.waitFor(startLine);
        if (run.sawStart) game.signal(signal);
    }
    run.status = game.wait();
    run.out = game.out;
    run.err = game.err;
    return run;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir = test::makeTempDir(); }
    void TearDown() override { test::removeTree(dataDir); }
    std::string dataDir;
};

TEST_F(CommandLineTest, AnOptionIsNeverTakenForTheValueBeforeIt) {
    const char* withValues[] = {"--data-dir",         "--resources", "--seed", "--frames", "--screenshot",
                                "--screenshot-frame", "--report",    "--mode", "--games",  "--ads",
                                "--promo-url",        "--switch-url"};
    for (const char* option : withValues) {
        for (const char* next : {"--headless", "--frames", "-h"}) {
            SCOPED_TRACE(std::string(option) + " " + next);
            const GameRun run = runGame({option, next, "--frames", "1"}, dataDir);
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find(std::string("zafirel: ") + option + " needs a value, not the option '" +
                                   next + "'"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("usage: zafirel"), std::string::npos);
        }
    }
    // The form that says it outright may start with a dash.
    const GameRun spelled = runGame({"--headless", "--frames", "1", "--report=-summary.json"}, dataDir);
    EXPECT_EQ(spelled.status, 0) << spelled.err;
}

TEST_F(CommandLineTest, NumbersAreDigitsAndNothingElse) {
    struct Case {
        const char* option;
        const char* value;
    };
    const Case cases[] = {
        {"--frames", " 5"},
        {"--frames", "5 "},
        {"--frames", "+5"},
        {"--frames", "5x"},
        {"--frames", "0x10"},
        {"--seed", " 7"},
        {"--seed", "\t7"},
        {"--seed", "7.0"},
        {"--games", "1e3"},
        {"--screenshot-frame", "\n3"},
        {"--frames", "99999999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        const GameRun run = runGame({"--headless", std::string(c.option) + "=" + c.value}, dataDir);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(std::string("zafirel: ") + c.option + " wants a whole number"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CommandLineTest, FifosAndDevicesInTheDataFolderNeitherBlockNorStopTheGame) {
    // The settings, the device id and the local leaderboard, each a FIFO or
    // /dev/zero: the game starts, plays its frames and ends as asked.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFOs" : "/dev/zero");
        test::removeTree(dataDir);
        ASSERT_EQ(::mkdir(dataDir.c_str(), 0755), 0);
        for (const char* name : {"UserDefault.json", "device-id", "leaderboard.json"}) {
            const std::string p = dataDir + name;
            ASSERT_EQ(fifo ? ::mkfifo(p.c_str(), 0644) : ::symlink("/dev/zero", p.c_str()), 0) << name;
        }
        const GameRun run = runGame({"--headless", "--frames", "120", "--seed", "3"}, dataDir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("-> MenuScreen"), std::string::npos) << run.err;
        EXPECT_NE(test::readText(dataDir + "UserDefault.json").find("countMyshowads"), std::string::npos);
    }
}

TEST_F(CommandLineTest, ASignalEndsARunCleanlyWithTheSettingsSaved) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const GameRun run = runGame({"--headless", "--seed", "3"}, dataDir, signal, "-> MenuScreen");
        ASSERT_TRUE(run.sawStart) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string saved = test::readText(dataDir + "UserDefault.json");
        EXPECT_NE(saved.find("\"countMyshowads\""), std::string::npos) << saved;
    }
}

TEST_F(CommandLineTest, ASignalDuringAGameKeepsTheGameForResuming) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        test::removeTree(dataDir);
        const GameRun run = runGame({"--headless", "--seed", "3", "--mode", "classic"}, dataDir, signal,
                                    "screen: MenuScreen -> NewPlay");
        ASSERT_TRUE(run.sawStart) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("close: the game is saved for resuming"), std::string::npos) << run.err;
        const std::string saved = test::readText(dataDir + "UserDefault.json");
        EXPECT_NE(saved.find("\"isresumebasicdia\": true"), std::string::npos) << saved;
        struct stat st {};
        ASSERT_EQ(::stat((dataDir + "databasicgame.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 128);
    }
    // A run that only ran out of frames was not closed: nothing is kept.
    const std::string other = test::makeTempDir();
    const GameRun capped =
        runGame({"--headless", "--seed", "3", "--mode", "classic", "--frames", "120"}, other);
    EXPECT_EQ(capped.status, 0) << capped.err;
    EXPECT_EQ(test::readText(other + "UserDefault.json").find("\"isresumebasicdia\": true"),
              std::string::npos);
    test::removeTree(other);
}

TEST_F(CommandLineTest, ABotRunCutShortSaysSoAfterItsSummary) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const GameRun run = runGame({"--headless", "--autoplay", "--games", "100000", "--seed", "5"}, dataDir,
                                    signal, "screen: MenuScreen -> NewPlay");
        ASSERT_TRUE(run.sawStart) << run.err;
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.out.find("\"finished\":false"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("the run was cut short"), std::string::npos);
    }
    // A frame cap is no interruption: the run ends as it was asked to.
    const GameRun capped =
        runGame({"--headless", "--autoplay", "--games", "100000", "--frames", "300"}, dataDir);
    EXPECT_EQ(capped.status, 0) << capped.err;
}

TEST_F(CommandLineTest, AReaderOfTheLogThatGoesAwayDoesNotEndTheGame) {
    // Both pipes close while the bot's first game is on; every line it logs
    // after that (each game's end, the summary on stdout) meets a pipe
    // nobody reads. It plays its games to the end all the same, and its
    // report (a file) says so.
    const std::string report = dataDir + "report.json";
    test::GameProcess game;
    ASSERT_TRUE(game.start({"--data-dir", dataDir, "--headless", "--autoplay", "--games", "5", "--seed", "5",
                            "--report", report}));
    ASSERT_TRUE(game.waitFor("screen: MenuScreen -> NewPlay")) << game.err;
    game.closeOutput();
    EXPECT_EQ(game.wait(), 0) << "the run was ended by signal " << game.termSignal;
    const std::string summary = test::readText(report);
    EXPECT_NE(summary.find("\"games_finished\":5"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"finished\":true"), std::string::npos) << summary;
}

TEST_F(CommandLineTest, WithoutADisplayTheGameSaysSoAndNeverRunsUnseen) {
    // A display number nothing listens on.
    int free = 250;
    while (::access(("/tmp/.X11-unix/X" + std::to_string(free)).c_str(), F_OK) == 0) ++free;
    const std::string dead = ":" + std::to_string(free);
    struct Case {
        const char* name;
        std::optional<std::string> display;
        std::string said;
    };
    const Case cases[] = {
        {"DISPLAY unset", std::nullopt, "(DISPLAY is not set)"},
        {"DISPLAY empty", std::string(), "(DISPLAY is empty)"},
        {"DISPLAY garbage", std::string("no such display!"),
         "(DISPLAY 'no such display!' cannot be reached)"},
        {"a dead server", dead, "(DISPLAY '" + dead + "' cannot be reached)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::GameProcess::Env env = {
            {"DISPLAY", c.display}, {"SDL_VIDEODRIVER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        const GameRun run = runGame({"--frames", "120", "--seed", "3"}, dataDir, 0, "", env);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_NE(run.err.find("error: Application: no display could be opened " + c.said), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("Renderer:"), std::string::npos) << "no window was made anywhere";
        EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << "one line, no driver's noise";
        EXPECT_EQ(run.err.find("MyApp: launch"), std::string::npos);
    }
    // Headless needs none; a driver asked for by name is taken as asked.
    const test::GameProcess::Env noDisplay = {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    EXPECT_EQ(runGame({"--headless", "--frames", "30"}, dataDir, 0, "", noDisplay).status, 0);
    const GameRun offscreen =
        runGame({"--frames", "30"}, dataDir, 0, "",
                {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::string("offscreen")}});
    EXPECT_EQ(offscreen.status, 0) << offscreen.err;
}

TEST_F(CommandLineTest, EachWayARunEndsHasAStatusOfItsOwn) {
    // The statuses this suite and the others see, each from its one cause:
    // 0 done, 1 stalled (AutoplayProcess), 2 usage, 3 cut short, 4 no display,
    // 5 the display lost (DisplayLost), 6 already running (DataFolder), 7 a
    // report not written; here the report's ways to fail.
    struct Case {
        const char* name;
        std::string report;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"a folder", dataDir, 2, "zafirel: --report: "},
        {"a missing folder", dataDir + "no/such/folder/report.json", 2,
         "zafirel: --report: no such folder: "},
        {"a full device", "/dev/full", 7,
         "--report: /dev/full could not be written: No space left on device"},
        {"a file", dataDir + "report.json", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun run = runGame(
            {"--headless", "--autoplay", "--frames", "300", "--seed", "4", "--report", c.report}, dataDir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(test::readText(c.report), run.out);
        }
    }
}

TEST_F(CommandLineTest, ServiceAddressesAreHttpWithAPortThatIsOne) {
    struct Case {
        const char* url;
        bool taken;
    };
    // Each text's verdict is PromoUrlsTest's; here the ones a tester typed.
    const Case cases[] = {
        {"http://127.0.0.1:7982", true}, {"http://[::1]:8080/x", true}, {"http://127.0.0.1:99999", false},
        {"http://127.0.0.1:-1", false},  {"http://[::1", false},
    };
    for (const Case& c : cases) {
        for (const char* option : {"--promo-url", "--switch-url"}) {
            SCOPED_TRACE(std::string(option) + " " + c.url);
            const GameRun run =
                runGame({"--headless", "--frames", "1", std::string(option) + "=" + c.url}, dataDir);
            EXPECT_EQ(run.status, c.taken ? 0 : 2) << run.err;
            if (!c.taken) {
                EXPECT_NE(run.err.find(std::string("zafirel: ") + option + " wants an http:// or https://"),
                          std::string::npos)
                    << run.err;
            }
        }
    }
}

}  // namespace
