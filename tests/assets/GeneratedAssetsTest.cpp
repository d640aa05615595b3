// Everything the asset tool wrote into the build's Resources/ is usable by
// the game: every picture decodes at the size its users cut it by, every
// sound loads in the mixer at its length, the fonts render, the particle
// file finds its dot, the texts read back.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResFormat.h"
#include "Pack.h"
#include "Pictures.h"
#include "Sounds.h"
#include "Synth.h"
#include "Texts.h"
#include "Tune.h"
#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/support/ResourcesFixture.h"

namespace {

// The one id without a picture. The loop that loads every picture skips it, and a test of its own
// covers it.
constexpr int NO_PICTURE_ID = 24;

class GeneratedAssetsTest : public test::ResourcesTest {
protected:
    // The drawings, made once per process and only by the tests that compare with them.
    static const Picture& drawing(const std::string& path) {
        // Built on the first call and then shared by all tests in the process, so the references
        // handed out stay valid between tests.
        static const std::map<std::string, Picture> drawn = [] {
            std::map<std::string, Picture> all;
            // The path is copied as the key before the picture, path included, is moved into the
            // map.
            for (Picture& p : drawAllPictures()) all[p.path] = std::move(p);
            return all;
        }();
        // at() throws for an unknown path, so a picture without a drawing fails the test instead
        // of being compared with an empty one.
        return drawn.at(path);
    }

    // A packed picture's bytes as the loader sees them after repair.
    static std::vector<uint8_t> repairedBytes(const DataResZip& r) {
        std::vector<uint8_t> box;
        // An ASSERT returns without a value and so cannot stand in a function that returns a
        // vector. If the read fails, the range check below sees an empty box and returns no bytes.
        EXPECT_TRUE(eng::Files::readAll(r.path, box));
        // The sign checks come first because the sum is unsigned, where a negative offset would
        // turn into a huge number.
        if (r.offset < 0 || r.size <= 0 || static_cast<size_t>(r.offset) + r.size > box.size()) return {};
        std::vector<uint8_t> bytes(box.begin() + r.offset, box.begin() + r.offset + r.size);
        const uint8_t* header =
            r.type == ResFormat::TYPE_PNG ? ResFormat::PNG_HEADER : ResFormat::JPEG_HEADER;
        std::memcpy(bytes.data(), header, ResFormat::headerBytesFor(r.type));
        return bytes;
    }
};

TEST_F(GeneratedAssetsTest, EveryPictureLoadsAtItsDrawnSize) {
    const Res* res = Res::getInstance();
    ASSERT_EQ(res->records().size(), static_cast<size_t>(ResDefault::IMG_COUNT));
    int plain = 0;
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        if (id == NO_PICTURE_ID) continue;
        const std::string path = res->getImg(id);
        SCOPED_TRACE(path);
        const DataResZip* r = res->getRecord(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->type,
                  path.substr(path.size() - 4) == ".jpg" ? ResFormat::TYPE_JPEG : ResFormat::TYPE_PNG);
        // The name is what follows the last slash. A path without one works too: npos + 1 wraps to
        // 0 and the whole path is taken.
        EXPECT_EQ(r->name, path.substr(path.rfind('/') + 1));
        // Packed pictures live only in their containers, the rest only as files.
        EXPECT_EQ(eng::Files::exists(path), r->size == 0);
        // Adds 1 for each picture that has no bytes in a container, which the check after the loop
        // needs to find at least once.
        plain += r->size == 0;

        eng::Texture* t = MySprite::getTexttureCacle(id);
        ASSERT_NE(t, nullptr);
        const Picture& want = drawing(path);
        EXPECT_EQ(t->width(), want.width);
        EXPECT_EQ(t->height(), want.height);
    }
    EXPECT_GE(plain, 1) << "at least one picture is loaded from its own file";
    // googletest evaluates the message only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GeneratedAssetsTest, PackedPicturesAreSpoiledAndRepairFaithfully) {
    const Res* res = Res::getInstance();
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        const DataResZip* r = res->getRecord(id);
        // Leaves out the id without a picture and those stored as plain files; neither has bytes
        // in a container.
        if (!r || r->size == 0) continue;
        SCOPED_TRACE(r->name);
        std::vector<uint8_t> box;
        ASSERT_TRUE(eng::Files::readAll(r->path, box));
        ASSERT_LE(static_cast<size_t>(r->offset) + r->size, box.size());
        const uint8_t* header =
            r->type == ResFormat::TYPE_PNG ? ResFormat::PNG_HEADER : ResFormat::JPEG_HEADER;
        // Every single header byte must differ, not just the header as a whole, so a partly
        // readable header fails as well.
        for (size_t i = 0; i < ResFormat::headerBytesFor(r->type); ++i)
            EXPECT_NE(box[r->offset + i], header[i]) << "header byte " << i << " left as it was";

