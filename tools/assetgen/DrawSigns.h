// Pictures made of words: the praise that pops up over the board, the
// no-move sign and the game's title.
#pragma once

#include "Canvas.h"

void drawGood(Canvas& c);           // play/good.png: "Good!"
void drawExcellent(Canvas& c);      // play/excellent.png: "Excellent!"
void drawNice(Canvas& c);           // play/nice.png: "Nice!"
void drawLevelComplete(Canvas& c);  // play/levelcomplete.png: "Level Complete!"
void drawNoMove(Canvas& c);         // play/nomove.png: "No more moves" on a plate
void drawLogo(Canvas& c);           // menu/gamelogo.png: the title with a crown of gems
// The title word "Zafirel" centred on (cx, cy), at most `width` wide.
void drawTitle(Canvas& c, double cx, double cy, double width);
