// Emitters: how many particles a burst gives, how long they live, when an
// emitter removes itself, how files are read, and what reaches the renderer.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::ParticleConfig;
using eng::ParticleSystem;
using eng::RefPtr;
using eng::Vec2;

namespace {

// Emitters are built from a ParticleConfig, a plist file or a preset, put into the running scene
// and moved on by frames of fixed length, test::STEP, which is 0.02 s. The expected counts
// therefore follow from rate, time and pool size. emittedCount() adds up births, while
// particleCount() gives those alive now, and the tests lean on the difference. What is drawn is
// caught by a RecordingRenderer, whose batches are then read vertex by vertex.
class ParticleTest : public test::HeadlessTest {
protected:
    // An emitter at (100, 100) in the running scene.
    ParticleSystem* addEmitter(const ParticleConfig& c, eng::Node* parent = nullptr) {
        // No texture is given, so these emitters draw with the soft dot.
        ParticleSystem* ps = ParticleSystem::create(c, nullptr);
        ps->setPosition(100.f, 100.f);
        (parent ? parent : test::scene())->addChild(ps);
        return ps;
    }
    // The rate is derived so that n particles come out over the duration: 50 in 0.5 s gives 100 a
    // second, two a frame. The duration must be above zero, so a test that wants an endless
    // emitter sets it afterwards and keeps the rate worked out here.
    static ParticleConfig burst(int n, float duration, float life) {
        ParticleConfig c;
        c.totalParticles = n;
        c.duration = duration;
        c.emissionRate = static_cast<float>(n) / duration;
        c.life = life;
        return c;
    }
    // Missing folders are made first, since opening the stream would not create them. Binary mode
    // keeps the bytes as given, which the PNG needs. The stream is a temporary, so the file is
    // closed before this returns and can be read at once.
    void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// A 2 x 3 RGBA picture, so a loaded texture is told apart from the 32 x 32 dot.
const unsigned char PNG_2x3[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06,
                                 0x00, 0x00, 0x00, 0xb9, 0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x7f, 0x22, 0xe5, 0x3f, 0x08, 0x33, 0x60,
                                 0x30, 0x00, 0x01, 0xa0, 0x12, 0xfd, 0xa4, 0x90, 0x71, 0xa8, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The body is bare key and value pairs; this adds the header and the outer dict.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "</dict></plist>\n";
}

}  // namespace

// The pool is exactly as large as the burst, so when particles outlive the emission not one slot
// may be wasted. In the last case 70 a second is 1.4 a frame, and five frames must add up to 7,
// not to five times the whole part.
TEST_F(ParticleTest, BurstEmitsExactlyItsCountOverItsDuration) {
    struct Case {
        int n;
        float duration, life;
    } cases[] = {
        {50, 0.5f, 1.0f},  // the clear burst: every particle outlives the emission
        {30, 0.3f, 0.1f},  // particles die while the burst still runs
        {7, 0.1f, 2.0f},   // 1.4 particles a frame: the fractions must add up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " over " << c.duration << " s");
        ParticleSystem* ps = addEmitter(burst(c.n, c.duration, c.life));
        // Rounded because a float quotient can land just under the whole number, and cutting
        // 14.999 down to 14 would stop a frame before the burst ends.
        step(static_cast<int>(std::lround(c.duration / test::STEP)));
        EXPECT_EQ(ps->emittedCount(), c.n);
        EXPECT_FALSE(ps->isActive());
        // Another 0.4 s. In the second case every particle is dead by then, and the count must
        // still say 30 because it counts births.
        step(20);
        EXPECT_EQ(ps->emittedCount(), c.n) << "a finished burst emits no more";
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, ParticlesLiveBetweenLifeMinusAndPlusVariance) {
    ParticleConfig c = burst(200, 1.f, 0.5f);
    c.lifeVar = 0.2f;
    // Raised after burst() has set the rate, so emission stays at 200 a second and the larger pool
    // cannot hold it back.
    c.totalParticles = 1000;
    ParticleSystem* ps = addEmitter(c);
    step(50);  // the emission ends here
    ASSERT_FALSE(ps->isActive());
    int frame = 0;
    // The frame limit ends the loop after 2 s if particles fail to die; the upper bound below then
    // fails instead of the test hanging.
    while (ps->particleCount() > 0 && frame < 100) {
        step();
        ++frame;
    }
    const float lastDeath = static_cast<float>(frame) * test::STEP;
    // The youngest were born on the last frame; the longest life is 0.7 s and
    // the shortest 0.3 s, and with 200 of them both ends are reached.
    EXPECT_LE(lastDeath, 0.7f + test::STEP + 1e-4f);
    // With a life of at most 0.7 s, only particles born in the last 0.1 s of the emission, about
    // 20 of them, can last this long.
    EXPECT_GE(lastDeath, 0.6f - 1e-4f);  // 30 steps of 0.02 s add up to a hair under 0.6
}

// An emitter leaves only when it has stopped emitting, its last particle's time is over and
// auto-removal is on. Each case but the first two differs in what is missing or in how the
// emission ends.
TEST_F(ParticleTest, AutoRemoveTakesTheEmitterOutWhenItsLastParticleDies) {
    struct Case {
        const char* name;
        float duration;
        bool stopEarly, autoRemove, removed;
    } cases[] = {
        {"burst", 0.2f, false, true, true},
        {"burst kept", 0.2f, false, false, false},
        {"endless stopped", -1.f, true, true, true},
        {"endless", -1.f, false, true, false},
    };
    // The same when nobody sees the frames (an unpaced headless run), where
    // an emitter makes no particles and only its time runs.
    for (const bool seen : {true, false}) {
        // Unseen frames make no particles, so an emitter that went by an empty pool alone would
        // leave too early. The same table must hold for both settings.
        eng::Engine::instance().setSceneDrawn(seen);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (seen ? "" : ", unseen"));
            // A parent of its own for each case, so its child count speaks for this emitter alone.
            eng::Node* holder = eng::Node::create();
            test::scene()->addChild(holder);
            // Built with a real duration to get a rate of 100 a second; the case's own duration,
            // possibly -1, replaces it only afterwards.
            ParticleConfig c = burst(20, 0.2f, 0.3f);
            c.duration = k.duration;
            // The reference keeps the emitter alive after it has removed itself, so getParent()
            // can still be asked.
            RefPtr<ParticleSystem> ps = addEmitter(c, holder);
            ps->setAutoRemoveOnFinish(k.autoRemove);
            // Ten frames are 0.2 s, the length of the burst. Particles live 0.3 s, so one frame
            // later they are still in the air.
            step(10);
            if (k.stopEarly) ps->stopSystem();
            step(1);
            EXPECT_EQ(ps->getParent(), holder) << "particles still fly: too early to go";
            EXPECT_EQ(ps->particleCount() > 0, seen);
            // 0.6 s more, twice a particle's life, so whatever was born before the stop is over.
            step(30);
            EXPECT_EQ(ps->getParent() == nullptr, k.removed);
            EXPECT_EQ(holder->getChildrenCount(), k.removed ? 0u : 1u);
            holder->removeFromParent();
        }
    }
}

