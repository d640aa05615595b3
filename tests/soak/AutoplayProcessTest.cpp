// The built game run by its bot from the command line: seeded headless games
// to the end, their one-line JSON report on stdout and in the report file,
// the same report and trace again from the same seed, the frame cap, the
// frame step, and the mode start without the bot (a player's game, which the
// trace follows too). The trace is read the way an outsider would, with the rules written out afresh here: no
// line left on a board at rest, the move search's answer and hint, what follows a board without a move, and
// every swap the bot started a real move. ZAFIREL_LONG=1 plays many more games of both modes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/Headless.h"
#include "tests/support/TracedGame.h"

namespace {

bool longRun() {
    const char* v = std::getenv("ZAFIREL_LONG");
    return v && std::string(v) == "1";
}

struct GameRun {
    int status = -1;
    std::string out;  // stdout only: the report
    std::string log;  // stderr
    std::string report;
    std::string trace;
};

// Runs the game in a data folder of its own, so that a test never touches the
// player's settings, with its report and trace written beside it.
GameRun runGame(const std::string& args) {
    const std::string dir = test::makeTempDir();
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(ZAFIREL_BIN) +
                            "' --data-dir '" + dir + "data/' --report '" + dir + "report.json' --trace '" +
                            dir + "trace.jsonl' " + args + " 2>'" + dir + "stderr.log'";
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (p) {
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
        const int raw = pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    run.log = test::readText(dir + "stderr.log");
    run.report = test::readText(dir + "report.json");
    run.trace = test::readText(dir + "trace.jsonl");
    test::removeTree(dir);
    return run;
}

// The report as a document; fails the test unless stdout is exactly one
// JSON object on one line.
void parseReport(const GameRun& run, rapidjson::Document& doc) {
    ASSERT_FALSE(run.out.empty()) << run.log;
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    ASSERT_TRUE(doc.IsObject()) << run.out;
}

long long intField(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    EXPECT_TRUE(it != v.MemberEnd() && it->value.IsInt64()) << name;
    return it != v.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : -1;
}

double numberField(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    EXPECT_TRUE(it != v.MemberEnd() && it->value.IsNumber()) << name;
    return it != v.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : -1.0;
}

const char* const SPECIALS[] = {"bomb", "lazer", "samecolor"};

// The report's shape, and its totals as the sums of its games: every game
// has its members, game time is frames x the step, and the finished games
// are the ones counted as finished.
void expectConsistentReport(const rapidjson::Document& doc) {
    const auto games = doc.FindMember("games");
    ASSERT_TRUE(games != doc.MemberEnd() && games->value.IsArray());
    const double step = numberField(doc, "frame_step");
    long long moves = 0, frames = 0, finished = 0, reshuffles = 0, offers = 0, videos = 0;
    long long made[3] = {}, fired[3] = {};
    const auto& list = games->value.GetArray();
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& g = list[i];
        ASSERT_TRUE(g.IsObject());
        EXPECT_STREQ(g["mode"].GetString(), doc["mode"].GetString());
        EXPECT_GE(intField(g, "level"), 1);
        EXPECT_GE(intField(g, "score"), 0);
        // Only the last game can be under way.
        EXPECT_TRUE(g["finished"].GetBool() || i + 1 == list.Size()) << "game " << i;
        EXPECT_NEAR(numberField(g, "game_s"), static_cast<double>(intField(g, "frames")) * step, 0.001);
        for (int k = 0; k < 3; ++k) {
            made[k] += intField(g["specials_made"], SPECIALS[k]);
            fired[k] += intField(g["specials_fired"], SPECIALS[k]);
        }
        moves += intField(g, "moves");
        frames += intField(g, "frames");
        reshuffles += intField(g, "reshuffles");
        offers += intField(g, "offers");
        videos += intField(g, "videos");
        finished += g["finished"].GetBool() ? 1 : 0;
    }
    EXPECT_EQ(intField(doc, "moves"), moves);
    EXPECT_EQ(intField(doc, "reshuffles"), reshuffles);
    EXPECT_EQ(intField(doc, "offers"), offers);
    EXPECT_EQ(intField(doc, "videos"), videos);
    EXPECT_EQ(intField(doc, "games_finished"), finished);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(intField(doc["specials_made"], SPECIALS[k]), made[k]) << SPECIALS[k];
        EXPECT_EQ(intField(doc["specials_fired"], SPECIALS[k]), fired[k]) << SPECIALS[k];
    }
    // The menu's frames belong to no game.
    EXPECT_LE(frames, intField(doc, "frames"));
    EXPECT_NEAR(numberField(doc, "game_s"), static_cast<double>(intField(doc, "frames")) * step, 0.001);
    EXPECT_TRUE(doc["wall_s"].IsNumber());
}

