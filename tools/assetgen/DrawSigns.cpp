/*
 * Composes the word pictures. Each one fills a TextLook with colours and widths and hands it to
 * drawWords, which fits and layers the letters; the ornaments go before that call to lie behind
 * the words and after it to lie on top. The praise words share praiseLook and praise, and drawLogo
 * builds on drawTitle. Sizes are mostly taken from the canvas or from the given width.
 */
#include "DrawSigns.h"

#include <cmath>

#include "DrawGems.h"
#include "DrawText.h"
#include "DrawUi.h"
#include "Paint.h"
#include "Rng.h"

namespace {

// Sets colours and widths but no font size, so each caller must set its own; untouched fields,
// such as the gloss and the shadow colour, keep the TextLook defaults.
TextLook praiseLook(uint32_t top, uint32_t bottom, uint32_t outline, uint32_t glow) {
    TextLook look;
    look.face = Face::Leckerli;
    look.fillTop = Colour::hex(top);
    look.fillBottom = Colour::hex(bottom);
    look.outline = Colour::hex(outline);
    look.outlineWidth = 5;
    look.rim = Colour::hex(0xFFFFFF);
    look.rimWidth = 2.5;
    look.glow = Colour::hex(glow, 0.75);
    look.glowRadius = 9;
    look.shadowOffset = 5;
    return look;
}

// A praise word with a few sparkles on the ends of its letters.
void praise(Canvas& c, const char* word, const TextLook& look, uint64_t seed, int sparkles) {
    // The font size is only a starting point, since drawWords shrinks the word to fit w - 24. The
    // sparkles need the ink box it returns, so they must come after it.
    const double w = c.width(), h = c.height();
    TextLook sized = look;
    sized.size = h * 0.62;
    const InkBox ink = drawWords(c, word, w / 2, h / 2, w - 24, sized);
    // Each sparkle takes x, y and size from the generator in that order, so an extra draw in
    // between would shift the ones that follow.
    Rng rng(seed);
    for (int i = 0; i < sparkles; ++i) {
        const double inkW = ink.x1 - ink.x0, inkH = ink.y1 - ink.y0;
        // Odd and even i alternate between the right and left quarter, and each pair of i
        // alternates between top and bottom: 0 is top left, 1 top right, 2 bottom left, 3 bottom
        // right, then 4 starts again. For ink from 100 to 300, i = 1 gives an x between 250 and
        // 300.
        const double x =
            (i % 2 == 0) ? ink.x0 + inkW * rng.range(0.0, 0.25) : ink.x0 + inkW * rng.range(0.75, 1.0);
        const double y =
            (i / 2 % 2 == 0) ? ink.y0 + inkH * rng.range(0.0, 0.2) : ink.y0 + inkH * rng.range(0.75, 1.0);
        paint::sparkle(c.cr(), x, y, rng.range(9, 16), Colour{1, 1, 1, 0.95});
    }
}

}  // namespace

// The last two arguments are the sparkle seed and count; four sparkles cover each corner once.
void drawGood(Canvas& c) { praise(c, "Good!", praiseLook(0xF6FFC0, 0x38CC3E, 0x0A3412, 0x7CFF6A), 11, 4); }
void drawNice(Canvas& c) { praise(c, "Nice!", praiseLook(0xE8FCFF, 0x2A9CFF, 0x081C58, 0x4AD8FF), 12, 4); }

void drawExcellent(Canvas& c) {
    praise(c, "Excellent!", praiseLook(0xFFFBE0, 0xFFA800, 0x4A1800, 0xFFB000), 13, 6);
}

void drawLevelComplete(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A burst of light behind the words.
    Canvas rays(c.width(), c.height());
    // Wedges start every 2 * pi / 24 = 0.26 rad and are 0.11 rad wide, so a little under half of
    // the circle is lit. They sit on a canvas of their own, so the blur leaves the target picture
    // alone.
    for (int i = 0; i < 24; ++i) {
        const double a0 = i * 2 * M_PI / 24, a1 = a0 + 0.11;
        cairo_move_to(rays.cr(), w / 2, h / 2);
        cairo_line_to(rays.cr(), w / 2 + w * std::cos(a0), h / 2 + w * std::sin(a0));
        cairo_line_to(rays.cr(), w / 2 + w * std::cos(a1), h / 2 + w * std::sin(a1));
        cairo_close_path(rays.cr());
    }
    paint::source(rays.cr(), Colour::hex(0xFFE27A, 0.5));
    cairo_fill(rays.cr());
    rays.blur(3);
    cairo_save(cr);
    // The source is set before the scaling below, and cairo ties a pattern to the matrix in force
    // at that moment, so the rays keep their shape and only the mask is stretched.
    cairo_set_source_surface(cr, rays.surface(), 0, 0);
    cairo_pattern_t* mask = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, h * 0.5);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_translate(cr, w / 2, h / 2);
    // Stretches the round fade into an ellipse about the centre, with a half width of 0.275 w and
    // a half height of 0.5 h. On an 800 x 200 picture the scale is 2.2, and the light fades out
    // 220 to each side and 100 up and down.
    cairo_scale(cr, w / h * 0.55, 1);
    cairo_translate(cr, -w / 2, -h / 2);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    TextLook look = praiseLook(0xFFF6FF, 0xFF9A1E, 0x48085A, 0xFF5AD0);
    look.size = h * 0.5;
    look.outlineWidth = 6;
    drawWords(c, "Level Complete!", w / 2, h / 2, w - 30, look);
    Rng rng(14);
    for (int i = 0; i < 7; ++i)
        paint::sparkle(cr, rng.range(w * 0.05, w * 0.95), rng.range(h * 0.12, h * 0.88), rng.range(10, 20),
                       Colour{1, 1, 1, 0.95});
}