// At 50 a second one particle is born each frame and lives ten frames, so the pool of 100 never
// fills and never holds back the rate.
TEST_F(ParticleTest, EndlessEmitterKeepsEmittingAndRedrawing) {
    ParticleConfig c;
    c.duration = -1.f;
    c.totalParticles = 100;
    c.emissionRate = 50.f;
    c.life = 0.2f;
    ParticleSystem* ps = addEmitter(c);
    for (int i = 0; i < 500; ++i) {
        // Read anew before each step, so every single frame has to raise the revision, not just
        // the run as a whole.
        const uint64_t before = eng::Engine::revision();
        step();
        if (i > 0) {
            ASSERT_GT(eng::Engine::revision(), before) << "live particles must mark the frame dirty";
        }
    }
    EXPECT_TRUE(ps->isActive());
    // 500 frames are 10 s, at 50 a second 500 births. The tolerance of one covers rounding in the
    // summed fractions.
    EXPECT_NEAR(ps->emittedCount(), 500, 1);
    EXPECT_GT(ps->particleCount(), 0);
}

// Two births a frame fill the pool of ten in 0.1 s, and then nothing can be born until the first
// ones die at 0.5 s.
TEST_F(ParticleTest, FullPoolWaitsForParticlesToDie) {
    ParticleConfig c;
    c.totalParticles = 10;
    c.emissionRate = 100.f;
    c.life = 0.5f;
    ParticleSystem* ps = addEmitter(c);
    for (int i = 0; i < 100; ++i) {
        step();
        ASSERT_LE(ps->particleCount(), 10);
    }
    // Ten every half second, no catching up on what the full pool skipped.
    EXPECT_GE(ps->emittedCount(), 30);
    // 100 frames are 2 s, about four fillings of ten. The bounds allow one filling either way, far
    // from the 200 the rate alone would give.
    EXPECT_LE(ps->emittedCount(), 50);
}

