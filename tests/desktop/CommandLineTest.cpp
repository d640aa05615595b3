// The built game's command line as a hostile tester types it, and the run's
// end by a signal: an option's value is never the next option, a number is
// digits and nothing else (both refused with one line and status 2); SIGTERM
// and SIGINT end a run cleanly with the settings saved, and a bot run cut
// short says so with status 3 after printing its summary; a signal during a
// game keeps the game for resuming.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Headless.h"

extern char** environ;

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
                const std::string& startLine = "") {
    std::vector<std::string> argv{ZAFIREL_EXE, "--data-dir", dataDir};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    GameRun run;
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, ZAFIREL_EXE, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) return run;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool signalled = signal == 0;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 200) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
        }
        if (!signalled && run.err.find(startLine) != std::string::npos) {
            run.sawStart = true;
            ::kill(pid, signal);
            signalled = true;
        }
    }
    if (open > 0) ::kill(pid, SIGKILL);  // hung: the test fails on the status
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const GameRun run = runGame({"--headless", "--seed", "3"}, dataDir, signal, "-> MenuScreen");
        ASSERT_TRUE(run.sawStart) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string saved = test::readText(dataDir + "UserDefault.json");
        EXPECT_NE(saved.find("\"countMyshowads\""), std::string::npos) << saved;
    }
}

TEST_F(CommandLineTest, ASignalDuringAGameKeepsTheGameForResuming) {
    const GameRun run = runGame({"--headless", "--seed", "3", "--mode", "classic"}, dataDir, SIGTERM,
                                "screen: MenuScreen -> NewPlay");
    ASSERT_TRUE(run.sawStart) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("close: the game is saved for resuming"), std::string::npos) << run.err;
    const std::string saved = test::readText(dataDir + "UserDefault.json");
    EXPECT_NE(saved.find("\"isresumebasicdia\": true"), std::string::npos) << saved;
    struct stat st {};
    ASSERT_EQ(::stat((dataDir + "databasicgame.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 128);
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
    for (int signal : {SIGTERM, SIGINT}) {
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

}  // namespace
