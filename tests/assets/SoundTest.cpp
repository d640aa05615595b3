// The sound functions under the player's volumes, and the small helpers.
#include <gtest/gtest.h>

#include "App/MyApp.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Util/Util.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"

namespace {

// Audio, resources and the app are shared by the whole process, so each test sets the volumes it
// depends on rather than relying on what it finds.
class SoundTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::Audio::instance().init(true);
        eng::Audio::instance().stopBackgroundMusic();
        Res::getInstance()->initRes(0);
        // Destroying first makes getInstance build an app for this test instead of handing back
        // one that is already there.
        MyApp::destroyInstance();
        app = MyApp::getInstance();
    }

    void TearDown() override {
        stopSoundBg();
        MyApp::destroyInstance();
        HeadlessTest::TearDown();
    }

    MyApp* app = nullptr;  // not owned: the process-wide instance
};

TEST_F(SoundTest, EffectsPlayOnlyFromTheAudibleVolume) {
    struct Case {
        float volume;
        bool plays;
    };
    const std::string click = Res::getInstance()->getSound(4);
    // The limit is 0.05 and belongs to the audible side: 0.0499 stays silent, 0.05 plays.
    for (const Case& c :
         {Case{0.f, false}, Case{0.04f, false}, Case{0.0499f, false}, Case{0.05f, true}, Case{1.f, true}}) {
        SCOPED_TRACE(c.volume);
        app->effectVolume = c.volume;
        // The audio instance outlives a test and its count runs on, so only the difference across
        // the call means something.
        const int started = eng::Audio::instance().effectsStarted();
        const int id = playSoundEffect(click);
        EXPECT_EQ(id != 0, c.plays);
        EXPECT_EQ(eng::Audio::instance().effectsStarted() - started, c.plays ? 1 : 0);
        if (c.plays) {
            EXPECT_EQ(eng::Audio::instance().lastEffectPath(), click);
        }
    }
}

TEST_F(SoundTest, AMissingEffectReturnsZero) {
    // At full volume a zero can come only from the missing sound, not from the volume check.
    app->effectVolume = 1.f;
    EXPECT_EQ(playSoundEffect("sound/none.mp3"), 0);
}

TEST_F(SoundTest, MusicStartsOnlyFromTheAudibleVolume) {
    const std::string music = Res::getInstance()->getSound(ResId::SOUND_BG);
    app->musicVolume = 0.04f;
    playSoundBg(music);
    EXPECT_FALSE(isPlayingBG());

    app->musicVolume = 0.05f;
    playSoundBg(music);
    EXPECT_TRUE(isPlayingBG());
    stopSoundBg();
    EXPECT_FALSE(isPlayingBG());
}

TEST_F(SoundTest, VolumesGoToTheAudioEngine) {
    setValueMusic(0.3f);
    setValueEff(0.6f);
    EXPECT_FLOAT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.6f);
}

TEST_F(SoundTest, ByteOrderAndClock) {
    const uint8_t bytes[4] = {0xFF, 0xFE, 0x12, 0x34};
    // The high byte comes first: 0xFF, 0xFE is 65534, where a signed short would give -2. The int
    // below has its top bit set, so it is compared as uint32_t.
    EXPECT_EQ(Util::byteToShort(bytes), 0xFFFE) << "unsigned";
    EXPECT_EQ(static_cast<uint32_t>(Util::byteToInt(bytes)), 0xFFFE1234u);
    const uint8_t small[4] = {0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(Util::byteToInt(small), 0x00010203);

    // The time does not fit in 32 bits, so a result narrowed to int would fail here.
    eng::Clock::setMs(1'700'000'123'456LL);
    EXPECT_EQ(Util::systemCurrentMilisecond(), 1'700'000'123'456LL);
    step(50);
    EXPECT_EQ(Util::systemCurrentMilisecond(), 1'700'000'124'456LL) << "fifty 0.02 s steps are one second";
}

TEST_F(SoundTest, RandFloatStaysInItsRange) {
    eng::Random::seed(7);
    // Both start outside the range on the wrong side, so the first draw replaces each of them.
    float low = 10.f, high = -10.f;
    for (int i = 0; i < 2000; ++i) {
        const float r = randFloat(-2.f, 3.f);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_GE(low, -2.f);
    EXPECT_LT(high, 3.f);
    // The range is 5 wide, so each 0.1 end should catch about 40 of the 2000 draws. The fixed seed
    // makes the outcome repeatable.
    EXPECT_LT(low, -1.9f);
    EXPECT_GT(high, 2.9f);
    eng::Random::seed(7);
    const float first = randFloat(-2.f, 3.f);
    eng::Random::seed(7);
    EXPECT_EQ(randFloat(-2.f, 3.f), first) << "the engine's seeded generator";
}

TEST_F(SoundTest, ReScaleKeepsTheAspectOnAStretchedScreen) {
    struct Case {
        float sx, sy;
        float wantX, wantY;
    };
    // The axis with the larger view scale is shrunk by the ratio of the two. With 0.5 and 1, y
    // becomes 2 x 0.5 = 1, and both axes then show at 1 on screen. Equal scales leave the sprite
    // alone.
    for (const Case& c : {Case{0.5f, 1.f, 2.f, 1.f}, Case{1.f, 0.5f, 1.f, 2.f}, Case{0.8f, 0.8f, 2.f, 2.f}}) {
        app->viewScaleX = c.sx;
        app->viewScaleY = c.sy;
        eng::Sprite* s = eng::Sprite::create();
        s->setScale(2.f, 2.f);
        Util::reScaleSprite(s);
        EXPECT_FLOAT_EQ(s->getScaleX(), c.wantX);
        EXPECT_FLOAT_EQ(s->getScaleY(), c.wantY);
    }
}

}  // namespace
