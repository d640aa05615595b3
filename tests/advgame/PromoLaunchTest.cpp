// The built game's launches against a loopback promotion service: the first
// launch of a fresh data folder shows the cross-promotion, the next one asks
// for a network ad; without the service the game starts as usual; the
// service's address comes from --promo-url or the environment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Headless.h"
#include "tests/support/PngBytes.h"
#include "tests/util/ContentServer.h"

namespace {

// Launches the built executable through the shell and judges it from outside, by its exit status,
// its printed text, the requests the loopback server counted and the pictures left on disk. SetUp
// serves an offer whose JSON points at a picture on the same server, and run() starts the game on
// the test's own data folder. Calls of run() within one test share that folder, so the order of
// launches matters: a later one finds what an earlier one saved.
const char* const OFFER_PATH = "/MiniGame/service/getadfull";
const char* const PICTURE_PATH = "/adfull.png";

struct GameRun {
    // Stays -1 when the shell could not be started; a child that did not exit normally gives -1
    // too, so no such run passes for a clean 0.
    int status = -1;
    std::string output;  // stdout and stderr together
    bool has(const std::string& part) const { return output.find(part) != std::string::npos; }
};

class PromoLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = test::makeTempDir();
        server_.serve(PICTURE_PATH, test::pngBytes(64, 96), 200, "image/png");
        server_.serve(OFFER_PATH,
                      R"({"linkmarket":"https://store/x","linkimage":")" + server_.url(PICTURE_PATH) +
                          R"(","isforce":0})",
                      200, "application/json");
    }
    void TearDown() override { test::removeTree(dataDir_); }

    // One headless launch of the game on this test's data folder.
    GameRun run(const std::string& args, const std::string& env = "") {
        // The assignments stand before the program's name, so the shell sets them for this child
        // alone. args goes in unquoted and is split into words by the shell, and 2>&1 joins the
        // error stream to the pipe that is read below.
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " '" +
                                std::string(ZAFIREL_EXE) + "' --headless --frames 90 --data-dir '" +
                                dataDir_ + "' " + args + " 2>&1";
        GameRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        // Read to the end of the stream before pclose: a child with more to say than the pipe
        // holds would otherwise block, or be cut off while writing.
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        const int raw = pclose(p);
        // pclose returns a wait status, not the exit code. A child ended by a signal has no exit
        // code and is reported as -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return r;
    }
    size_t cachedPictures() const {
        // Joined without a separator, so dataDir_ has to end in one; a folder that is not there
        // counts as no pictures.
        const std::filesystem::path folder = dataDir_ + "imgadv";
        if (!std::filesystem::is_directory(folder)) return 0;
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
        return n;
    }

    test::ContentServer server_;
    std::string dataDir_;
};

TEST_F(PromoLaunchTest, TheFirstLaunchShowsTheOfferAndTheNextAsksForAnAd) {
    const std::string service = "--promo-url " + server_.url("") + " --switch-url " + server_.url("");
    const GameRun first = run(service);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(first.has("AdvGameHelper: promotion shown")) << first.output;
    EXPECT_FALSE(first.has("full-screen ad from network")) << first.output;
    EXPECT_EQ(server_.hits(OFFER_PATH), 1);
    EXPECT_EQ(server_.hits(PICTURE_PATH), 1);
    EXPECT_EQ(cachedPictures(), 1u);

    // Same data folder as before, which is what makes this launch number 2.
    const GameRun second = run(service);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(second.has("MyApp: launch 2")) << second.output;
    EXPECT_FALSE(second.has("promotion shown")) << second.output;
    EXPECT_TRUE(second.has("full-screen ad from network")) << "a network's ad instead:\n" << second.output;
    // The server's count runs over both launches, so a total still at 1 means the second sent no
    // offer request.
    EXPECT_EQ(server_.hits(OFFER_PATH), 1) << "launches 2 to 5 do not ask the service";
}

TEST_F(PromoLaunchTest, WithoutTheServiceTheGameStartsAsUsual) {
    test::RefusingPort nobody;
    const GameRun r = run("--promo-url " + nobody.url(""));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("AdvGameHelper: no promotion to be had")) << r.output;
    EXPECT_TRUE(r.has("full-screen ad from network")) << "a network's ad instead:\n" << r.output;
    EXPECT_TRUE(r.has("screen: SplashScreen -> MenuScreen")) << r.output;
    EXPECT_FALSE(r.has("promotion shown")) << r.output;
}

TEST_F(PromoLaunchTest, TheEnvironmentNamesTheServiceWhenTheCommandLineDoesNot) {
    // The address is handed over with a trailing slash, yet the request must still arrive at
    // exactly OFFER_PATH. The inner quotes are for the shell.
    const GameRun r = run("", "ZAFIREL_PROMO_URL='" + server_.url("/") + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(server_.hits(OFFER_PATH), 1) << r.output;
    EXPECT_TRUE(r.has("promotion service " + server_.url(""))) << r.output;
}

TEST_F(PromoLaunchTest, AnAddressThatIsNoWebServiceIsRefused) {
    // One address fails on its scheme, the other on its query. Both use the --name=value form, and
    // the game must stop with status 2 and its usage text.
    for (const char* bad : {"--promo-url=file:///etc/passwd", "--switch-url=http://h/?x=1"}) {
        const GameRun r = run(bad);
        EXPECT_EQ(r.status, 2) << bad << "\n" << r.output;
        EXPECT_TRUE(r.has("wants an http:// or https:// address")) << r.output;
        EXPECT_TRUE(r.has("usage: zafirel")) << r.output;
    }
}

}  // namespace
