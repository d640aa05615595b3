// The full-screen grounds: five play backgrounds (each a different jewel
// tone and pattern), the menu background and the splash picture. All opaque,
// so they can be stored as JPEG.
#pragma once

#include "Canvas.h"

// play/bggame.jpg, bggame2..5.jpg: `variant` 0..4. Shown at 1.5 times, centred.
void drawPlayBackground(Canvas& c, int variant);
void drawMenuBackground(Canvas& c);  // menu/bggame.jpg, 720 x 1200
void drawSplash(Canvas& c);          // menu/splash.jpg, 720 x 1200, with the title
void drawPortrait(Canvas& c);        // common/per.jpg: a player's picture placeholder
