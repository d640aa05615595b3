// What the board's hot paths cost, headless with the null renderer: the move
// search on a stuck board (it must look at every cell) and on a dealt one, the
// cascade scan on a busy board, one whole tick of a busy board, and whole
// cascades from a board left with a line (plain, through a bomb, through a
// line gem) until the board is at rest and judged again.
//
// Run: build/bench/board_bench
// Targets: the move search under 1 microsecond; a busy tick under 50 microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/Res.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Play/PlayStateAccess.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// Four colours where no two neighbours match: no line, no move.
const char* const STUCK[8] = {"YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG",
                              "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG"};

// A game in play on the headless engine, in a scratch data folder.
class Game {
public:
    Game() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::Engine::instance().reset();
        eng::Clock::drive(1'700'000'000'000LL);
        eng::Random::seed(4242);
        eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
        dir_ = (std::filesystem::temp_directory_path() / "zafirel-board-bench").string() + "/";
        std::filesystem::create_directories(dir_);
        eng::Files::setWritablePath(dir_);
        eng::KeyValueStore::openAt(dir_ + "UserDefault.json");
        MyApp::destroyInstance();
        MyApp* app = MyApp::getInstance();
        eng::Engine::instance().runWithScene(app);
        Res::getInstance()->initRes(0);
        play = NewPlay::create(false, 1, MODE_CLASSIC);
        app->switchScreen(play);
        for (int i = 0; i < 200 && play->state().gameState != NewPlay::Playing; ++i) tick();
    }
    ~Game() {
        MyApp::destroyInstance();
        eng::Engine::instance().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void tick() { eng::Engine::instance().stepFrame(0.02f); }
    void loadStuck() { play->setBoardFromText(std::vector<std::string>(STUCK, STUCK + 8)); }
    void load(const char* const (&rows)[8]) {
        play->setBoardFromText(std::vector<std::string>(rows, rows + 8));
    }
    // Every gem at rest, no show running, and the rest judged.
    bool atRest() const { return play->isAtRest(); }
    // The upper five rows fall from far above, so that they keep falling for
    // tens of thousands of ticks; the lower rows rest.
    void makeBusy() {
        loadStuck();
        for (int x = 3; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                ContainDia& cell = PlayStateAccess::of(*play).board[x][y];
                cell.changeState(Falling);
                cell.dia->setPositionY(static_cast<float>(cell.posOriginY) + 1.0e6f);
            }
        }
    }

    NewPlay* play = nullptr;  // not owned: the screen manager holds it

private:
    std::string dir_;
};

void BM_CheckEatAbleStuck(benchmark::State& state) {
    Game game;
    game.loadStuck();
    for (auto _ : state) benchmark::DoNotOptimize(game.play->checkEatAble());
}
BENCHMARK(BM_CheckEatAbleStuck);

void BM_CheckEatAbleDealt(benchmark::State& state) {
    Game game;
    // A dealt board: the search stops at the first move it meets.
    game.play->reFreshBoard(game.play->getLayer());
    for (auto _ : state) benchmark::DoNotOptimize(game.play->checkEatAble());
}
BENCHMARK(BM_CheckEatAbleDealt);

void BM_AutoCheckBusyBoard(benchmark::State& state) {
    Game game;
    game.makeBusy();
    for (auto _ : state) benchmark::DoNotOptimize(game.play->autoCheck());
}
BENCHMARK(BM_AutoCheckBusyBoard);

void BM_TickBusyBoard(benchmark::State& state) {
    Game game;
    game.makeBusy();
    int ticks = 0;
    for (auto _ : state) {
        game.tick();
        if (++ticks == 20000) {
            state.PauseTiming();
            game.makeBusy();
            ticks = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TickBusyBoard);

// Boards at rest with a line on them, as a swap leaves one: three blues in the
// second row from the bottom; the same through a blue bomb (b), which clears
// its ring; the same through a blue line gem (4), whose show stands the board
// still for most of a second. The colour gem in the top corner, out of their
// reach, keeps a move on the board, so the game never stops for an offer.
const char* const CASCADES[][8] = {
    {"*GROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGBBBGRO", "ROYGROYG"},
    {"*GROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGBbBGRO", "ROYGROYG"},
    {"*GROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGB4BGRO", "ROYGROYG"},
};
const char* const CASCADE_NAMES[] = {"line", "bomb", "lazer"};

// One whole cascade: the line clears, its gems fall and refill, whatever the
// new gems line up clears too, until the board is at rest again. The time is
// per cascade; "ticks" says how many ticks one took on average.
void BM_CascadeToRest(benchmark::State& state) {
    Game game;
    const auto& rows = CASCADES[state.range(0)];
    long long ticks = 0;
    for (auto _ : state) {
        // Far from the level's target, so that every cascade runs in play.
        PlayStateAccess::of(*game.play).levelExp = 0.f;
        PlayStateAccess::of(*game.play).displayExp = 0.f;
        game.load(rows);
        do {
            game.tick();
            ++ticks;
        } while (!game.atRest() && game.play->state().gameState == NewPlay::Playing);
        if (game.play->state().gameState != NewPlay::Playing) {
            state.SkipWithError("the cascade left play");
            break;
        }
    }
    state.SetLabel(CASCADE_NAMES[state.range(0)]);
    state.counters["ticks"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CascadeToRest)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
