// The built game run by its bot from the command line: seeded headless games
// to the end, their one-line JSON summary on stdout and in the report file,
// the same summary again from the same seed, the frame cap, and the mode
// start without the bot. ZAFIREL_LONG=1 plays many more games of both modes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/Headless.h"

namespace {

bool longRun() {
    const char* v = std::getenv("ZAFIREL_LONG");
    return v && std::string(v) == "1";
}

struct GameRun {
    int status = -1;
    std::string out;  // stdout only: the summary
    std::string log;  // stderr
    std::string report;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game in a data folder of its own, so that a test never touches the
// player's settings.
GameRun runGame(const std::string& args) {
    const std::string dir = test::makeTempDir();
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(ZAFIREL_BIN) +
                            "' --data-dir '" + dir + "data/' --report '" + dir + "report.json' " + args +
                            " 2>'" + dir + "stderr.log'";
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (p) {
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
        const int raw = pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    run.log = readFile(dir + "stderr.log");
    run.report = readFile(dir + "report.json");
    test::removeTree(dir);
    return run;
}

// The summary as a document; fails the test unless stdout is exactly one
// JSON object on one line.
void parseSummary(const GameRun& run, rapidjson::Document& doc) {
    ASSERT_FALSE(run.out.empty()) << run.log;
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    ASSERT_TRUE(doc.IsObject()) << run.out;
}

int intField(const rapidjson::Document& doc, const char* name) {
    const auto it = doc.FindMember(name);
    EXPECT_TRUE(it != doc.MemberEnd() && it->value.IsInt64()) << name;
    return it != doc.MemberEnd() && it->value.IsInt64() ? static_cast<int>(it->value.GetInt64()) : -1;
}

// Both lists have one entry per finished game: levels from 1, scores from 0.
void expectGames(const rapidjson::Document& doc, int games) {
    EXPECT_EQ(intField(doc, "games"), games);
    for (const char* list : {"levels", "scores"}) {
        const auto it = doc.FindMember(list);
        ASSERT_TRUE(it != doc.MemberEnd() && it->value.IsArray()) << list;
        ASSERT_EQ(static_cast<int>(it->value.Size()), games) << list;
        for (const auto& v : it->value.GetArray()) {
            ASSERT_TRUE(v.IsInt()) << list;
            EXPECT_GE(v.GetInt(), list[0] == 'l' ? 1 : 0) << list;
        }
    }
}

// What a run with the same seed must repeat: everything but the wall time.
std::string withoutWallTime(std::string summary) {
    const size_t at = summary.find("\"wallSeconds\"");
    return at == std::string::npos ? summary : summary.substr(0, at);
}

TEST(AutoplayProcess, PlaysSeededGamesToTheEndAndSummarisesThem) {
    const std::string args = "--headless --autoplay --seed 7 --games 2 --mode timing";
    const GameRun run = runGame(args);
    ASSERT_EQ(run.status, 0) << run.log;
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(parseSummary(run, doc));
    expectGames(doc, 2);
    EXPECT_STREQ(doc["mode"].GetString(), "timing");
    EXPECT_TRUE(doc["finished"].GetBool());
    EXPECT_FALSE(doc["stalled"].GetBool());
    EXPECT_GT(intField(doc, "frames"), 0);
    EXPECT_GT(intField(doc, "moves"), 0);
    EXPECT_EQ(intField(doc, "failedMoves"), 0);
    // The timed mode's clock runs out in every game: each one makes the offer.
    EXPECT_EQ(intField(doc, "offers"), 2);
    int best = 0;
    for (const auto& v : doc["scores"].GetArray()) best = std::max(best, v.GetInt());
    EXPECT_EQ(intField(doc, "bestScore"), best);
    EXPECT_TRUE(doc["wallSeconds"].IsNumber());
    EXPECT_EQ(run.report, run.out);
}

TEST(AutoplayProcess, TheSameSeedPlaysTheSameGames) {
    // Short classic games: the seed and the fixed step make it the same run.
    const std::string args = "--headless --autoplay --seed 3 --games 2";
    const GameRun first = runGame(args);
    const GameRun second = runGame(args);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_NE(first.out.find("\"games\":2,"), std::string::npos) << first.out;
    EXPECT_EQ(withoutWallTime(second.out), withoutWallTime(first.out));
}

TEST(AutoplayProcess, FrameCapEndsTheRunEarlyWithASummary) {
    const GameRun run = runGame("--headless --autoplay --seed 3 --games 50 --frames 3000");
    ASSERT_EQ(run.status, 0) << run.log;
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(parseSummary(run, doc));
    EXPECT_EQ(intField(doc, "frames"), 3000);
    EXPECT_FALSE(doc["finished"].GetBool());
    EXPECT_LT(intField(doc, "games"), 50);
    EXPECT_STREQ(doc["mode"].GetString(), "classic");
}

TEST(AutoplayProcess, ModeAloneStartsThatGameAndPrintsNoSummary) {
    const GameRun run = runGame("--headless --mode timing --frames 60");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("screen: MenuScreen -> NewPlay"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("pressing TIMING"), std::string::npos) << run.log;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(run.report.empty()) << run.report;
}

TEST(AutoplayProcess, ManySeedsOfBothModesNeverStall) {
    if (!longRun()) GTEST_SKIP() << "set ZAFIREL_LONG=1 for the long runs";
    for (const char* mode : {"classic", "timing"}) {
        for (int seed = 100; seed < 110; ++seed) {
            const std::string args = "--headless --autoplay --games 5 --mode " + std::string(mode) +
                                     " --seed " + std::to_string(seed);
            const GameRun run = runGame(args);
            ASSERT_EQ(run.status, 0) << args << "\n" << run.log;
            rapidjson::Document doc;
            ASSERT_NO_FATAL_FAILURE(parseSummary(run, doc));
            expectGames(doc, 5);
            EXPECT_EQ(intField(doc, "failedMoves"), 0) << args;
        }
    }
}

}  // namespace