TEST_F(ParticleTest, ARateBeyondAnyCountFillsThePoolAtOnce) {
    // A file can ask for any rate; the pool holds what it holds.
    ParticleConfig c;
    c.totalParticles = 10;
    // Over one frame this asks for about 6e36 particles, far beyond an int. The number has to be
    // limited to the free room before it is turned into a count, as converting a float that does
    // not fit is undefined in C++.
    c.emissionRate = 3.0e38f;
    c.life = 0.5f;
    ParticleSystem* ps = addEmitter(c);
    step();
    EXPECT_EQ(ps->particleCount(), 10);
    // With the first frame this makes 61, or 1.22 s: time for the first filling and two more,
    // while a fourth would need over 1.5 s.
    for (int i = 0; i < 60; ++i) {
        step();
        ASSERT_LE(ps->particleCount(), 10);
    }
    // Filled again as each ten die, every half second.
    EXPECT_EQ(ps->emittedCount(), 30);
}

// Loading again must not read the file again, yet a rewritten file must be noticed without any
// call to drop the old result.
TEST_F(ParticleTest, APlistIsReadOnceUntilItChanges) {
    // A burst on every cleared gem comes from one file.
    const std::string path = dataDir() + "fx/again.plist";
    writeFile(path, plist("<key>maxParticles</key><integer>30</integer>\n"));
    // The counter belongs to Files as a whole, not to this test, so only the difference is
    // compared.
    const uint64_t before = eng::Files::readCount();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ParticleSystem::createFromFile(path)->config().totalParticles, 30);
    EXPECT_EQ(eng::Files::readCount(), before + 1);
    // The new text differs in length as well as in content, so the change can be told from the
    // size even if both writes get the same timestamp.
    writeFile(path, plist("<key>maxParticles</key><integer>7</integer><key>angle</key><real>3</real>\n"));
    EXPECT_EQ(ParticleSystem::createFromFile(path)->config().totalParticles, 7);
    EXPECT_EQ(eng::Files::readCount(), before + 2);
}

TEST_F(ParticleTest, LoadsAPlistWithItsTextureBesideIt) {
    const std::string dir = dataDir() + "fx/";
    // The length is passed explicitly because the picture contains zero bytes, and a string built
    // from the pointer alone would end at the first one.
    writeFile(dir + "spark.png", std::string(reinterpret_cast<const char*>(PNG_2x3), sizeof PNG_2x3));
    // The texture is named without a folder, so it is found only if the name is taken relative to
    // the plist. The key someFlag, with a value that is neither number nor text, must not disturb
    // the keys around it.
    writeFile(dir + "burst.plist",
              plist("<key>maxParticles</key><integer>40</integer>\n"
                    "<key>duration</key><real>0.5</real>\n"
                    "<key>particleLifespan</key><real>2</real>\n"
                    "<key>particleLifespanVariance</key><real>0.5</real>\n"
                    "<key>angle</key><real>45</real>\n"
                    "<key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>\n"
                    "<key>startColorRed</key><real>0.25</real>\n"
                    "<key>sourcePositionVariancex</key><real>12</real>\n"
                    "<key>finishParticleSize</key><real>5</real>\n"
                    "<key>blendFuncDestination</key><integer>1</integer>\n"
                    "<key>someFlag</key><true/>\n"
                    "<key>textureFileName</key><string>spark.png</string>\n"));
    ParticleSystem* ps = ParticleSystem::createFromFile(dir + "burst.plist");
    ASSERT_NE(ps, nullptr);
    const ParticleConfig& c = ps->config();
    EXPECT_EQ(c.totalParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.life, 2.f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.5f);
    EXPECT_FLOAT_EQ(c.angle, 45.f);
    EXPECT_FLOAT_EQ(c.gravity.y, -50.f);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.25f);
    EXPECT_FLOAT_EQ(c.posVar.x, 12.f);
    EXPECT_FLOAT_EQ(c.endSize, 5.f);
    EXPECT_TRUE(c.additive);
    // 40 particles divided by a life of 2 s.
    EXPECT_FLOAT_EQ(c.emissionRate, 20.f) << "a file fills its pool once per lifetime";
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->width(), 2);
    EXPECT_EQ(ps->getTexture()->height(), 3);

    // The game's burst: the file's look with its own count and length.
    ps->setDuration(0.3f);
    // Neither this nor the new duration works the rate out again: it stays at 20 a second, so 0.3
    // s gives 6 births and not 50.
    ps->setTotalParticles(50);
    ps->setAutoRemoveOnFinish(true);
    test::scene()->addChild(ps);
    // 0.32 s, one frame past the end of the emission.
    step(16);
    EXPECT_EQ(ps->emittedCount(), 6) << "20 a second for 0.3 s";
}

