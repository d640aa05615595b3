// What a frame of drawing costs on the software renderer (the slowest back
// end, and the same on every machine): a busy play screen of 200 sprites,
// two labels and a 300-particle emitter, a still frame the loop skips, a
// label re-rendered every frame, and the level-complete ripple.
//
// Run: build/bench/media_bench (a hidden window of SDL's dummy video driver,
// no display needed).
// Target: a busy frame well under 4 ms of CPU.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/RippleAction.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A hidden window at the desktop size (720 x 1200 x 0.6) with the
// software renderer installed in the engine.
class Canvas {
public:
    Canvas() {
        // The dummy driver's window keeps its pixels in memory: presenting
        // costs a copy, not a trip through GL as with the offscreen driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        eng::Engine& engine = eng::Engine::instance();
        engine.reset();
        eng::Random::seed(7);
        window_ = SDL_CreateWindow("bench", 0, 0, 432, 720, SDL_WINDOW_HIDDEN);
        auto r = eng::SdlRenderer::create(window_, true);
        sdl = r.get();
        engine.setRenderer(std::move(r));
        engine.setFrameSize(eng::Size(432, 720));
        engine.runWithScene(eng::Scene::create());
    }
    ~Canvas() {
        eng::TextureCache::instance().removeAll();
        eng::Engine::instance().reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return window_ && sdl; }
    eng::Scene* scene() const { return eng::Engine::instance().runningScene(); }

    // A 90 x 90 gem-like picture: a disc with a soft edge.
    eng::Texture* gemTexture(uint8_t r, uint8_t g, uint8_t b) const {
        const int n = 90;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = static_cast<float>(x) - 44.5f, dy = static_cast<float>(y) - 44.5f,
                            d = std::sqrt(dx * dx + dy * dy);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = r, p[1] = g, p[2] = b;
                p[3] = static_cast<uint8_t>(d < 40.f ? 255 : d < 44.f ? 255 * (44.f - d) / 4.f : 0);
            }
        return sdl->createTexture(n, n, px.data());
    }

    // An opaque 480 x 800 picture with some detail (the play backgrounds
    // are shown at scale 1.5).
    eng::Texture* backgroundTexture() const {
        const int w = 480, h = 800;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(40 + (x * 7 + y * 3) % 60),
                p[1] = static_cast<uint8_t>(30 + y / 8);
                p[2] = static_cast<uint8_t>(90 + (x / 16 + y / 16) % 2 * 30), p[3] = 255;
            }
        return sdl->createTexture(w, h, px.data());
    }

    eng::SdlRenderer* sdl = nullptr;  // not owned: the engine owns it

private:
    SDL_Window* window_ = nullptr;
};

// The play screen at its busiest: a full-screen background, 200 sprites
// (the 64 gems of the board, and 136 smaller ones: stars, marks, digits,
// icons), the score and level labels, and a 300-particle emitter.
// `bigSprites` makes all 200 gem-sized, an upper bound no screen reaches.
void buildBusyScene(Canvas& c, bool bigSprites, eng::Label** score = nullptr) {
    eng::Scene* scene = c.scene();
    eng::Sprite* bg = eng::Sprite::createWithTexture(c.backgroundTexture());
    bg->setPosition(360.f, 600.f);
    bg->setScale(1.5f);
    scene->addChild(bg);
    std::vector<eng::RefPtr<eng::Texture>> gems;
    const uint8_t colours[7][3] = {{230, 40, 40},  {40, 200, 60},  {50, 90, 230},  {240, 220, 40},
                                   {200, 60, 220}, {250, 140, 30}, {230, 230, 230}};
    for (const auto& col : colours) gems.emplace_back(c.gemTexture(col[0], col[1], col[2]));
    for (int i = 0; i < 200; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(gems[static_cast<size_t>(i % 7)].get());
        if (i < 64) {
            s->setPosition(45.f + 90.f * static_cast<float>(i % 8), 240.f + 90.f * static_cast<float>(i / 8));
        } else {
            s->setPosition(20.f + 5.f * static_cast<float>(i % 137),
                           150.f + 7.f * static_cast<float>(i % 131));
            if (!bigSprites) s->setScale(0.33f);
        }
        // Gems stand upright; a few sprites turn (a hint, a decoration).
        if (i % 25 == 0) s->setRotation(static_cast<float>(i * 13 % 360));
        scene->addChild(s, i < 64 ? 1 : 2);
    }
    eng::Label* a = eng::Label::create("Score: 123456", SANS, 32);
    a->setPosition(360.f, 1035.f);
    scene->addChild(a, 10);
    eng::Label* b = eng::Label::create("Lv.12", SANS, 32);
    b->setPosition(360.f, 955.f);
    scene->addChild(b, 10);
    if (score) *score = a;

    eng::ParticleConfig pc;
    pc.totalParticles = 300;
    pc.duration = -1.f;
    pc.life = 1.5f;
    pc.lifeVar = 0.5f;
    pc.emissionRate = 300.f / 1.5f;
    pc.speed = 60.f;
    pc.speedVar = 20.f;
    pc.angleVar = 360.f;
    pc.startSize = 24.f;
    pc.startSizeVar = 6.f;
    pc.posVar = eng::Vec2(300.f, 10.f);
    pc.additive = true;
    eng::ParticleSystem* ps = eng::ParticleSystem::create(pc, c.gemTexture(255, 240, 190));
    ps->setPosition(360.f, 150.f);
    scene->addChild(ps, 20);
    // Let the emitter fill up before measuring.
    for (int i = 0; i < 120; ++i) eng::Engine::instance().stepFrame(0.02f);
}

