// The built game as a process: a short headless run reaches the menu and
// ends cleanly; a bad command line is refused with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/Headless.h"

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

GameRun runCommand(const std::string& cmd) {
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int raw = pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

const std::string GAME = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(ZAFIREL_EXE) + "'";

GameRun runGame(const std::string& args) {
    const std::string dataDir = test::makeTempDir();
    // A folder of its own, so that a test never touches the player's settings.
    GameRun run = runCommand(GAME + " --data-dir '" + dataDir + "' " + args + " 2>&1");
    test::removeTree(dataDir);
    return run;
}

struct ProcessCase {
    const char* name;
    const char* args;
    int status;
    const char* expected;  // a part of the output
};
void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

class ProcessTest : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProcessTest, ExitsWithTheRightStatus) {
    const ProcessCase& c = GetParam();
    const GameRun run = runGame(c.args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    if (c.status == 2) {
        EXPECT_NE(run.output.find("usage: zafirel"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProcessTest,
    ::testing::Values(ProcessCase{"HeadlessReachesTheMenu", "--headless --frames 100 --seed 7", 0,
                                  "screen: SplashScreen -> MenuScreen"},
                      ProcessCase{"UnknownOption", "--frobnicate", 2, "unknown option '--frobnicate'"},
                      ProcessCase{"BadFrameCount", "--headless --frames ten", 2, "--frames"},
                      ProcessCase{"MissingValue", "--headless --seed", 2, "--seed needs a value"},
                      ProcessCase{"Version", "--version", 0, "zafirel "}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Without --data-dir the settings live in the game's own folder under the
// user's data home, named by the program (the engine has no name of its own).
TEST(ProcessDataHomeTest, TheWritableFolderIsNamedAfterTheGame) {
    const std::string home = test::makeTempDir();
    const GameRun run =
        runCommand("XDG_DATA_HOME='" + home + "' " + GAME + " --headless --frames 30 --seed 7 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("data " + home + "zafirel/"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(home + "zafirel")) << run.output;
    test::removeTree(home);
}

}  // namespace