// What a run with the same seed must repeat: everything but the wall time.
std::string withoutWallTime(const std::string& report) {
    rapidjson::Document doc;
    doc.Parse(report.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return report;
    doc.RemoveMember("wall_s");
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
}

// ---- the trace, read as an outsider would ------------------------------------------

constexpr int N = 8;
constexpr int COLOUR_GEM = 3;  // the colour gem's kind in "bonnus"

struct Board {
    int type[N][N];
    int bonnus[N][N];
};

bool inside(int x, int y) { return x >= 0 && x < N && y >= 0 && y < N; }

// A line of three or more of one colour through (x, y).
bool lineThrough(const int (&t)[N][N], int x, int y) {
    const int c = t[x][y];
    if (c < 0) return false;
    int across = 1, up = 1;
    for (int k = y + 1; k < N && t[x][k] == c; ++k) ++across;
    for (int k = y - 1; k >= 0 && t[x][k] == c; --k) ++across;
    for (int k = x + 1; k < N && t[k][y] == c; ++k) ++up;
    for (int k = x - 1; k >= 0 && t[k][y] == c; --k) ++up;
    return across >= 3 || up >= 3;
}

bool anyLine(const Board& b) {
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (lineThrough(b.type, x, y)) return true;
    return false;
}

// The rules of a swap, written out afresh: neighbours only; a colour gem
// strikes any other gem; otherwise the swap must make a line of three.
bool swapWorks(Board b, int ax, int ay, int bx, int by) {
    if (!inside(ax, ay) || !inside(bx, by) || std::abs(ax - bx) + std::abs(ay - by) != 1) return false;
    const bool colourA = b.bonnus[ax][ay] == COLOUR_GEM, colourB = b.bonnus[bx][by] == COLOUR_GEM;
    if (colourA || colourB) return colourA != colourB;
    std::swap(b.type[ax][ay], b.type[bx][by]);
    return lineThrough(b.type, ax, ay) || lineThrough(b.type, bx, by);
}

bool cellHasMove(const Board& b, int x, int y) {
    static const int STEPS[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& s : STEPS)
        if (swapWorks(b, x, y, x + s[0], y + s[1])) return true;
    return false;
}

bool anyMove(const Board& b) {
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (cellHasMove(b, x, y)) return true;
    return false;
}

bool readGrid(const rapidjson::Value& v, int (&out)[N][N]) {
    if (!v.IsArray() || v.Size() != N) return false;
    for (int x = 0; x < N; ++x) {
        const rapidjson::Value& row = v[x];
        if (!row.IsArray() || row.Size() != N) return false;
        for (int y = 0; y < N; ++y) {
            if (!row[y].IsInt()) return false;
            out[x][y] = row[y].GetInt();
        }
    }
    return true;
}

bool readCell(const rapidjson::Value& v, int& x, int& y) {
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsInt() || !v[1].IsInt()) return false;
    x = v[0].GetInt();
    y = v[1].GetInt();
    return true;
}

// What the trace of a run says, counted per game.
struct TraceTally {
    int games = 0;
    int rests = 0;
    std::map<int, int> moves, reshuffles, offers;
};

