/*
 * Passes music and effect requests to the engine's single audio object, checking the stored
 * volumes before it starts a sound. The volume setters change only the engine's levels, not the
 * MyApp fields that those checks read.
 */
#include "App/Sound.h"

#include "App/MyApp.h"
#include "engine/platform/Audio.h"

void setValueMusic(float v) { eng::Audio::instance().setBackgroundMusicVolume(v); }

void setValueEff(float v) { eng::Audio::instance().setEffectsVolume(v); }

void playSoundBg(const std::string& path) {
    // Returns before the stop below, so music already playing is left alone.
    if (MyApp::getInstance()->musicVolume < MyApp::MIN_AUDIBLE_VOLUME) return;
    eng::Audio& audio = eng::Audio::instance();
    audio.stopBackgroundMusic(true);
    audio.preloadBackgroundMusic(path);
    audio.playBackgroundMusic(path, true);
}

void stopSoundBg() { eng::Audio::instance().stopBackgroundMusic(true); }

bool isPlayingBG() { return eng::Audio::instance().isBackgroundMusicPlaying(); }

int playSoundEffect(const std::string& path, bool loop) {
    const float volume = MyApp::getInstance()->effectVolume;
    if (volume < MyApp::MIN_AUDIBLE_VOLUME) return 0;
    return static_cast<int>(eng::Audio::instance().playEffect(path, loop, volume));
}

void stopSoundEffect() { eng::Audio::instance().stopAllEffects(); }
