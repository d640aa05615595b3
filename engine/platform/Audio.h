// Music and effects on SDL2_mixer. Without an audio device (headless, CI) every
// call still works and is silent; ids are still handed out.
#pragma once

#include <string>

namespace eng {

class Audio {
public:
    static Audio& instance();
    // Opens the device (falls back to the dummy driver); headless = never open one.
    void init(bool headless);
    // A device that opens later, at openDeferred(): finding and opening one
    // can take a tenth of a second (SDL probes its drivers), which the
    // window's first frame need not wait for. Until then music asked for is
    // kept and starts as the device opens; an effect is not played (its
    // moment has passed by then) and says so in the debug log.
    void initDeferred();
    // Opens a device put off by initDeferred(); does nothing otherwise.
    void openDeferred();
    bool isDeferred() const;
    void shutdown();
    bool hasDevice() const;

    // Background music, looping.
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic(bool release = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float v);  // 0-1
    float getBackgroundMusicVolume() const;

    // Effects, each on a channel of its own; returns an id > 0 (0 when the
    // file could not be loaded).
    unsigned int playEffect(const std::string& path, bool loop = false, float volume = 1.f);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    // Every effect playing holds where it is, and goes on from there.
    void pauseEffects();
    void resumeEffects();
    void setEffectsVolume(float v);  // 0-1, scales every effect
    float getEffectsVolume() const;
    // Last effect started, for tests: path and count.
    const std::string& lastEffectPath() const;
    int effectsStarted() const;

private:
    Audio();
    ~Audio();
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