// Reads every line and checks the rules on it; `where` names the run.
void checkTrace(const std::string& trace, TraceTally& tally, const std::string& where) {
    std::istringstream lines(trace);
    std::string line;
    long long lastFrame = 0;
    int lastGame = 0;
    bool haveRest = false, offerMade = false;
    Board rest{};
    std::string restNext;
    long long restScore = 0;
    int restLevel = 0, restGame = 0;
    for (int n = 1; std::getline(lines, line); ++n) {
        const std::string at = where + " line " + std::to_string(n) + ": " + line.substr(0, 160);
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_TRUE(!d.HasParseError() && d.IsObject()) << at;
        ASSERT_TRUE(d.HasMember("kind") && d["kind"].IsString()) << at;
        const std::string kind = d["kind"].GetString();
        const long long frame = intField(d, "frame");
        ASSERT_GE(frame, lastFrame) << at;
        lastFrame = frame;
        if (kind == "screen") {
            ASSERT_TRUE(d.HasMember("front") && d["front"].IsString()) << at;
            continue;
        }
        const int game = static_cast<int>(intField(d, "game"));
        ASSERT_GE(game, lastGame) << at;
        ASSERT_GE(game, 1) << at;
        if (game != lastGame) offerMade = false;

        if (kind == "game") {
            // The bot's games follow one another: the first dealt from the
            // menu, each next one begun by "Restart".
            EXPECT_EQ(game, lastGame + 1) << at;
            EXPECT_STREQ(d["start"].GetString(), game == 1 ? "new" : "restart") << at;
            EXPECT_EQ(intField(d, "level"), 1) << at;
            EXPECT_EQ(intField(d, "score"), 0) << at;
            ++tally.games;
            lastGame = game;
            continue;
        }
        ASSERT_EQ(game, lastGame) << at << "\nno game line before it";

        if (kind == "move") {
            int fx = 0, fy = 0, tx = 0, ty = 0;
            ASSERT_TRUE(readCell(d["from"], fx, fy) && readCell(d["to"], tx, ty)) << at;
            EXPECT_STREQ(d["by"].GetString(), "bot") << at;
            // The bot moves only on a board whose rest was judged "play".
            ASSERT_TRUE(haveRest && restGame == game && restNext == "play") << at;
            EXPECT_TRUE(swapWorks(rest, fx, fy, tx, ty)) << at << "\nnot a move on the rest before it";
            ++tally.moves[game];
            continue;
        }
        ASSERT_EQ(kind, "rest") << at;
        ++tally.rests;
        Board b{};
        ASSERT_TRUE(readGrid(d["types"], b.type) && readGrid(d["bonnus"], b.bonnus)) << at;
        for (int x = 0; x < N; ++x) {
            for (int y = 0; y < N; ++y) {
                ASSERT_TRUE(b.type[x][y] >= -1 && b.type[x][y] <= 6) << at;
                ASSERT_TRUE(b.bonnus[x][y] >= 0 && b.bonnus[x][y] <= 3) << at;
                // A colour gem has no colour, and only a colour gem lacks one.
                ASSERT_EQ(b.type[x][y] == -1, b.bonnus[x][y] == COLOUR_GEM) << at << " at " << x << "," << y;
            }
        }
        // At rest nothing is left to clear.
        EXPECT_FALSE(anyLine(b)) << at;

        const bool hasMove = d["has_move"].GetBool();
        EXPECT_EQ(hasMove, anyMove(b)) << at << "\nthe game's move search disagrees with the rules";
        int hx = -1, hy = -1;
        if (hasMove) {
            ASSERT_TRUE(readCell(d["hint"], hx, hy)) << at;
            EXPECT_TRUE(inside(hx, hy) && cellHasMove(b, hx, hy)) << at << "\nthe hint is not a move";
        } else {
            EXPECT_TRUE(d["hint"].IsNull()) << at;
        }

        const std::string mode = d["mode"].GetString();
        const std::string next = d["next"].GetString();
        if (next != "complete") {
            if (hasMove) {
                EXPECT_EQ(next, "play") << at;
            } else if (mode == "classic") {
                // The one offer of a game comes first; the next board without a move ends it.
                EXPECT_EQ(next, offerMade ? "over" : "offer") << at;
            } else {
                EXPECT_EQ(next, "reshuffle") << at;
            }
        }
        if (next == "offer") {
            offerMade = true;
            ++tally.offers[game];
        }
        if (next == "reshuffle") ++tally.reshuffles[game];

        // Within a game the score and the level only grow.
        const long long score = intField(d, "score");
        const int level = static_cast<int>(intField(d, "level"));
        if (haveRest && restGame == game) {
            EXPECT_GE(score, restScore) << at;
            EXPECT_GE(level, restLevel) << at;
        }
        EXPECT_TRUE(d["exp"].IsNumber()) << at;
        haveRest = true;
        rest = b;
        restNext = next;
        restScore = score;
        restLevel = level;
        restGame = game;
    }
}

// The number of finished games in the report's list.
int finishedGames(const rapidjson::Document& doc) {
    int n = 0;
    for (const auto& g : doc["games"].GetArray()) n += g["finished"].GetBool() ? 1 : 0;
    return n;
}

