// The play board's frame and the pieces that sit in it.
#pragma once

#include "Canvas.h"

// play/khung.png: 720 wide; a 77-point header (holding the level plaque), the
// 720 x 720 board of cells, and a footer holding the experience bar's trough.
// Drawn as a nine-slice with cap insets (0, 77, 720, 720).
void drawBoardFrame(Canvas& c);
void drawExpFill(Canvas& c);   // play/gameplay_timeout.png: the experience bar's fill
void drawCellTile(Canvas& c);  // common/bggrid.png: one board cell
