// What a frame of the play screen costs at the height of a special gem's
// show: a real game in play with both bands of a line gem, the bolts of a
// colour strike on 20 targets and about 300 live particles (two line-gem
// sparkles and four bursts), drawn by SDL's software renderer into a
// hidden window of the desktop size (720 x 1200 x 0.6).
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
#include "Effects/StormEfx.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "Play/GameMode.h"
#include "Play/NewPlay.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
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
        for (int i = 0; i < 400 && play->gameState != NewPlay::Playing; ++i) frame();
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

    // The show: a line gem fired at (row 4, column 2), a colour gem at (1, 6)
    // striking 20 gems, two line gems sparkling and four bursts of sun.
    void startShow() {
        eng::Node* layer = play->getLayer();
        auto centre = [](int row, int col) {
            return eng::Vec2(static_cast<float>(col * board::CELL_SIZE + board::CELL_SIZE / 2),
                             static_cast<float>(row * board::CELL_SIZE + board::BOARD_ORIGIN_Y));
        };
        const eng::Vec2 line = centre(4, 2);
        std::vector<StormNode*> effects = {
            StormEfxHozirontal::createLineShow(line.y + board::GEM_CENTRE_LIFT),
            StormEfxVertical::createLineShow(line.x)};
        const eng::Vec2 colourGem = centre(1, 6);
        for (int i = 0; i < 20; ++i) {
            const int cell = (i * 37 + 11) % 64;
            effects.push_back(StormEfx::createStrike(colourGem, centre(cell / 8, cell % 8), 20 - i));
        }
        for (StormNode* e : effects) {
            if (!e) continue;
            e->setLifeTime(1.0e9f);  // the show holds for the whole measurement
            layer->addChild(e, dynamic_cast<StormEfx*>(e) ? StormEfx::Z_STRIKE : StormBand::Z_LINE_SHOW);
        }
        for (int i = 0; i < 2; ++i) layer->addChild(lineGemSparkle(centre(2 + 3 * i, 1 + 5 * i)), 4);
        for (int i = 0; i < 4; ++i) {
            eng::ParticleSystem* sun = eng::ParticleSystem::createFromFile("Particles/SmallSun.plist");
            sun->setDuration(-1.f);
            sun->setTotalParticles(50);
            sun->setEmissionRate(50.f / sun->config().life);
            sun->setStartColor(eng::Color4F(1.f, 1.f, 1.f, 0.8f));
            sun->setBlendAdditive(false);
            sun->setPosition(centre(6, 1 + 2 * i) + eng::Vec2(0.f, 45.f));
            layer->addChild(sun, 19);
            suns_.push_back(sun);
        }
        // Emitters fill up, bolts lay out their first paths and pools.
        for (int i = 0; i < 180; ++i) frame();
    }

    int liveParticles() const {
        int n = 0;
        for (eng::ParticleSystem* p : sparkles_) n += p->particleCount();
        for (eng::ParticleSystem* p : suns_) n += p->particleCount();
        return n;
    }

    eng::SdlRenderer* sdl = nullptr;  // not owned: the engine owns its renderer
    NewPlay* play = nullptr;          // not owned: the screen manager holds it

private:
    // The line gem's decoration: 80 warm particles round the gem.
    eng::ParticleSystem* lineGemSparkle(const eng::Vec2& at) {
        eng::ParticleConfig c;
        c.totalParticles = 80;
        c.duration = -1.f;
        c.angle = 360.f;
        c.angleVar = 360.f;
        c.speed = 17.f;
        c.speedVar = 3.f;
        c.radialAccel = 1.f;
        c.life = 2.1f;
        c.lifeVar = 0.9f;
        c.endSpin = 10.f;
        c.endSpinVar = 10.f;
        c.startColor = eng::Color4F(1.f, 0.8f, 0.5f, 1.f);
        c.startColorVar = eng::Color4F(1.f, 0.8f, 0.f, 1.f);
        c.endColor = eng::Color4F(0.5f, 0.7f, 0.64f, 0.2f);
        c.endColorVar = eng::Color4F(0.15f, 1.f, 0.23f, 0.3f);
        c.startSize = 15.f;
        c.emissionRate = 80.f / 2.1f;
        c.positionType = eng::PositionType::Relative;
        eng::ParticleSystem* p = eng::ParticleSystem::create(c, MySprite::getTexttureCacle(ResId::IMG_BALL));
        p->setPosition(at + eng::Vec2(0.f, 45.f));
        sparkles_.push_back(p);
        return p;
    }

    SDL_Window* window_ = nullptr;
    std::string dir_;
    std::vector<eng::ParticleSystem*> sparkles_, suns_;  // not owned: the play layer holds them
};

void BM_LineShowAndColourStrike(benchmark::State& state) {
    Screen screen(432, 720);
    if (!screen.ok()) return state.SkipWithError("no window or no game (set DISPLAY for --accelerated)");
    screen.startShow();
    for (auto _ : state) screen.frame();
    state.counters["quads"] = screen.sdl->lastFrameQuadCount();
    state.counters["sdl_calls"] = screen.sdl->lastFrameDrawCalls();
    state.counters["particles"] = screen.liveParticles();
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