void BM_BusyFrame(benchmark::State& state) {
    Canvas c;
    if (!c.ok()) return state.SkipWithError("no window from SDL's dummy driver");
    buildBusyScene(c, state.range(0) != 0);
    for (auto _ : state) eng::Engine::instance().stepFrame(0.02f);
    state.counters["quads"] = c.sdl->lastFrameQuadCount();
    state.counters["sdl_calls"] = c.sdl->lastFrameDrawCalls();
}
BENCHMARK(BM_BusyFrame)->ArgName("all_gem_sized")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same scene, still (no emitter): what the loop pays per frame on a
// menu that does not move.
void BM_StillFrameSkipped(benchmark::State& state) {
    Canvas c;
    if (!c.ok()) return state.SkipWithError("no window from SDL's dummy driver");
    buildBusyScene(c, false);
    for (eng::Node* n : std::vector<eng::Node*>(c.scene()->getChildren()))
        if (dynamic_cast<eng::ParticleSystem*>(n)) n->removeFromParent();
    c.sdl->setDrawOnlyChanges(true);
    for (int i = 0; i < 3; ++i) eng::Engine::instance().stepFrame(0.02f);
    const uint64_t drawn = c.sdl->framesDrawn();
    for (auto _ : state) eng::Engine::instance().stepFrame(0.02f);
    state.counters["frames_drawn"] = static_cast<double>(c.sdl->framesDrawn() - drawn);
}
BENCHMARK(BM_StillFrameSkipped)->Unit(benchmark::kMicrosecond);

// The score label changing every frame (the score counting up).
void BM_BusyFrameWithCountingScore(benchmark::State& state) {
    Canvas c;
    if (!c.ok()) return state.SkipWithError("no window from SDL's dummy driver");
    eng::Label* score = nullptr;
    buildBusyScene(c, false, &score);
    int n = 0;
    for (auto _ : state) {
        score->setString("Score: " + std::to_string(++n));
        eng::Engine::instance().stepFrame(0.02f);
    }
    state.counters["label_renders"] = score->renderCount();
}
BENCHMARK(BM_BusyFrameWithCountingScore)->Unit(benchmark::kMillisecond);

// The level-complete ripple over a full-screen background (asked at 200 x
// 200, drawn at 40 x 40).
void BM_RippleFrame(benchmark::State& state) {
    Canvas c;
    if (!c.ok()) return state.SkipWithError("no window from SDL's dummy driver");
    eng::GridNode* grid = eng::GridNode::create();
    eng::Sprite* bg = eng::Sprite::createWithTexture(c.gemTexture(80, 120, 200));
    bg->setPosition(360.f, 600.f);
    bg->setScale(8.f, 13.4f);
    grid->addChild(bg);
    c.scene()->addChild(grid);
    auto* ripple = eng::RepeatForever::create(
        eng::RippleAction::create(2.f, eng::Size(200, 200), eng::Vec2(360, 600), 500.f, 5, 460.f));
    grid->runAction(ripple);
    eng::Engine::instance().stepFrame(0.02f);
    for (auto _ : state) eng::Engine::instance().stepFrame(0.02f);
    state.counters["mesh_cells"] = grid->gridCols() * grid->gridRows();
}
BENCHMARK(BM_RippleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