        const std::vector<uint8_t> bytes = repairedBytes(*r);
        eng::DecodedImage img;
        ASSERT_TRUE(eng::decodeImage(bytes.data(), bytes.size(), img, r->name));
        const Picture& want = drawing(res->getImg(id));
        // Has to stop the test on a mismatch, because the loops below index both pictures with the
        // same position.
        ASSERT_EQ(img.rgba.size(), want.rgba.size());
        if (r->type == ResFormat::TYPE_PNG) {
            EXPECT_TRUE(img.rgba == want.rgba) << "PNG keeps every pixel";
        } else {
            // Sums the differences of red, green and blue and steps over alpha. JPEG is lossy, so
            // only the average can be held to a limit.
            double diff = 0;
            for (size_t i = 0; i < img.rgba.size(); i += 4)
                for (int c = 0; c < 3; ++c) diff += std::abs(int(img.rgba[i + c]) - int(want.rgba[i + c]));
            // Size / 4 * 3 is the number of colour values. A 720 by 1200 picture has 864000 pixels
            // and 2592000 values, so its differences may add up to just under 10368000.
            EXPECT_LT(diff / static_cast<double>(img.rgba.size() / 4 * 3), 4.0)
                << "JPEG stays close to the drawing";
        }
    }
}

TEST_F(GeneratedAssetsTest, StripsHaveTheCellsTheirUsersCut) {
    struct Want {
        int id, width, height;
    };
    // Gems: seven 90-pixel squares; fire: 8 frames of 90; explosion: 8 of 150;
    // the two full-screen menu pictures.
    for (const Want& w : {Want{31, 630, 90}, Want{35, 720, 90}, Want{34, 1200, 150}, Want{10, 720, 1200},
                          Want{18, 720, 1200}}) {
        eng::Texture* t = MySprite::getTexttureCacle(w.id);
        ASSERT_NE(t, nullptr) << w.id;
        EXPECT_EQ(t->width(), w.width) << w.id;
        EXPECT_EQ(t->height(), w.height) << w.id;
    }
    eng::Texture* thunder = MySprite::getTexttureCacle(32);
    ASSERT_NE(thunder, nullptr);
    // Only the division is fixed here, not the width itself. With a remainder, the edges of the
    // frames would fall between pixels.
    EXPECT_EQ(thunder->width() % 8, 0) << "the thunder strip is cut into 8 frames";
}

TEST_F(GeneratedAssetsTest, TheIdWithoutAPictureHasAnEmptyRecordAndNoFile) {
    const DataResZip* r = Res::getInstance()->getRecord(NO_PICTURE_ID);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size, 0);
    EXPECT_EQ(Res::getInstance()->getImg(NO_PICTURE_ID), "");
    EXPECT_EQ(MySprite::getTexttureCacle(NO_PICTURE_ID), nullptr);
}

TEST_F(GeneratedAssetsTest, TextsReadBackInBothLanguages) {
    Res* res = Res::getInstance();
    for (int language : {0, 1}) {
        // The resources are one shared object, so a language stays set until the next call. The
        // loop ends on 1, which is why the Vietnamese check below needs no call of its own.
        res->initRes(language);
        const auto& want = language == 1 ? assetgen::vietnameseTexts() : assetgen::englishTexts();
        ASSERT_EQ(want.size(), static_cast<size_t>(ResDefault::STRING_COUNT));
        for (int id = 0; id < ResDefault::STRING_COUNT; ++id) EXPECT_EQ(res->getString(id), want[id]);
    }
    std::vector<uint8_t> vn;
    ASSERT_TRUE(eng::Files::readAll("datar/datsvn126723.dat", vn));
    EXPECT_NE(vn.at(4), 0) << "the Vietnamese texts are scrambled";
    EXPECT_EQ(res->getString(0), "CỔ ĐIỂN");
    // Besides checking the way back, this leaves the shared object on English for the tests that
    // follow.
    res->initRes(0);
    EXPECT_EQ(res->getString(0), "CLASSIC");
    // The placeholder must come through unchanged, since the number is put in its place later.
    EXPECT_EQ(res->getString(9), "Your score: %d");
}

