/*
 * Sets a word in a display face and paints it in layers. drawWords uses measure to find a size
 * that fits and to centre the ink, then rebuilds the same outline through wordPath for each layer:
 * glow, shadow, outline, rim, face, shine and edge line. Later layers cover the inner part of
 * earlier ones, so the order decides what stays visible. measure and wordPath must advance the pen
 * identically, or the centring and the returned box no longer match the letters.
 */
#include "DrawText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Paint.h"

namespace {

// The settled size and position, shared by all layers. x is the pen position, not the left edge of
// the ink.
struct Layout {
    double size = 0;
    double x = 0, y = 0;  // pen origin of the first glyph
    double inkTop = 0, inkBottom = 0;
};

// Measures the word with its tracking; returns the advance and fills the ink box.
double measure(cairo_t* cr, const std::string& text, double tracking, double& top, double& bottom,
               double& left) {
    // The result is the ink width from minX to maxX, so outer bearings and trailing tracking do
    // not count. The start values are sentinels: the text needs at least one glyph with ink to
    // replace them.
    double pen = 0, minX = 1e9, maxX = -1e9;
    top = 1e9;
    bottom = -1e9;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string ch = text.substr(i, 1);
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        // A space has no ink and only moves the pen; its empty box must not stretch the bounds.
        if (e.width > 0) {
            minX = std::min(minX, pen + e.x_bearing);
            maxX = std::max(maxX, pen + e.x_bearing + e.width);
            top = std::min(top, e.y_bearing);
            bottom = std::max(bottom, e.y_bearing + e.height);
        }
        pen += e.x_advance + tracking;
    }
    left = minX;
    return maxX - minX;
}

// Adds the word's outline to the current path, glyph by glyph so that the
// tracking applies (the words are plain ASCII).
void wordPath(cairo_t* cr, const std::string& text, double x, double y, double tracking) {
    double pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string ch = text.substr(i, 1);
        // The pen is set for each glyph because cairo_text_path would continue at its own advance,
        // without the tracking.
        cairo_move_to(cr, pen, y);
        cairo_text_path(cr, ch.c_str());
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        pen += e.x_advance + tracking;
    }
}

}  // namespace

InkBox drawWords(Canvas& canvas, const char* textC, double cx, double cy, double maxWidth,
                 const TextLook& look) {
    const std::string text = textC;
    const FontBook& fonts = FontBook::get();
    cairo_t* cr = canvas.cr();
    cairo_save(cr);

    // Shrink the size until the word and its outline fit the width.
    Layout lay;
    lay.size = look.size;
    double top = 0, bottom = 0, left = 0, width = 0;
    // Each try cuts the size by 4%, so a word about 1000 wide with a limit of 900 fits after three
    // cuts. Outline and tracking do not shrink with it. The loop gives up after 40 tries, at about
    // a fifth of the asked size.
    for (int tries = 0; tries < 40; ++tries) {
        fonts.use(cr, look.face, lay.size);
        width = measure(cr, text, look.tracking, top, bottom, left) + 2 * look.outlineWidth;
        if (width <= maxWidth) break;
        lay.size *= 0.96;
    }
    // Subtracting left puts the ink, not the pen, at the edge: with cx 200, ink width 100 and left
    // 4, the pen starts at 146 and the ink covers 150 to 250.
    lay.x = cx - (width - 2 * look.outlineWidth) / 2 - left;
    // top is negative above the baseline: for -60 and 10 with cy 100, the baseline is 125 and the
    // ink runs from 65 to 135.
    lay.y = cy - (top + bottom) / 2;
    lay.inkTop = lay.y + top;
    lay.inkBottom = lay.y + bottom;
    const double tracking = look.tracking;
    // Selects the font on the context it is given, since the font belongs to a context, and clears
    // any old path so that layers do not pile up.
    auto path = [&](cairo_t* c) {
        fonts.use(c, look.face, lay.size);
        cairo_new_path(c);
        wordPath(c, text, lay.x, lay.y, tracking);
    };
    // A stroke lies half inside the glyph edge, hence the doubling. Outline 6 and rim 2 give a
    // stroke of 16, which reaches 8 outside; the rim's stroke of 4 then covers the inner 2 and
    // leaves 6 of outline.
    const double outerWidth = 2 * (look.outlineWidth + look.rimWidth);

    if (look.glowRadius > 0) {
        canvas.glow(
            [&](cairo_t* c) {
                path(c);
                paint::source(c, look.glow);
                cairo_set_line_width(c, outerWidth + look.glowRadius);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
                cairo_fill(c);
            },
            look.glowRadius);
    }
    if (look.shadow.a > 0) {
        canvas.glow(
            [&](cairo_t* c) {
                path(c);
                paint::source(c, look.shadow);
                cairo_set_line_width(c, outerWidth);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
                cairo_fill(c);
            },
            3, 1, 0, look.shadowOffset);
    }

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(cr);
    paint::source(cr, look.outline);
    cairo_set_line_width(cr, outerWidth);
    cairo_stroke(cr);
    if (look.rimWidth > 0) {
        path(cr);
        paint::linear(cr, 0, lay.inkTop, 0, lay.inkBottom,
                      {{0, look.rim.lighter(0.4)}, {0.5, look.rim}, {1, look.rim.darker(0.35)}});
        cairo_set_line_width(cr, 2 * look.rimWidth);
        cairo_stroke(cr);
    }

    // The face: a vertical gradient over the ink box.
    path(cr);
    paint::linear(cr, 0, lay.inkTop, 0, lay.inkBottom,
                  {{0, look.fillTop}, {0.55, look.fillTop.mix(look.fillBottom, 0.7)}, {1, look.fillBottom}});
    cairo_fill_preserve(cr);

    // The preserved face path becomes the clip, which confines the shine to the letters. The shape
    // is far wider than the word, so its side edges never show.
    if (look.gloss) {
        // A curved shine over the upper half of the letters.
        cairo_clip(cr);
        const double h = lay.inkBottom - lay.inkTop;
        const double x0 = cx - width, x1 = cx + width;
        cairo_move_to(cr, x0, lay.inkTop - 10);
        cairo_line_to(cr, x1, lay.inkTop - 10);
        cairo_line_to(cr, x1, lay.inkTop + h * 0.42);
        cairo_curve_to(cr, cx + width * 0.3, lay.inkTop + h * 0.55, cx - width * 0.3, lay.inkTop + h * 0.36,
                       x0, lay.inkTop + h * 0.5);
        cairo_close_path(cr);
        paint::linear(cr, 0, lay.inkTop, 0, lay.inkTop + h * 0.55,
                      {{0, Colour{1, 1, 1, 0.75}}, {1, Colour{1, 1, 1, 0.12}}});
        cairo_fill(cr);
        // With the clip still set, the edge line below would lose the half that lies outside the
        // letters. cairo_restore brings back the caller's own clip.
        cairo_reset_clip(cr);
    } else {
        cairo_new_path(cr);
    }
    // A thin dark line on the glyph edge keeps the face crisp against the rim.
    path(cr);
    paint::source(cr, look.outline.withAlpha(0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The returned box covers the bare letters, without outline, rim or glow.
    const double inkW = width - 2 * look.outlineWidth;
    return {cx - inkW / 2, lay.inkTop, cx + inkW / 2, lay.inkBottom};
}
