/*
 * Paints small stand-alone pictures, each function filling the canvas it is handed and keeping
 * nothing between calls. Layers go down back to front, so the order of the drawing steps decides
 * what stays visible. Sizes follow the canvas in part, while margins, line widths and some radii
 * are fixed pixel counts.
 */
#include "DrawExtras.h"

#include <cmath>

#include "DrawIcons.h"
#include "DrawUi.h"
#include "Paint.h"

void drawBlank(Canvas& c) {
    paint::source(c.cr(), Colour{1, 1, 1, 1});
    cairo_paint(c.cr());
}

void drawToastBox(Canvas& c) {
    cairo_t* cr = c.cr();
    // A radius of half the inset height turns both ends into semicircles. The one-pixel inset
    // leaves room for the outer 0.75 of the centred 1.5 stroke.
    paint::roundedRect(cr, 1, 1, c.width() - 2, c.height() - 2, (c.height() - 2) / 2);
    paint::source(cr, Colour::hex(0x05031A, 0.78));
    cairo_fill_preserve(cr);
    paint::source(cr, Colour{1, 1, 1, 0.18});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawIconPlaceholder(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    paint::roundedRect(cr, 4, 4, s - 8, s - 8, 20);
    paint::source(cr, Colour{1, 1, 1, 0.06});
    cairo_fill_preserve(cr);
    paint::source(cr, Colour{1, 1, 1, 0.16});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A faint picture glyph says what will appear here.
    Canvas glyph(c.width(), c.height());
    // Drawn on its own canvas so that the 0.22 opacity applies to the finished glyph as a whole.
    drawGlyph(glyph, Glyph::Picture, s / 2, s / 2, s * 0.42);
    c.paint(glyph, 0, 0, 0.22);
}

void drawLoading(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width(), r = s * 0.36;
    const int dots = 12;
    // Dots growing and brightening round the ring: spun, it reads as a tail.
    for (int i = 0; i < dots; ++i) {
        // Starts at the top and runs clockwise, since y grows downward: i = 3 lies at the right,
        // and the brightest dot, i = 11, sits just before the top.
        const double a = -M_PI / 2 + i * 2 * M_PI / dots;
        const double k = double(i + 1) / dots;
        const double x = s / 2 + r * std::cos(a), y = s / 2 + r * std::sin(a);
        paint::softDot(cr, x, y, s * 0.09 * (0.6 + 0.6 * k), Colour::hex(0x9FE4FF, 0.5 * k));
        cairo_arc(cr, x, y, s * 0.045 * (0.5 + 0.7 * k), 0, 2 * M_PI);
        paint::source(cr, Colour{1, 1, 1, 0.25 + 0.75 * k});
        cairo_fill(cr);
    }
}

void drawAdStrip(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    paint::linear(cr, 0, 0, 0, h, {{0, Colour::hex(0x1A1244, 0.92)}, {1, Colour::hex(0x05031A, 0.95)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 4);
    goldSource(cr, 0, 4);
    cairo_fill(cr);
}

void drawRankingBoard(Canvas& c) {
    cairo_t* cr = c.cr();
    const double m = 8, w = c.width() - 2 * m, h = c.height() - 2 * m;
    c.glow(
        [&](cairo_t* k) {
            paint::roundedRect(k, m, m + 3, w, h, 40);
            paint::source(k, Colour{0, 0, 0, 0.6});
            cairo_fill(k);
        },
        2.5);
    paint::roundedRect(cr, m, m, w, h, 40);
    paint::linear(cr, 0, m, 0, m + h, {{0, Colour::hex(0x34246E)}, {1, Colour::hex(0x120C30)}});
    cairo_fill(cr);
    // Rows for the names and scores, alternately shaded.
    const double top = m + 150, rowH = 70;
    // Only whole rows that end above the bottom 30 pixels are drawn. On a canvas 700 high, h is
    // 684 and top 158, so rows must end before 662: seven fit, the last ending at 648.
    for (int i = 0; top + (i + 1) * rowH < m + h - 30; ++i) {
        paint::roundedRect(cr, m + 26, top + i * rowH + 4, w - 52, rowH - 8, 16);
        paint::source(cr, i % 2 == 0 ? Colour{1, 1, 1, 0.07} : Colour{0, 0, 0, 0.18});
        cairo_fill(cr);
    }
    // Radius 37 is the panel's 40 less the 3 inset, keeping the corners concentric. The gold
    // stroke, 5 wide over 8, leaves 1.5 of dark on either side.
    paint::roundedRect(cr, m + 3, m + 3, w - 6, h - 6, 37);
    paint::source(cr, Colour::hex(0x2A1200, 0.9));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    paint::roundedRect(cr, m + 3, m + 3, w - 6, h - 6, 37);
    goldSource(cr, m, m + h);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void drawRankingLogo(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    paint::softDot(cr, w / 2, h * 0.47, h * 0.45, Colour::hex(0xFFD75A, 0.35));
    // Laurel branches: leaves along two arcs rising from below the cup,
    // each leaf lying along its branch.
    const double cx = w / 2, cy = h * 0.44, radius = h * 0.36;
    for (int side : {-1, 1}) {
        for (int i = 0; i < 7; ++i) {
            // Leaves run from 0.55 to 2.35 radians away from straight down, leaving gaps below and
            // above; side -1 is the right branch.
            const double a = M_PI / 2 + side * (0.55 + i * 0.3);  // from straight down, round the side
            const double x = cx + radius * 1.15 * std::cos(a), y = cy + radius * std::sin(a);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // A quarter turn from the radius follows the branch upward; the 0.35 taken back tips
            // each leaf outward.
            cairo_rotate(cr, a + side * M_PI / 2 - side * 0.35);
            const double len = h * (0.1 - i * 0.006);
            cairo_move_to(cr, -len, 0);
            cairo_curve_to(cr, -len * 0.4, -len * 0.45, len * 0.4, -len * 0.45, len, 0);
            cairo_curve_to(cr, len * 0.4, len * 0.45, -len * 0.4, len * 0.45, -len, 0);
            // The path keeps its rotated shape after the restore, while the gold and the outline
            // are applied in upright canvas coordinates.
            cairo_restore(cr);
            goldSource(cr, y - h * 0.06, y + h * 0.06);
            cairo_fill_preserve(cr);
            paint::source(cr, Colour::hex(0x4A2400, 0.7));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    }
    drawGlyph(c, Glyph::Trophy, w / 2, h * 0.48, h * 0.62, true);
    paint::sparkle(cr, w / 2 - h * 0.12, h * 0.26, 14, Colour{1, 1, 1, 0.95});
}