TEST(AutoplayProcess, PlaysSeededGamesToTheEndAndReportsEachOne) {
    const std::string args = "--headless --autoplay --seed 7 --games 2 --mode timing";
    const GameRun run = runGame(args);
    ASSERT_EQ(run.status, 0) << run.log;
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(parseReport(run, doc));
    ASSERT_NO_FATAL_FAILURE(expectConsistentReport(doc));
    EXPECT_EQ(intField(doc, "seed"), 7);
    EXPECT_STREQ(doc["mode"].GetString(), "timing");
    ASSERT_EQ(doc["games"].Size(), 2u);
    EXPECT_EQ(finishedGames(doc), 2);
    EXPECT_TRUE(doc["finished"].GetBool());
    EXPECT_FALSE(doc["stalled"].GetBool());
    EXPECT_GT(intField(doc, "moves"), 0);
    EXPECT_EQ(intField(doc, "failed_moves"), 0);
    // Frames of a 60 Hz window, where the 0.02 s tick runs every other frame.
    EXPECT_NEAR(numberField(doc, "frame_step"), 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(intField(doc, "ticks")),
                static_cast<double>(intField(doc, "frames")) / 2.0, 1.0);
    long long best = 0;
    for (const auto& g : doc["games"].GetArray()) {
        // The timed mode's clock runs out in every game: each one makes the offer.
        EXPECT_EQ(intField(g, "offers"), 1);
        EXPECT_GT(intField(g, "moves"), 0);
        best = std::max(best, intField(g, "score"));
    }
    EXPECT_EQ(intField(doc, "best_score"), best);
    EXPECT_EQ(run.report, run.out);
}

TEST(AutoplayProcess, TheSameSeedPlaysTheSameGames) {
    // Short classic games: the seed and the fixed step make it the same run.
    const std::string args = "--headless --autoplay --seed 3 --games 2";
    const GameRun first = runGame(args);
    const GameRun second = runGame(args);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_NE(first.out.find("\"games_finished\":2,"), std::string::npos) << first.out;
    EXPECT_EQ(withoutWallTime(second.out), withoutWallTime(first.out));
    EXPECT_FALSE(first.trace.empty());
    EXPECT_TRUE(first.trace == second.trace) << "the traces differ";
}

TEST(AutoplayProcess, FrameCapEndsTheRunEarlyWithTheGameUnderWay) {
    const GameRun run = runGame("--headless --autoplay --seed 3 --games 50 --frames 3000");
    ASSERT_EQ(run.status, 0) << run.log;
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(parseReport(run, doc));
    ASSERT_NO_FATAL_FAILURE(expectConsistentReport(doc));
    EXPECT_EQ(intField(doc, "frames"), 3000);
    EXPECT_FALSE(doc["finished"].GetBool());
    EXPECT_LT(intField(doc, "games_finished"), 50);
    EXPECT_STREQ(doc["mode"].GetString(), "classic");
    // The game under way is reported as it stands.
    const auto& games = doc["games"];
    ASSERT_GT(games.Size(), 0u);
    const rapidjson::Value& last = games[games.Size() - 1];
    EXPECT_FALSE(last["finished"].GetBool());
    EXPECT_GT(intField(last, "frames"), 0);
    EXPECT_EQ(intField(doc, "games_finished"), static_cast<long long>(games.Size()) - 1);
}

// The player's game (no bot): no report, but the trace follows it as it
// follows the bot's. The test follows the trace as it grows and ends the
// game once its first rest is judged; how many frames that takes is the
// game's business (its pictures load beside the frames).
TEST(AutoplayProcess, ModeAloneStartsThatGameAndPrintsNoSummary) {
    const std::string dir = test::makeTempDir();
    test::TracedGame game;
    ASSERT_TRUE(game.start(ZAFIREL_BIN,
                           {"--headless", "--mode", "timing", "--frames", "100000", "--data-dir",
                            dir + "data/", "--report", dir + "report.json"},
                           test::environmentWith({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}), dir));
    test::TraceLine first, begun, rest;
    ASSERT_TRUE(game.awaitKind("screen", first, 60.0)) << game.log();
    EXPECT_EQ(first.text, "{\"kind\":\"screen\",\"frame\":1,\"front\":\"splash\"}");
    ASSERT_TRUE(game.awaitKind("game", begun, 60.0)) << game.log();
    EXPECT_EQ(begun.str("start"), "new") << begun.text;
    EXPECT_EQ(begun.str("mode"), "timing") << begun.text;
    EXPECT_EQ(begun.num("level"), 1) << begun.text;
    EXPECT_EQ(begun.num("score"), 0) << begun.text;
    // Nobody moves in between.
    ASSERT_TRUE(game.await(
        "the first rest", [](const test::TraceLine& l) { return l.kind() == "rest" || l.kind() == "move"; },
        rest, 60.0))
        << game.log();
    EXPECT_EQ(rest.kind(), "rest") << rest.text;
    game.end(SIGTERM);
    const std::string log = game.log();
    EXPECT_NE(log.find("screen: MenuScreen -> NewPlay"), std::string::npos) << log;
    EXPECT_NE(log.find("pressing TIMING"), std::string::npos) << log;
    EXPECT_TRUE(game.out().empty()) << game.out();
    EXPECT_TRUE(test::readText(dir + "report.json").empty());
    test::removeTree(dir);
}

