// Audio without a sound card: headless (no device at all) and on SDL's silent
// dummy driver, where the mixer really decodes and mixes.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "tests/support/Headless.h"

namespace {

using eng::Audio;
using std::chrono::milliseconds;

// WAV numbers are little-endian. Shifting the value puts the low byte first whatever the byte
// order of the host: 22050 is 0x5622 and goes out as 0x22, 0x56.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
// Low half first, so that together with put16 the four bytes come out in little-endian order.
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM tone: RIFF header, fmt chunk, data chunk.
void writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // The fraction is cut off: 0.05 s gives 1102 samples (from 1102.5), 0.5 s gives 11025.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of fmt chunk, 8 of data
    // header, then two per sample. For the 0.05 s tone that is 36 + 2204 = 2240.
    put32(out, 36 + samples * 2);
    // Two four-byte ids in one write; the space at the end belongs to the id "fmt ".
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields are the bytes per
    // sample frame and the bits per sample, and must agree with it.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The sine goes through int16_t first because converting a negative double straight to an
        // unsigned type is undefined. The peak of 8000 stays well inside the 16-bit range.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
    }
}

enum class Mode { Headless, DummyDevice };

// Audio is one shared instance, so what a test leaves in it would reach the next one. SetUp writes
// a short tone and a longer song and starts collecting error lines; TearDown closes the device and
// puts the volumes back to 1. Opening a device is left to the test or to the derived fixture.
class AudioTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level == eng::LogLevel::Error) errors_.push_back(line);
        });
        tone_ = dataDir() + "tone.wav";
        song_ = dataDir() + "song.wav";
        writeWav(tone_, 0.05);
        writeWav(song_, 0.5);
    }
    void TearDown() override {
        Audio::instance().shutdown();
        Audio::instance().setBackgroundMusicVolume(1.f);
        Audio::instance().setEffectsVolume(1.f);
        // The sink captures this fixture, so it has to go before the fixture does.
        eng::setLogSink({});
        HeadlessTest::TearDown();
    }
    int errorsMentioning(const std::string& part) const {
        int n = 0;
        // Adds 1 for a line that contains the text, however often it occurs in that line.
        for (const std::string& line : errors_) n += line.find(part) != std::string::npos;
        return n;
    }

    std::string tone_, song_;
    std::vector<std::string> errors_;
};

// Runs a test once without a device and once on the dummy driver. The audio.* expectations hold in
// both modes; the Mix_* ones need an open mixer and are guarded by the mode.
class AudioModeTest : public AudioTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Audio::instance().init(GetParam() == Mode::Headless);
        // Stops the test here if the device is not in the state the mode asks for, since the mixer
        // checks would then mean nothing.
        ASSERT_EQ(Audio::instance().hasDevice(), GetParam() == Mode::DummyDevice);
    }
};

std::string modeName(const ::testing::TestParamInfo<Mode>& mode) {
    return mode.param == Mode::Headless ? "Headless" : "DummyDevice";
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioModeTest, ::testing::Values(Mode::Headless, Mode::DummyDevice),
                         modeName);

TEST_P(AudioModeTest, EveryEffectGetsItsOwnIdEvenPastTheFirstChannels) {
    Audio& audio = Audio::instance();
    // The counter belongs to the shared instance and may already hold effects of earlier tests, so
    // the difference is what gets compared.
    const int startedBefore = audio.effectsStarted();
    std::set<unsigned int> ids;
    for (int i = 0; i < 40; ++i) {
        // Looped, because the tone lasts 50 ms and the first ones could end before the mixer is
        // asked for its count. Forty is well past the eight channels SDL_mixer starts with.
        const unsigned int id = audio.playEffect(tone_, true, 0.5f);
        EXPECT_GT(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(audio.effectsStarted() - startedBefore, 40);
    EXPECT_EQ(audio.lastEffectPath(), tone_);
    if (GetParam() == Mode::DummyDevice) {
        EXPECT_EQ(Mix_Playing(-1), 40) << "a sound was dropped";
    }

    // Stopping the same id twice and stopping 0 must cost no other sound: 40 playing become 39,
    // not 38.
    audio.stopEffect(*ids.begin());
    audio.stopEffect(*ids.begin());
    audio.stopEffect(0);
    if (GetParam() == Mode::DummyDevice) {
        EXPECT_EQ(Mix_Playing(-1), 39);
    }
    audio.stopAllEffects();
    if (GetParam() == Mode::DummyDevice) {
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

TEST_P(AudioModeTest, VolumesAreKeptWithinZeroToOne) {
    struct Case {
        float set, stored;
    };
    // Both bounds themselves and a value beyond either one: -0.5 is stored as 0 and 2 as 1.
    const Case cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.3f, 0.3f}, {1.f, 1.f}, {2.f, 1.f}};
    Audio& audio = Audio::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio.setBackgroundMusicVolume(c.set);
        audio.setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.stored);
        if (GetParam() == Mode::DummyDevice) {
            // Passing -1 asks for the volume without changing it. The mixer's scale ends at 128,
            // so 0.3 gives 38.4, rounded to 38.
            EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(c.stored * MIX_MAX_VOLUME)));
        }
    }
}