void drawNoMove(Canvas& c) {
    cairo_t* cr = c.cr();
    // The margin leaves room for the shadow, which is drawn 5 lower than the plate and so ends 11
    // above the bottom edge before its blur.
    const double m = 16, w = c.width() - 2 * m, h = c.height() - 2 * m;
    c.glow(
        [&](cairo_t* k) {
            paint::roundedRect(k, m, m + 5, w, h, h / 2);
            paint::source(k, Colour{0, 0, 0, 0.6});
            cairo_fill(k);
        },
        5);
    paint::roundedRect(cr, m, m, w, h, h / 2);
    paint::linear(cr, 0, m, 0, m + h,
                  {{0, Colour::hex(0x6A1030)}, {0.5, Colour::hex(0x3A0618)}, {1, Colour::hex(0x22020C)}});
    cairo_fill(cr);
    paint::roundedRect(cr, m + 6, m + 6, w - 12, h * 0.42, h * 0.3);
    paint::linear(cr, 0, m, 0, m + h * 0.5, {{0, Colour{1, 1, 1, 0.2}}, {1, Colour{1, 1, 1, 0.02}}});
    cairo_fill(cr);
    // The dark stroke of 8 and the gold one of 5 share one centre line, so 1.5 of dark shows on
    // each side of the gold. The path is built twice because cairo_stroke consumes it.
    paint::roundedRect(cr, m + 3, m + 3, w - 6, h - 6, h / 2 - 3);
    paint::source(cr, Colour::hex(0x2A1200));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    paint::roundedRect(cr, m + 3, m + 3, w - 6, h - 6, h / 2 - 3);
    goldSource(cr, m, m + h);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    TextLook look;
    look.face = Face::Bebas;
    look.size = h * 0.6;
    look.fillTop = Colour::hex(0xFFFFFF);
    look.fillBottom = Colour::hex(0xFFD2DC);
    look.outline = Colour::hex(0x2A0010);
    look.outlineWidth = 4;
    look.rimWidth = 0;
    look.shadowOffset = 3;
    look.tracking = 3;
    drawWords(c, "No more moves", c.width() / 2.0, c.height() / 2.0 + 1, w - 70, look);
}

// Every length follows the width, so the title keeps its proportions: at 500 wide the font starts
// at 180, the outline is 7, the rim 6 and the glow radius 12.5.
void drawTitle(Canvas& c, double cx, double cy, double width) {
    TextLook look;
    look.face = Face::Leckerli;
    look.size = width * 0.36;
    look.fillTop = Colour::hex(0xE8FCFF);
    look.fillBottom = Colour::hex(0x2F6BFF);
    look.outline = Colour::hex(0x0A0A3A);
    look.outlineWidth = width * 0.014;
    look.rim = Colour::hex(0xF2C14E);
    look.rimWidth = width * 0.012;
    look.glow = Colour::hex(0x6AB8FF, 0.7);
    look.glowRadius = width * 0.025;
    look.shadowOffset = width * 0.012;
    drawWords(c, "Zafirel", cx, cy, width, look);
}

void drawLogo(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The crown: a large sapphire between a ruby and an emerald.
    // Everything stays well inside the picture so no glow is cut at its edge.
    paint::softDot(cr, w / 2, 58, 54, Colour::hex(0x6AB8FF, 0.35));
    // A cell is 90 wide, so the side gems take 59.4 and the middle one 88.2. They span w/2 - 104
    // to -44.6, -44 to 44.2 and 45 to 104.4: a row nearly touching, and centred.
    drawGem(cr, 0, w / 2 - 104, 30, 0.66);
    drawGem(cr, 3, w / 2 + 45, 30, 0.66);
    drawGem(cr, 4, w / 2 - 44, 10, 0.98);
    // Leaves 50 on each side, because the fitting in drawWords counts the letters and outline but
    // not the rim or glow.
    drawTitle(c, w / 2, h * 0.64, w - 100);
    paint::sparkle(cr, w * 0.16, h * 0.42, 20, Colour{1, 1, 1, 0.95});
    paint::sparkle(cr, w * 0.86, h * 0.8, 16, Colour{1, 1, 1, 0.9});
}
