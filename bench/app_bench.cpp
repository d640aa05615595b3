// What the game's start costs once the process is up, headless with the null
// renderer: the launch (resource tables, ad scheduler, stored player, splash),
// the splash's hand-over and the menu built and shown, from cold caches (every
// picture decoded again). Frames of 1/60 s, as in a window; the time is CPU,
// the frames' pacing is not in it.
//
// Run: build/bench/app_bench
// The whole process, SDL and fonts included: bench/startup.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "App/AppDelegate.h"
#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"

namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int MAX_FRAMES = 600;

bool menuShown() { return dynamic_cast<MenuScreen*>(MyApp::getInstance()->getCurrentScreen()) != nullptr; }

void BM_StartUpToMenu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::setAppName("Zafirel", "zafirel");
    const std::string dir = (std::filesystem::temp_directory_path() / "zafirel-app-bench").string() + "/";
    std::filesystem::create_directories(dir);
    eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
    eng::Files::setWritablePath(dir);
    eng::KeyValueStore::openAt(dir + "UserDefault.json");
    eng::Engine& engine = eng::Engine::instance();
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MyApp::destroyInstance();
        engine.reset();
        eng::TextureCache::instance().removeAll();
        eng::Clock::drive(1'700'000'000'000LL);
        eng::Random::seed(1);
        // Always the first launch: no cross-promotion request to the network.
        eng::KeyValueStore::instance().setInt(MyApp::KEY_LAUNCH_COUNT.key, 1);
        state.ResumeTiming();

        AppDelegate app;
        app.applicationDidFinishLaunching();
        int n = 0;
        while (!menuShown() && n < MAX_FRAMES) {
            engine.stepFrame(FRAME);
            ++n;
        }
        frames += n;
        if (!menuShown()) {
            state.SkipWithError("the menu never showed");
            break;
        }
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    MyApp::destroyInstance();
    engine.reset();
    eng::KeyValueStore::instance().saveChanges();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
