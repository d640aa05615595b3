// The built game on an X server of the test's own: when the server dies
// under the window (killed, the session gone), the game in progress is kept
// as a closed window keeps it and the run ends with status 5, not Xlib's
// exit(1) that keeps nothing; and a second launch in a window on a data
// folder that another run holds says so in a message box as well as in its
// one line, then ends with status 6.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/GameProcess.h"
#include "tests/support/Headless.h"
#include "tests/support/OwnDesktop.h"

namespace {

class OwnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(desk.start(false, "", why)) << why << " (tools/deps.sh installs Xvfb)";
        data = test::makeTempDir();
    }
    void TearDown() override { test::removeTree(data); }
    test::GameProcess::Env onDisplay() const {
        return {{"DISPLAY", std::string(std::getenv("DISPLAY"))}, {"SDL_VIDEODRIVER", std::string("x11")}};
    }
    test::OwnDesktop desk;
    std::string data;
};

TEST_F(OwnDisplay, AGameIsKeptWhenTheXServerDiesUnderTheWindow) {
    test::GameProcess game;
    ASSERT_TRUE(game.start({"--data-dir", data, "--seed", "3", "--mode", "classic"}, onDisplay()));
    ASSERT_TRUE(game.waitFor("screen: MenuScreen -> NewPlay")) << game.err;
    desk.killServer();
    EXPECT_EQ(game.wait(), 5) << game.err;
    EXPECT_NE(game.err.find("the display went away; the game is kept"), std::string::npos) << game.err;
    EXPECT_NE(game.err.find("close: the game is saved for resuming"), std::string::npos) << game.err;
    EXPECT_EQ(game.err.find("XIO:"), std::string::npos) << "Xlib's own end, which keeps nothing";
    const std::string saved = test::readText(data + "UserDefault.json");
    EXPECT_NE(saved.find("\"isresumebasicdia\": true"), std::string::npos) << saved;
    struct stat st {};
    ASSERT_EQ(::stat((data + "databasicgame.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 128);
}

TEST_F(OwnDisplay, ASecondLaunchInAWindowSaysSoInAMessageBox) {
    test::GameProcess first;
    ASSERT_TRUE(first.start({"--data-dir", data, "--headless"}));
    ASSERT_TRUE(first.waitFor("-> MenuScreen")) << first.err;

    test::GameProcess second;
    ASSERT_TRUE(second.start({"--data-dir", data}, onDisplay()));
    ASSERT_TRUE(second.waitFor("zafirel: the game is already running on " + data)) << second.err;
    // The box waits for the player: looked for on the server until it shows.
    Window box = 0;
    for (int looks = 0; looks < 100 && !box; ++looks) {
        box = desk.findWindow("Zafirel");
        if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(box, 0u) << "no message box on the display\n" << second.err;
    EXPECT_EQ(::kill(second.pid, 0), 0) << "it waits for the box to be closed";
    ASSERT_TRUE(desk.pressReturn(box));
    EXPECT_EQ(second.wait(10.0), 6) << second.err;
    EXPECT_EQ(second.err.find("MyApp: launch"), std::string::npos) << second.err;

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.err;
}

}  // namespace