TEST_P(AudioModeTest, MissingSoundReturnsZeroAndLogsOnce) {
    Audio& audio = Audio::instance();
    const int startedBefore = audio.effectsStarted();
    // 0 is the id of a sound that did not start. The second request fails as well but adds no
    // second log line, and neither moves the counter of started effects.
    EXPECT_EQ(audio.playEffect("sound/no-such-sound.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("sound/no-such-sound.mp3"), 0u);
    EXPECT_EQ(errorsMentioning("no-such-sound.mp3"), 1);
    EXPECT_EQ(audio.effectsStarted(), startedBefore);

    audio.playBackgroundMusic("sound/no-such-song.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(errorsMentioning("no-such-song.mp3"), 1);
}

TEST_P(AudioModeTest, MusicPlaysPausesResumesAndStops) {
    Audio& audio = Audio::instance();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadBackgroundMusic(song_);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "preloading does not play";

    audio.playBackgroundMusic(song_, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // A track that cannot load leaves the current one playing.
    audio.preloadBackgroundMusic("sound/no-such-song.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic(false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume does not restart a stopped track";
    audio.playBackgroundMusic(song_, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // The earlier stop passed false, this one true: either way the music counts as stopped at
    // once.
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EffectVolumeScalesEachEffectsOwnVolume) {
    Audio& audio = Audio::instance();
    audio.init(false);
    // Set before the effect starts, so its first volume is already the product: 0.5 * 0.5 = 0.25,
    // or 32 of 128. Raising the effects volume to 1 later leaves the effect's own 0.5, or 64.
    audio.setEffectsVolume(0.5f);
    ASSERT_GT(audio.playEffect(tone_, true, 0.5f), 0u);
    int channel = -1;
    // playEffect returns an id, not a channel, so the one playing channel is looked up in the
    // mixer. Mix_AllocateChannels(-1) reports the number of channels without changing it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (Mix_Playing(ch)) channel = ch;
    }
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
    audio.setEffectsVolume(1.f);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2) << "a playing effect follows the volume";
}

TEST_F(AudioTest, StaleIdDoesNotStopTheSoundThatReusedItsChannel) {
    Audio& audio = Audio::instance();
    audio.init(false);
    const unsigned int shortOne = audio.playEffect(tone_, false);
    ASSERT_GT(shortOne, 0u);
    // The dummy driver plays in real time: 50 ms of sound.
    for (int i = 0; i < 200 && Mix_Playing(-1) > 0; ++i) std::this_thread::sleep_for(milliseconds(10));
    // The wait gives up after about 2 s. The tone must have ended by now, or its channel would not
    // be free for the next sound.
    ASSERT_EQ(Mix_Playing(-1), 0);

    const unsigned int looping = audio.playEffect(tone_, true);
    ASSERT_GT(looping, 0u);
    EXPECT_NE(looping, shortOne);
    // The old id has to be recognised as finished: if it still led to its former channel, this
    // call would silence the looping sound.
    audio.stopEffect(shortOne);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.stopEffect(looping);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, UndecodableSoundReturnsZeroAndLogs) {
    const std::string bad = dataDir() + "bad.wav";
    // The temporary stream is closed at the end of this statement, so the words are on disk before
    // the file is played.
    std::ofstream(bad, std::ios::binary) << "this is not a sound at all, only words";
    Audio& audio = Audio::instance();
    audio.init(false);
    EXPECT_EQ(audio.playEffect(bad), 0u);
    // Counted before the music is tried with the same file, so this one line belongs to the
    // effect.
    EXPECT_EQ(errorsMentioning("bad.wav"), 1);
    audio.playBackgroundMusic(bad);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MusicPlayedOnceEndsByItself) {
    Audio& audio = Audio::instance();
    audio.init(false);
    audio.playBackgroundMusic(tone_, false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Polls for up to about 2 s but leaves as soon as the 50 ms tone is over.
    for (int i = 0; i < 200 && audio.isBackgroundMusicPlaying(); ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, UnusableDriverFallsBackToTheSilentOne) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::instance().init(false);
    // The variable is put back right after init, so later tests open their usual driver. An empty
    // value is treated like an unset one.
    if (saved.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    EXPECT_TRUE(Audio::instance().hasDevice());
    EXPECT_GT(Audio::instance().playEffect(tone_), 0u);
}

// A window's device opens after its first frame: what the game asked of
// the music meanwhile holds once it is open; effects of that moment are not
// played late.
TEST_F(AudioTest, ADeferredDeviceOpensWithTheMusicAsTheGameLeftIt) {
    enum class Then { Nothing, Pause, Stop, PlayMissing };
    struct Case {
        const char* name;
        Then then;
        bool playing, paused;  // the mixer's, once the device is open
    };
    // The mixer counts paused music as playing, so the paused row expects true for both, and the
    // game-side answer is playing && !paused.
    const Case cases[] = {
        {"played", Then::Nothing, true, false},
        {"played then paused", Then::Pause, true, true},
        {"played then stopped", Then::Stop, false, false},
        {"a missing track asked for after", Then::PlayMissing, true, false},
    };
    Audio& audio = Audio::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.initDeferred();
        EXPECT_TRUE(audio.isDeferred());
        EXPECT_FALSE(audio.hasDevice());
        audio.playBackgroundMusic(song_, true);
        if (c.then == Then::Pause) audio.pauseBackgroundMusic();
        if (c.then == Then::Stop) audio.stopBackgroundMusic(false);
        if (c.then == Then::PlayMissing) audio.playBackgroundMusic("sound/no-such-song.mp3");
        EXPECT_GT(audio.playEffect(tone_), 0u) << "an effect still gets its id";

        audio.openDeferred();
        EXPECT_FALSE(audio.isDeferred());
        ASSERT_TRUE(audio.hasDevice());
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.playing);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.paused);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing && !c.paused);
        EXPECT_EQ(Mix_Playing(-1), 0) << "the effect asked for before the device is not played late";
        // Resuming here also makes the last check of the loop hold for this row, which expects the
        // music to play after the second openDeferred.
        if (c.then == Then::Pause) {
            audio.resumeBackgroundMusic();
            EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        }
        audio.openDeferred();  // once only: nothing restarts
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing);
        // Closes the device for the next row: initDeferred leaves an open device open, and the row
        // would then not start deferred.
        audio.shutdown();
    }
    EXPECT_EQ(errorsMentioning("no-such-song.mp3"), 1);
}

TEST_F(AudioTest, AskingForTheDeviceAtOnceOpensADeferredOne) {
    Audio& audio = Audio::instance();
    audio.initDeferred();
    audio.playBackgroundMusic(song_, true);
    // init on a deferred device opens it straight away and must take over the music already asked
    // for, as openDeferred does.
    audio.init(false);
    EXPECT_FALSE(audio.isDeferred());
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_NE(Mix_PlayingMusic(), 0) << "the music asked for before plays";
    audio.initDeferred();
    EXPECT_TRUE(audio.hasDevice()) << "an open device stays open";
    EXPECT_FALSE(audio.isDeferred());
}

TEST_F(AudioTest, EveryCallWorksBeforeInitAndAfterShutdown) {
    Audio& audio = Audio::instance();
    // Brings the instance to the state without a device, whatever came before. From here on
    // effects still get ids and the music state still follows the calls, though nothing sounds.
    audio.shutdown();
    EXPECT_FALSE(audio.hasDevice());
    const unsigned int id = audio.playEffect(tone_);
    EXPECT_GT(id, 0u);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.playBackgroundMusic(song_);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

}  // namespace