TEST_F(GeneratedAssetsTest, FontsRenderText) {
    for (const char* font : {"fonts/arial.ttf", "fonts/colossalis.ttf"}) {
        SCOPED_TRACE(font);
        eng::Label* label = eng::Label::create("Score: 1234", font, 40.f);
        ASSERT_NE(label, nullptr);
        // Loose lower bounds for 11 characters at size 40: they catch an empty or collapsed label
        // without depending on exact glyph widths.
        EXPECT_GT(label->getContentSize().width, 100.f);
        EXPECT_GT(label->getContentSize().height, 20.f);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GeneratedAssetsTest, TheSunParticleFileFindsItsDot) {
    eng::ParticleSystem* sun = eng::ParticleSystem::createFromFile("Particles/SmallSun.plist");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->getTexture(), nullptr);
    EXPECT_EQ(sun->getTexture()->width(), 32);
    EXPECT_EQ(sun->config().totalParticles, 40);
    EXPECT_TRUE(sun->config().additive);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The sounds through the real mixer, on SDL's silent driver.
class GeneratedSoundsTest : public GeneratedAssetsTest {
protected:
    void SetUp() override {
        GeneratedAssetsTest::SetUp();
        // The shared audio engine has to end up with an open device here, because the tests below
        // talk to SDL_mixer directly.
        eng::Audio::instance().init(false);
        ASSERT_TRUE(eng::Audio::instance().hasDevice());
    }
    void TearDown() override {
        eng::Audio::instance().shutdown();
        // Brings the shared engine back up after the shutdown, so that later tests do not find it
        // closed. The base class is torn down last, in the reverse order of SetUp.
        eng::Audio::instance().init(true);
        GeneratedAssetsTest::TearDown();
    }
};

TEST_F(GeneratedSoundsTest, EverySoundDecodesAtItsLength) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The return value is how many times the device has been opened, so 1 means open exactly once.
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    // SDL_mixer converts what it loads to the device's format. Only at the same rate can the
    // lengths below be compared frame by frame, and only with 16-bit samples does the later cast
    // to int16_t hold.
    ASSERT_EQ(frequency, assetgen::SAMPLE_RATE);
    ASSERT_EQ(format, AUDIO_S16SYS);
    const Res* res = Res::getInstance();
    for (int id = 0; id < ResDefault::SOUND_COUNT; ++id) {
        const std::string path = res->getSound(id);
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(eng::Files::readAll(path, bytes));
        if (path.substr(path.size() - 4) == ".wav") {
            ASSERT_GE(bytes.size(), 44u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
            EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
            // Two-byte little-endian fields of the WAV header: the format tag at 20 and the bits
            // per sample at 34. The bytes 16, 0 read as 16. The size check above covers both
            // positions.
            EXPECT_EQ(bytes[20] | bytes[21] << 8, 1) << "integer PCM";
            EXPECT_EQ(bytes[34] | bytes[35] << 8, 16) << "16-bit";
        } else {
            // Cut to the file's size, so that a file shorter than 200 bytes is not read past its
            // end.
            const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 200));
            EXPECT_NE(head.find("Info"), std::string::npos) << "the LAME info tag is in the first frame";
        }

        Mix_Chunk* chunk = Mix_LoadWAV(eng::Files::fullPath(path).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // alen counts bytes, and a frame is one 2-byte sample per channel. In stereo, 4000 bytes
        // are 1000 frames.
        const size_t frames = chunk->alen / (2 * static_cast<size_t>(channels));
        const assetgen::SoundAsset made = assetgen::makeSound(id, path);
        // Divided by the sound's own channel count, which may differ from the mixer's; frames can
        // be compared either way.
        const size_t want = made.pcm.size() / static_cast<size_t>(made.channels);
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(want), 2.0)
            << "the decoder trims the encoder's delay and padding";
        if (made.loop) {
            // Where the loop meets itself the wave bends no harder than it
            // does on either side: a cut would show as a spike in the second
            // difference right at the seam.
            const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
            const size_t ch = static_cast<size_t>(channels);
            const size_t near = 400;
            // More than four times this length keeps the stretches before and after the seam well
            // apart.
            ASSERT_GT(frames, 4 * near);
            for (size_t c = 0; c < ch; ++c) {
                // The modulo makes the sound a ring: the frame after the last is the first again,
                // as the ear meets it in a loop.
                auto at = [&](size_t f) { return static_cast<int>(s[(f % frames) * ch + c]); };
                // The second difference, 0 on a straight line: 10, 20, 30 gives |30 - 40 + 10| =
                // 0, while 10, 20, 0 gives |0 - 40 + 10| = 30. Adding frames - 1 instead of
                // subtracting 1 keeps the unsigned index from wrapping below zero at f = 0.
                auto bend = [&](size_t f) { return std::abs(at(f + 1) - 2 * at(f) + at(f + frames - 1)); };
                int around = 0;
                // Starts at 2, so that the two frames whose neighbours lie across the seam, the
                // first and the last, stay out of the reference value.
                for (size_t f = 2; f < near; ++f) around = std::max({around, bend(f), bend(frames - f)});
                const int seam = std::max(bend(0), bend(frames - 1));
                // One and a half times the strongest bend nearby, in whole numbers: with 100
                // around it, the seam may reach 150.
                EXPECT_LE(seam, around + around / 2) << "channel " << c;
            }
        }
        Mix_FreeChunk(chunk);
    }
}

TEST_F(GeneratedSoundsTest, TheGamePlaysThemThroughTheAudioEngine) {
    eng::Audio& audio = eng::Audio::instance();
    const Res* res = Res::getInstance();
    for (int id = 0; id < ResDefault::SOUND_COUNT; ++id) {
        // This sound is the music, played through the background channel further down.
        if (id == 3) continue;
        // Sound 16 is the only one started as a loop. An id of 0 means that nothing was started.
        EXPECT_NE(audio.playEffect(res->getSound(id), id == 16, 0.5f), 0u) << res->getSound(id);
    }
    // The looping effect would not end by itself, so everything is stopped before the music is
    // tried.
    audio.stopAllEffects();
    audio.playBackgroundMusic(res->getSound(3), true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
