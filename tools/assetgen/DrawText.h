// Words drawn into pictures in a display face: praise, signs and titles.
#pragma once

#include "Canvas.h"
#include "Colour.h"
#include "FontBook.h"

struct TextLook {
    Face face = Face::Leckerli;
    double size = 80;
    Colour fillTop = Colour::hex(0xFFFFFF);
    Colour fillBottom = Colour::hex(0xFFD040);
    Colour outline = Colour::hex(0x2A0A00);
    double outlineWidth = 6;  // beyond the glyph edge
    Colour rim = Colour::hex(0xFFE9A0);
    double rimWidth = 0;  // a lighter ring between the outline and the fill; 0 for none
    Colour glow = Colour::hex(0xFFB000, 0.6);
    double glowRadius = 0;  // 0 for no outer glow
    Colour shadow = Colour::hex(0x000000, 0.55);
    double shadowOffset = 5;
    bool gloss = true;
    double tracking = 0;  // extra space between letters, in points
};

struct InkBox {
    double x0, y0, x1, y1;
};

// Draws `text` centred on (cx, cy) by its ink box, shrunk to fit maxWidth;
// returns the box the letters cover.
InkBox drawWords(Canvas& canvas, const char* text, double cx, double cy, double maxWidth,
                 const TextLook& look);
