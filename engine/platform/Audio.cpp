#include "engine/platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {

constexpr int FIRST_CHANNELS = 16;
constexpr int MIX_FREQUENCY = 44100;
constexpr int MIX_CHUNK_SAMPLES = 2048;

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }
int toMixVolume(float v) { return static_cast<int>(clamp01(v) * MIX_MAX_VOLUME + 0.5f); }

// A regular file that holds something: the mixer opens whatever is there (a
// FIFO would block it), and without a device this is the only check left.
// An effect is decoded whole into memory, so it has a cap as well.
bool isReadableFile(const std::string& fullPath, size_t maxBytes = SIZE_MAX) {
    struct stat st;
    return stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
           static_cast<uint64_t>(st.st_size) <= maxBytes;
}

}  // namespace

struct Audio::Impl {
    bool initialised = false;
    bool headless = true;
    bool open = false;      // the mixer has a device (real or SDL's dummy driver)
    bool deferred = false;  // initDeferred(): the device opens at openDeferred()
    bool ownsSdlAudio = false;

    // Music: the one current track, kept loaded until stopped with release.
    Mix_Music* music = nullptr;
    std::string musicPath;  // empty when no track is loaded
    bool musicPlaying = false;
    bool musicPaused = false;
    bool musicLoops = true;
    float musicVolume = 1.f;

    // Effects: a play's id stays tied to its channel until the channel is
    // reused, so a stale id can never stop somebody else's sound.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::set<std::string> failed;  // paths already reported, so a missing sound logs once
    std::vector<unsigned int> channelIds;
    std::vector<float> channelVolumes;
    unsigned int nextId = 1;
    float effectsVolume = 1.f;
    std::string lastEffectPath;
    int effectsStarted = 0;

    bool openDevice();
    // Opens the device and sets the mixer up; the caller has set `headless`.
    void start();
    void closeDevice();
    bool loadTrack(const std::string& path);
    void releaseTrack();
    Mix_Chunk* chunkFor(const std::string& path);
    bool reportOnce(const std::string& path) { return failed.insert(path).second; }
    unsigned int takeId() {
        unsigned int id = nextId++;
        if (nextId == 0) nextId = 1;  // 0 means "nothing played"
        return id;
    }
    int channelOf(unsigned int id) const {
        for (size_t ch = 0; ch < channelIds.size(); ++ch) {
            if (channelIds[ch] == id) return static_cast<int>(ch);
        }
        return -1;
    }
};

bool Audio::Impl::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        ownsSdlAudio = true;
        if (Mix_OpenAudio(MIX_FREQUENCY, MIX_DEFAULT_FORMAT, 2, MIX_CHUNK_SAMPLES) == 0) return true;
        logInfo("Audio: no sound device (%s), using the silent driver", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio = false;
    } else {
        logInfo("Audio: audio init failed (%s), using the silent driver", SDL_GetError());
    }
    // Override, because an SDL_AUDIODRIVER from the environment would otherwise
    // win over the hint and the retry would fail the same way.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError("Audio: silent driver failed too (%s); sound is off", SDL_GetError());
        return false;
    }
    ownsSdlAudio = true;
    if (Mix_OpenAudio(MIX_FREQUENCY, MIX_DEFAULT_FORMAT, 2, MIX_CHUNK_SAMPLES) != 0) {
        logError("Audio: silent driver failed too (%s); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio = false;
        return false;
    }
    return true;
}

