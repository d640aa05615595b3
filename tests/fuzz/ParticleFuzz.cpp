// An emitter's .plist, whatever its bytes, set up and run for two seconds of
// frames, drawn (headless) every frame. Promises:
// - the plist reader never crashes or recurses without bound, and every
//   number it gives is finite;
// - the emitter it makes holds at most its pool, and the pool at most the
//   engine's cap, however its numbers run;
// - its texture comes from inside the resources or not at all: the one
//   picture outside them (3 x 5, beside the resource folder) is never used.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/ParticlePlist.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/OutsidePicture.h"

namespace {

constexpr int MAX_PARTICLES = 10000;
constexpr int FRAMES = 60;
constexpr float FRAME = 1.f / 30.f;

// A 4 x 4 PNG: "Particles/dot.png" in the resources.
const uint8_t DOT_PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9,
    0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
    0xdf, 0xe0, 0xf0, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0xd6, 0x4f, 0x2b, 0xe1, 0xc6,
    0x8b, 0xc7, 0x47, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

int fuzzParticles(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("particles");
    static const std::string root = folder.dir() + "res/";
    static const bool made = [] {
        folder.write("res/Particles/dot.png", DOT_PNG, sizeof DOT_PNG);
        folder.write("outside.png", fuzz::OUTSIDE_PNG, sizeof fuzz::OUTSIDE_PNG);
        return true;
    }();
    (void)made;
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::Files::setResourceRoot(root);

    eng::ParticlePlist plist;
    plist.parse(reinterpret_cast<const char*>(data), size, "fuzz");
    // Every number an emitter reads, as the plist gives it, is a number.
    for (const auto& n : eng::ParticleSystem::plistNumbers())
        FUZZ_REQUIRE(std::isfinite(plist.number(n.key, 0.f)));

    folder.write("res/Particles/fuzz.plist", data, size);
    eng::Engine& engine = eng::Engine::instance();
    engine.reset();
    eng::Clock::drive(1'700'000'000'000LL);
    eng::Random::seed(size);
    eng::TextureCache::instance().removeAll();
    eng::Scene* scene = eng::Scene::create();
    engine.runWithScene(scene);
    eng::ParticleSystem* ps = eng::ParticleSystem::createFromFile("Particles/fuzz.plist");
    FUZZ_REQUIRE(ps != nullptr);
    const eng::ParticleConfig& c = ps->config();
    FUZZ_REQUIRE(c.totalParticles >= 0 && c.totalParticles <= MAX_PARTICLES);
    // The only picture in the resources is 4 x 4; the one outside is 3 x 5.
    if (const eng::Texture* t = ps->getTexture()) FUZZ_REQUIRE(t->width() == 4 && t->height() == 4);
    ps->setPosition(eng::Vec2(360.f, 600.f));
    scene->addChild(ps);
    for (int i = 0; i < FRAMES; ++i) {
        engine.stepFrame(FRAME);
        FUZZ_REQUIRE(ps->particleCount() <= c.totalParticles);
    }
    engine.reset();
    eng::TextureCache::instance().removeAll();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("particles", fuzzParticles)