// What can be read is kept and only the faulty part falls back to its default. In "bad number" the
// count of 12 survives while the angle returns to 90; in "value missing" the reader must go on
// from the second key and still find 12. The absurd count is cut to 10000.
TEST_F(ParticleTest, BadFilesGiveAWorkingEmitterAndALogLine) {
    struct Case {
        const char* name;
        const char* file;  // null: no file at all
        const char* logWord;
        int totalParticles;
        float angle;
    } cases[] = {
        {"missing", nullptr, "cannot read", 100, 90.f},
        {"not xml", "<plist><dict><key>angle</key>", "not readable", 100, 90.f},
        {"no dict", "<plist><array/></plist>", "dict", 100, 90.f},
        {"bad number",
         "<plist><dict><key>maxParticles</key><integer>12</integer>"
         "<key>angle</key><real>north</real></dict></plist>",
         "not a number", 12, 90.f},
        {"value missing",
         "<plist><dict><key>angle</key><key>maxParticles</key><integer>12</integer></dict></plist>",
         "no value", 12, 90.f},
        {"absurd count", "<plist><dict><key>maxParticles</key><integer>1000000000</integer></dict></plist>",
         "particles", 10000, 90.f},
        {"no texture",
         "<plist><dict><key>angle</key><real>30</real>"
         "<key>textureFileName</key><string>gone.png</string></dict></plist>",
         "not found", 100, 30.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a file name of its own, so a result remembered from one load cannot serve
        // another. In the "missing" case the file is never written.
        const std::string path = dataDir() + k.name + std::string(".plist");
        if (k.file) writeFile(path, k.file);
        test::ErrorLog log;
        ParticleSystem* ps = ParticleSystem::createFromFile(path);
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(log.mentions(k.logWord)) << (log.errors.empty() ? "no error" : log.errors.front());
        EXPECT_EQ(ps->getTotalParticles(), k.totalParticles);
        EXPECT_FLOAT_EQ(ps->config().angle, k.angle);
        EXPECT_EQ(ps->getTexture(), nullptr);
        // It still runs and draws (soft dots).
        ps->setDuration(0.1f);
        // Set by hand because the rate differs with each file's pool. At 100 a second the three
        // frames give six particles and end at 0.06 s, within the 0.1 s duration.
        ps->setEmissionRate(100.f);
        test::scene()->addChild(ps);
        step(3);
        test::RecordingRenderer r;
        test::drawScene(r);
        ASSERT_EQ(r.batches.size(), 1u);
        EXPECT_NE(r.batches[0].texture, nullptr);
        // Each case expects exactly one batch, so the emitter has to be gone before the next one
        // draws.
        ps->removeFromParent();
    }
}

// One particle is born at x = 100, then the emitter moves to 300 and is drawn with no step
// between, so the particle's own motion cannot blur the result.
TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornRelativeOnesFollow) {
    struct Case {
        eng::PositionType type;
        float expectedX;
    } cases[] = {{eng::PositionType::Free, 100.f}, {eng::PositionType::Relative, 300.f}};
    for (const Case& k : cases) {
        ParticleConfig c;
        c.totalParticles = 1;
        c.emissionRate = 100.f;
        c.life = 10.f;
        c.positionType = k.type;
        ParticleSystem* ps = addEmitter(c);
        step();
        ASSERT_EQ(ps->particleCount(), 1);
        ps->setPosition(300.f, 100.f);
        test::RecordingRenderer r;
        test::drawScene(r);
        ASSERT_EQ(r.batches.size(), 1u);
        float cx = 0.f;
        // The mean of the quad's four corners is its centre, whatever its size or spin.
        for (const eng::Vertex& v : r.batches[0].vertices) cx += v.x / 4.f;
        EXPECT_NEAR(cx, k.expectedX, 1e-3f);
        ps->removeFromParent();
    }
}