void Audio::Impl::closeDevice() {
    if (open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    for (auto& entry : chunks) Mix_FreeChunk(entry.second);
    chunks.clear();
    if (open) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSdlAudio = false;
    open = false;
}

bool Audio::Impl::loadTrack(const std::string& path) {
    if (!musicPath.empty() && musicPath == path) return true;
    const std::string full = Files::fullPath(path);
    Mix_Music* loaded = nullptr;
    if (open) {
        loaded = isReadableFile(full) ? Mix_LoadMUS(full.c_str()) : nullptr;
        if (!loaded) {
            if (reportOnce(path)) logError("Audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
    } else if (!isReadableFile(full)) {
        if (reportOnce(path)) logError("Audio: cannot load music %s: no such file", path.c_str());
        return false;
    }
    // Only a track that loaded replaces the current one.
    releaseTrack();
    music = loaded;
    musicPath = path;
    return true;
}

void Audio::Impl::releaseTrack() {
    if (open) Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicPath.clear();
    musicPlaying = false;
    musicPaused = false;
}

Mix_Chunk* Audio::Impl::chunkFor(const std::string& path) {
    auto found = chunks.find(path);
    if (found != chunks.end()) return found->second;
    const std::string full = Files::fullPath(path);
    Mix_Chunk* chunk = isReadableFile(full, Files::MAX_RESOURCE_BYTES) ? Mix_LoadWAV(full.c_str()) : nullptr;
    if (!chunk) {
        if (reportOnce(path)) logError("Audio: cannot load sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks.emplace(path, chunk);
    return chunk;
}

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : impl_(new Impl) {}

Audio::~Audio() {
    // At process exit SDL may already be gone; then there is nothing left to close.
    if (!impl_->open || SDL_WasInit(SDL_INIT_AUDIO)) shutdown();
    delete impl_;
}

void Audio::Impl::start() {
    open = !headless && openDevice();
    if (!open) return;
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        logInfo("Audio: no MP3 decoder (%s)", Mix_GetError());
    }
    const int channels = Mix_AllocateChannels(FIRST_CHANNELS);
    channelIds.assign(channels, 0);
    channelVolumes.assign(channels, 1.f);
    Mix_VolumeMusic(toMixVolume(musicVolume));
    logInfo("Audio: device open (%s)", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

void Audio::init(bool headless) {
    if (impl_->initialised) {
        // A device put off opens now, with what was asked of it meanwhile.
        if (impl_->deferred && !headless) return openDeferred();
        if (impl_->headless == headless) return;
        shutdown();
    }
    impl_->initialised = true;
    impl_->headless = headless;
    impl_->start();
}

void Audio::initDeferred() {
    if (impl_->initialised) {
        if (impl_->deferred || (!impl_->headless && impl_->open)) return;
        shutdown();
    }
    impl_->initialised = true;
    impl_->headless = false;
    impl_->deferred = true;
}

void Audio::openDeferred() {
    Impl& a = *impl_;
    if (!a.deferred) return;
    a.deferred = false;
    a.start();
    if (!a.open || a.musicPath.empty()) return;
    // The track asked for meanwhile was only looked at; now it loads, and
    // plays on if the game had it playing (or paused).
    const std::string path = a.musicPath;
    const bool playing = a.musicPlaying, paused = a.musicPaused, loops = a.musicLoops;
    a.musicPath.clear();
    if (!a.loadTrack(path)) {
        a.musicPlaying = a.musicPaused = false;
        return;
    }
    if (!playing) return;
    playBackgroundMusic(path, loops);
    if (paused) pauseBackgroundMusic();
}

bool Audio::isDeferred() const { return impl_->deferred; }

void Audio::shutdown() {
    impl_->releaseTrack();
    impl_->closeDevice();
    impl_->channelIds.clear();
    impl_->channelVolumes.clear();
    impl_->failed.clear();
    impl_->initialised = false;
    impl_->deferred = false;
}

bool Audio::hasDevice() const { return impl_->open; }

void Audio::preloadBackgroundMusic(const std::string& path) { impl_->loadTrack(path); }

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    if (!impl_->loadTrack(path)) return;
    if (impl_->open) {
        if (Mix_PlayMusic(impl_->music, loop ? -1 : 0) != 0) {
            logError("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
    }
    impl_->musicPlaying = true;
    impl_->musicPaused = false;
    impl_->musicLoops = loop;
}

void Audio::stopBackgroundMusic(bool release) {
    if (release) {
        impl_->releaseTrack();
        return;
    }
    if (impl_->open) Mix_HaltMusic();
    impl_->musicPlaying = false;
    impl_->musicPaused = false;
}

void Audio::pauseEffects() {
    if (impl_->open) Mix_Pause(-1);
}

void Audio::resumeEffects() {
    if (impl_->open) Mix_Resume(-1);
}

void Audio::pauseBackgroundMusic() {
    if (!impl_->musicPlaying) return;
    if (impl_->open) Mix_PauseMusic();
    impl_->musicPaused = true;
}

void Audio::resumeBackgroundMusic() {
    if (!impl_->musicPlaying || !impl_->musicPaused) return;
    if (impl_->open) Mix_ResumeMusic();
    impl_->musicPaused = false;
}

bool Audio::isBackgroundMusicPlaying() const {
    if (!impl_->musicPlaying || impl_->musicPaused) return false;
    // A track played once ends by itself; the mixer knows when.
    if (impl_->open) return Mix_PlayingMusic() != 0;
    return true;
}

void Audio::setBackgroundMusicVolume(float v) {
    impl_->musicVolume = clamp01(v);
    if (impl_->open) Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

float Audio::getBackgroundMusicVolume() const { return impl_->musicVolume; }

unsigned int Audio::playEffect(const std::string& path, bool loop, float volume) {
    Impl& a = *impl_;
    volume = clamp01(volume);
    if (!a.open) {
        if (!isReadableFile(Files::fullPath(path))) {
            if (a.reportOnce(path)) logError("Audio: cannot load sound %s: no such file", path.c_str());
            return 0;
        }
        if (a.deferred) logDebug("Audio: %s asked for before the device opened; not played", path.c_str());
        a.lastEffectPath = path;
        ++a.effectsStarted;
        return a.takeId();
    }

    Mix_Chunk* chunk = a.chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room rather than drop the sound.
        const int more = static_cast<int>(a.channelIds.size()) * 2;
        const int have = Mix_AllocateChannels(std::max(more, FIRST_CHANNELS));
        a.channelIds.resize(have, 0);
        a.channelVolumes.resize(have, 1.f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(a.channelIds.size())) {
        logError("Audio: cannot play sound %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, toMixVolume(volume * a.effectsVolume));
    const unsigned int id = a.takeId();
    a.channelIds[channel] = id;
    a.channelVolumes[channel] = volume;
    a.lastEffectPath = path;
    ++a.effectsStarted;
    return id;
}

void Audio::stopEffect(unsigned int id) {
    if (id == 0 || !impl_->open) return;
    const int channel = impl_->channelOf(id);
    if (channel < 0) return;
    impl_->channelIds[channel] = 0;
    Mix_HaltChannel(channel);
}

void Audio::stopAllEffects() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    std::fill(impl_->channelIds.begin(), impl_->channelIds.end(), 0u);
}

void Audio::setEffectsVolume(float v) {
    Impl& a = *impl_;
    a.effectsVolume = clamp01(v);
    if (!a.open) return;
    for (size_t ch = 0; ch < a.channelIds.size(); ++ch) {
        Mix_Volume(static_cast<int>(ch), toMixVolume(a.channelVolumes[ch] * a.effectsVolume));
    }
}

float Audio::getEffectsVolume() const { return impl_->effectsVolume; }

const std::string& Audio::lastEffectPath() const { return impl_->lastEffectPath; }

int Audio::effectsStarted() const { return impl_->effectsStarted; }

}  // namespace eng
