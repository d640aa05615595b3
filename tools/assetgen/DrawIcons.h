// Glyphs drawn on buttons: white (or gold) shapes with a soft dark shadow,
// centred on (cx, cy) and about `size` points across.
#pragma once

#include "Canvas.h"

enum class Glyph {
    Hourglass,
    Trophy,
    Power,
    Share,
    Grid,
    Download,
    Close,
    ChevronUp,
    ChevronDown,
    Picture,
    Person
};

void drawGlyph(Canvas& c, Glyph g, double cx, double cy, double size, bool gold = false);
