// Glows on transparent ground: flames, the explosion, lightning, particles
// and the light bars. Bright cores fading to nothing, so they read as light.
#pragma once

#include "Canvas.h"

void drawFireStrip(Canvas& c);       // play/fire.png: 8 looping frames of a flame ring, 90 x 90 each
void drawExplosionStrip(Canvas& c);  // play/explosion.png: 8 frames of a blast, 150 x 150 each
void drawThunderStrip(Canvas& c);  // play/efx_thunder.png: 8 lightning segments, top centre to bottom centre
void drawBall(Canvas& c);          // play/ball.png: a round particle, white so the emitter can tint it
void drawStarParticle(Canvas& c);  // menu/stars.png: a twinkling star particle
void drawLight(Canvas& c);         // play/light.png: a soft round light
void drawLightCircle(Canvas& c);   // play/lightcircle.png: a ring of light
void drawLightRun(Canvas& c);      // play/lightrun.png: the bar of light that sweeps down the board
