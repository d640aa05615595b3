// What a frame of the play screen costs at the height of a special gem's
// show: a real game in play with both bands of a line gem, the bolts of a
// colour strike on 20 targets and some 360 live particles (two line gems'
// sparks and four clears' bursts, beside the experience bar's stars), all
// made by the play screen's own effects, drawn by SDL's software renderer
// into a hidden window of the desktop size (720 x 1200 x 0.6).
//
// Run:  build/bench/effects_bench
//       xvfb-run -a build/bench/effects_bench --accelerated   (SDL's accelerated renderer on X)
//       build/bench/effects_bench --shot FILE                  (one frame at full design size, as PNG)
// Target: under 6 ms of CPU per frame on the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Effects/StormEfx.h"
#include "Play/GameMode.h"
#include "Play/NewPlay.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ParticleSystem.h"

namespace {

bool g_accelerated = false;

// A game in play on a hidden window with an SDL renderer installed.
class Screen {
public:
    Screen(int w, int h) {
        setenv("SDL_VIDEODRIVER", g_accelerated ? "x11" : "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::Engine& engine = eng::Engine::instance();
        engine.reset();
        eng::Clock::drive(1'700'000'000'000LL);
        eng::Random::seed(99);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("effects", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (!window_) return;
        auto r = eng::SdlRenderer::create(window_, !g_accelerated);
        if (!r) return;
        sdl = r.get();
        engine.setRenderer(std::move(r));
        engine.setFrameSize(eng::Size(static_cast<float>(w), static_cast<float>(h)));

        eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
        dir_ = (std::filesystem::temp_directory_path() / "zafirel-effects-bench").string() + "/";
        std::filesystem::create_directories(dir_);
        eng::Files::setWritablePath(dir_);
        eng::KeyValueStore::openAt(dir_ + "UserDefault.json");
        MyApp::destroyInstance();
        MyApp* app = MyApp::getInstance();
        engine.runWithScene(app);
        Res::getInstance()->initRes(0);
        play = NewPlay::create(false, 1, MODE_CLASSIC);
        app->switchScreen(play);
        for (int i = 0; i < 400 && play->state().gameState != NewPlay::Playing; ++i) frame();
        // Let the dealt board clear what it was dealt and come to rest.
        for (int i = 0; i < 300; ++i) frame();
    }
    ~Screen() {
        MyApp::destroyInstance();
        eng::TextureCache::instance().removeAll();
        eng::Engine::instance().reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return sdl && play && play->getLayer(); }
    void frame() { eng::Engine::instance().stepFrame(1.f / 60.f); }

    // The show, made by the play screen's own effects: a line gem fired at
    // (row 4, column 2) with both its bands, a colour gem at (1, 6) striking
    // 20 gems (each bolt from the gem struck before), two line gems
    // sparkling and four cleared gems bursting; the experience bar's stars
    // run as always. Every effect is held for the whole measurement.
    void startShow() {
        eng::Node* layer = play->getLayer();
        play->aniLazer({4, 2});
        Vec2I from(1, 6);
        for (int i = 0; i < 20; ++i) {
            const int cell = (i * 37 + 11) % 64;
            const Vec2I target(cell / 8, cell % 8);
            if (StormEfx* bolt = StormEfx::createStrike(play->homeOf(from), play->homeOf(target), 20 - i))
                layer->addChild(bolt, StormEfx::Z_STRIKE);
            from = target;
        }
        play->ani5l(layer, play->state().board[2][1]);
        play->ani5l(layer, play->state().board[5][6]);
        for (int i = 0; i < 4; ++i) play->aniEndEat(play->state().board[6][1 + 2 * i].dia->getPosition());
        for (eng::Node* n : layer->getChildren()) {
            if (auto* e = dynamic_cast<StormNode*>(n)) e->setLifeTime(1.0e9f);
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(n)) p->setDuration(-1.f);
        }
        // Emitters fill up, bolts lay out their first paths and pools.
        for (int i = 0; i < 180; ++i) frame();
    }

    // Live particles of the show, and of the experience bar's stars apart.
    int liveParticles(bool stars) const {
        int n = 0;
        countParticles(play->getLayer(), stars, n);
        return n;
    }

    eng::SdlRenderer* sdl = nullptr;  // not owned: the engine owns its renderer
    NewPlay* play = nullptr;          // not owned: the screen manager holds it

private:
    void countParticles(const eng::Node* n, bool stars, int& count) const {
        if (auto* p = dynamic_cast<const eng::ParticleSystem*>(n)) {
            const bool isStars = n->getParent() == play->state().expBar;
            if (isStars == stars) count += p->particleCount();
        }
        for (const eng::Node* c : n->getChildren()) countParticles(c, stars, count);
    }

    SDL_Window* window_ = nullptr;
    std::string dir_;
};

void BM_LineShowAndColourStrike(benchmark::State& state) {
    Screen screen(432, 720);
    if (!screen.ok()) return state.SkipWithError("no window or no game (set DISPLAY for --accelerated)");
    screen.startShow();
    for (auto _ : state) screen.frame();
    state.counters["quads"] = screen.sdl->lastFrameQuadCount();
    state.counters["sdl_calls"] = screen.sdl->lastFrameDrawCalls();
    state.counters["particles"] = screen.liveParticles(false);
    state.counters["bar_stars"] = screen.liveParticles(true);
}
BENCHMARK(BM_LineShowAndColourStrike)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same screen at rest, for what the show adds.
void BM_PlayScreenAtRest(benchmark::State& state) {
    Screen screen(432, 720);
    if (!screen.ok()) return state.SkipWithError("no window or no game (set DISPLAY for --accelerated)");
    for (auto _ : state) screen.frame();
    state.counters["quads"] = screen.sdl->lastFrameQuadCount();
}
BENCHMARK(BM_PlayScreenAtRest)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same screen at rest drawn as the window draws it: only frames that
// change, only the rectangles that change (the experience bar's stars), the
// frame's presenting to the X server left out.
void BM_PlayScreenAtRestInPart(benchmark::State& state) {
    Screen screen(432, 720);
    if (!screen.ok()) return state.SkipWithError("no window or no game (set DISPLAY for --accelerated)");
    screen.sdl->setDrawOnlyChanges(true);
    screen.sdl->setPartialRedraw(true);
    for (int i = 0; i < 120; ++i) screen.frame();
    const uint64_t pixels = screen.sdl->pixelsDrawn(), frames = screen.sdl->framesDrawn();
    for (auto _ : state) screen.frame();
    const double drawn = static_cast<double>(screen.sdl->framesDrawn() - frames);
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    state.counters["px_per_frame"] =
        drawn > 0 ? static_cast<double>(screen.sdl->pixelsDrawn() - pixels) / drawn : 0.0;
}
BENCHMARK(BM_PlayScreenAtRestInPart)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// --shot FILE: the show at full design size, written as PNG.
int writeShot(const char* path) {
    Screen screen(720, 1200);
    if (!screen.ok()) {
        std::fprintf(stderr, "effects_bench: no window or no game\n");
        return 1;
    }
    screen.startShow();
    screen.sdl->captureNextFrame();
    screen.frame();
    return screen.sdl->saveScreenshot(path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    const char* shot = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--accelerated") == 0) {
            g_accelerated = true;
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (shot) return writeShot(shot);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