// 1000 a second over one frame of 0.02 s is exactly the 20 the pool holds, so a single step fills
// it.
TEST_F(ParticleTest, DrawsEveryParticleAsOneSpunQuadInOneBatch) {
    ParticleConfig c;
    c.totalParticles = 20;
    c.emissionRate = 1000.f;
    c.life = 5.f;
    c.startSize = 10.f;
    // Equal start and end spin keep the angle at 90 whatever the particle's age, so the step
    // before drawing does not turn it further.
    c.startSpin = c.endSpin = 90.f;
    c.positionType = eng::PositionType::Relative;
    c.additive = true;
    c.startColor = {1.f, 0.5f, 0.f, 1.f};
    ParticleSystem* ps = addEmitter(c);
    ps->setOpacity(128);
    step();
    ASSERT_EQ(ps->particleCount(), 20);
    test::RecordingRenderer r;
    test::drawScene(r);
    ASSERT_EQ(r.batches.size(), 1u) << "one draw call for the whole emitter";
    const auto& b = r.batches[0];
    // Four vertices for each of the 20 quads, and below it six indices each for two triangles.
    EXPECT_EQ(b.vertices.size(), 80u);
    EXPECT_EQ(b.indexCount, 120);
    EXPECT_EQ(b.blend, eng::BlendMode::Additive);
    EXPECT_NE(b.texture, nullptr) << "no texture: the soft dot";
    // Speed 0: every particle sits on the emitter. Spun 90 degrees clockwise,
    // the picture's top-left corner is drawn at the quad's top right.
    const eng::Vertex& topLeft = b.vertices[0];
    EXPECT_FLOAT_EQ(topLeft.u, 0.f);
    EXPECT_FLOAT_EQ(topLeft.v, 0.f);
    // Unspun, this corner would lie at (95, 105), half the size of 10 left of and above the
    // centre. A quarter turn clockwise about (100, 100) takes it to (105, 105).
    EXPECT_NEAR(topLeft.x, 105.f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 105.f, 1e-3f);
    EXPECT_EQ(topLeft.r, 255);
    EXPECT_NEAR(topLeft.g, 128, 1);
    // Opacity goes into alpha only: red stays at 255 and green at about half.
    EXPECT_NEAR(topLeft.a, 128, 1) << "the node's opacity fades its particles";
}

TEST_F(ParticleTest, SunPresetIsAnEndlessAdditiveGlowThatRises) {
    ParticleSystem* sun = ParticleSystem::createSun();
    sun->setPosition(360.f, 600.f);
    test::scene()->addChild(sun);
    // Five seconds, long enough for the glow to build up and for a drift to show.
    step(250);
    EXPECT_TRUE(sun->isActive());
    EXPECT_GT(sun->particleCount(), 100);
    test::RecordingRenderer r;
    test::drawScene(r);
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].blend, eng::BlendMode::Additive);
    // Averaged over all vertices, which gives the mean of the particle centres because each quad
    // is symmetric about its own. The emitter sits at y = 600, so a mean above 601 is more than
    // its own position can explain.
    double y = 0.0;
    for (const eng::Vertex& v : r.batches[0].vertices) y += v.y;
    y /= static_cast<double>(r.batches[0].vertices.size());
    EXPECT_GT(y, 601.0) << "the glow drifts upwards";
}