TEST(AutoplayProcess, TheFrameStepSetsTheGameTime) {
    // A tick a frame: the fastest soak.
    const GameRun fast = runGame("--headless --autoplay --seed 4 --frame-step 0.02 --frames 2000 --games 9");
    ASSERT_EQ(fast.status, 0) << fast.log;
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(parseReport(fast, doc));
    ASSERT_NO_FATAL_FAILURE(expectConsistentReport(doc));
    EXPECT_NEAR(numberField(doc, "frame_step"), 0.02, 1e-12);
    EXPECT_EQ(intField(doc, "ticks"), 2000);
    EXPECT_NEAR(numberField(doc, "game_s"), 40.0, 1e-9);

    // 1/60 written out is the default step: the same run.
    const std::string args = "--headless --autoplay --seed 4 --frames 2000 --games 9";
    const GameRun byDefault = runGame(args);
    const GameRun written = runGame(args + " --frame-step 1/60");
    ASSERT_EQ(written.status, 0) << written.log;
    EXPECT_EQ(withoutWallTime(written.out), withoutWallTime(byDefault.out));
}

TEST(AutoplayProcess, AFrameStepOutOfRangeIsRefused) {
    for (const char* step :
         {"0", "0.0", "1/0", "0/60", "0.2", "1/5", "-0.02", "1e-2", ".", "0.", "abc", "1/60x"}) {
        const GameRun run = runGame(std::string("--headless --autoplay --frame-step=") + step);
        EXPECT_EQ(run.status, 2) << step;
        EXPECT_NE(run.log.find("--frame-step wants seconds"), std::string::npos) << step << "\n" << run.log;
        EXPECT_TRUE(run.out.empty()) << step;
    }
}

// The trace of seeded runs of both modes, checked against the rules by a
// reader that shares no code with the game, and against the report.
TEST(AutoplayProcess, TheTraceKeepsTheRulesAndAgreesWithTheReport) {
    const char* const runs[] = {
        "--mode classic --seed 5 --games 3",
        "--mode timing --seed 11 --games 2",
        "--mode classic --seed 2 --games 3 --frame-step 0.02 --ads off",
    };
    for (const char* args : runs) {
        const GameRun run = runGame(std::string("--headless --autoplay ") + args);
        ASSERT_EQ(run.status, 0) << args << "\n" << run.log;
        rapidjson::Document doc;
        ASSERT_NO_FATAL_FAILURE(parseReport(run, doc));
        TraceTally tally;
        ASSERT_NO_FATAL_FAILURE(checkTrace(run.trace, tally, args));
        EXPECT_GT(tally.rests, 10) << args;
        EXPECT_EQ(tally.games, static_cast<int>(doc["games"].Size())) << args;
        const bool timing = std::string(doc["mode"].GetString()) == "timing";
        const auto& games = doc["games"].GetArray();
        for (rapidjson::SizeType i = 0; i < games.Size(); ++i) {
            const int game = static_cast<int>(i) + 1;
            EXPECT_EQ(intField(games[i], "moves"), tally.moves[game]) << args << " game " << game;
            // A timed game reshuffles only a board without a move; a classic
            // game offers the video only for one.
            if (timing)
                EXPECT_EQ(intField(games[i], "reshuffles"), tally.reshuffles[game])
                    << args << " game " << game;
            else
                EXPECT_EQ(intField(games[i], "offers"), tally.offers[game]) << args << " game " << game;
        }
    }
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
            ASSERT_NO_FATAL_FAILURE(parseReport(run, doc));
            ASSERT_NO_FATAL_FAILURE(expectConsistentReport(doc));
            EXPECT_EQ(finishedGames(doc), 5) << args;
            EXPECT_EQ(intField(doc, "failed_moves"), 0) << args;
            TraceTally tally;
            ASSERT_NO_FATAL_FAILURE(checkTrace(run.trace, tally, args));
        }
    }
}

}  // namespace
