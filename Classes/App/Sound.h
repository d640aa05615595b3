// Music and effects under the player's stored volumes (MyApp's fields).
#pragma once

#include <string>

void setValueMusic(float v);
void setValueEff(float v);
// Plays only when the stored music volume is at least 0.05.
void playSoundBg(const std::string& path);
void stopSoundBg();
bool isPlayingBG();
// Plays only when the stored effect volume is at least 0.05; returns the
// effect's id, or 0 when nothing was played.
int playSoundEffect(const std::string& path, bool loop = false);
void stopSoundEffect();
