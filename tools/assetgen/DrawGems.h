// The gems and everything drawn on or around a single gem.
#pragma once

#include <cairo.h>

#include "Canvas.h"
#include "Colour.h"

constexpr int GEM_COLOURS = 7;
constexpr int GEM_CELL = 90;
// The bomb's badge on play/border.png, the same in every colour's cell: a
// dark bomb ringed in white, centred here (pixels of the cell, y down).
constexpr double BOMB_BADGE_X = GEM_CELL - 22.0;
constexpr double BOMB_BADGE_Y = 21.0;
constexpr double BOMB_BADGE_R = 10.5;    // the dark bomb
constexpr double BOMB_BADGE_RING = 2.4;  // the white ring round it

// The main colour of gem `type` (0..6), for pictures that match a gem.
Colour gemColour(int type);
// Draws gem `type` with the top-left of its 90 x 90 cell at (x, y), `scale`
// times the board size, onto `cr`. Type -1 is the colourless colour gem.
void drawGem(cairo_t* cr, int type, double x, double y, double scale = 1);

void drawGemStrip(Canvas& c);     // play/diamond_pices.png: the seven gems side by side
void drawBorderStrip(Canvas& c);  // play/border.png: the bomb's glowing rim and badge, one per colour
void drawColourGem(Canvas& c);    // play/an5.png: the colourless gem that strikes a colour
void drawSelect(Canvas& c);       // play/select.png: the frame round the selected gem
void drawArrow(Canvas& c);        // play/arrow.png: the hint arrow, pointing down
