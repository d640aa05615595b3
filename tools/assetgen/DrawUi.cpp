/*
 * Paints the pictures of buttons, dialog, panel and small controls with cairo, each onto a Canvas
 * whose size sets the layout. Buttons go through wideButton or roundButton to glossyBody, which
 * lays down shadow, rim, face and gloss; a glyph or gem may then follow on top. Painting runs back
 * to front, so the order of calls is the stacking order. goldSource only sets the current source,
 * which its caller must fill or stroke with before choosing another.
 */
#include "DrawUi.h"

#include <algorithm>
#include <cmath>

#include "DrawGems.h"
#include "DrawIcons.h"
#include "Paint.h"
#include "Rng.h"

namespace {

const Colour GREEN = Colour::hex(0x27B44A);
const Colour BLUE = Colour::hex(0x2476E0);
const Colour PURPLE = Colour::hex(0x8B3BD6);
const Colour RED = Colour::hex(0xD2303C);
const Colour ORANGE = Colour::hex(0xF07A1A);
const Colour NIGHT = Colour::hex(0x1A1440);

// Wide buttons keep this margin inside their picture for the drop shadow.
constexpr double SHADOW_MARGIN = 8;

// A radius of half the height makes a pill. The body's top is at 6 and its foot 10 above the
// picture's edge, so its middle lies at height / 2 - 2, the height the callers give their glyphs.
void wideButton(Canvas& c, const Colour& base, bool pressed = false) {
    const double m = SHADOW_MARGIN;
    const double h = c.height() - 2 * m;
    glossyBody(c, m, m - 2, c.width() - 2 * m, h, h / 2, base, pressed);
}

// A dark glass sheet with a fine diamond lattice, the ground of panels and dialogs.
void glassSheet(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& top,
                const Colour& bottom) {
    cairo_save(cr);
    paint::roundedRect(cr, x, y, w, h, r);
    paint::linear(cr, 0, y, 0, y + h, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    const double step = 34;
    // Each line runs h across for h down, so it lies at 45 degrees. Starting at -h covers the left
    // corners, which lines starting at x would leave bare.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + h, y + h);
        cairo_move_to(cr, x + d, y + h);
        cairo_line_to(cr, x + d + h, y);
    }
    paint::source(cr, Colour{1, 1, 1, 0.035});
    cairo_stroke(cr);
    // A soft light from above.
    paint::radial2(cr, x + w / 2, y - h * 0.1, 0, x + w / 2, y, std::max(w, h) * 0.8,
                   {{0, Colour::hex(0x8A70FF, 0.28)}, {1, Colour::hex(0x8A70FF, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
}

// A gold band of `width` along the rounded rectangle, with dark hairlines on
// both sides so it stands off whatever lies around it.
void goldRim(cairo_t* cr, double x, double y, double w, double h, double r, double width) {
    // cairo_stroke uses up the path, so it is built again for each of the three strokes. The dark
    // one is 3 wider than the gold: a width of 5 gives 8 of dark, with 1.5 showing on either side.
    paint::roundedRect(cr, x, y, w, h, r);
    paint::source(cr, Colour::hex(0x2A1200, 0.9));
    cairo_set_line_width(cr, width + 3);
    cairo_stroke(cr);
    paint::roundedRect(cr, x, y, w, h, r);
    goldSource(cr, y, y + h);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    paint::roundedRect(cr, x, y, w, h, r);
    paint::source(cr, Colour{1, 1, 0.9, 0.45});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Expects a square picture: the disc is sized by the shorter side and placed from the upper left,
// while the glyph is centred on the picture. A side of 94 gives a disc of 80 and, at scale 0.5, a
// glyph size of 40.
void roundButton(Canvas& c, const Colour& base, Glyph g, double glyphScale = 0.5) {
    const double m = 7;
    const double s = std::min(c.width(), c.height()) - 2 * m;
    glossyBody(c, m, m - 3, s, s, s / 2, base);
    drawGlyph(c, g, c.width() / 2.0, c.height() / 2.0 - 2, s * glyphScale);
}

}  // namespace

// Both x ends are 0, so the colour changes with y alone. Pass the top and foot of the shape
// itself, or the bright bands at the top and at 0.8 land elsewhere.
void goldSource(cairo_t* cr, double y0, double y1) {
    paint::linear(cr, 0, y0, 0, y1,
                  {{0, Colour::hex(0xFFF3B8)},
                   {0.3, Colour::hex(0xF2C14E)},
                   {0.55, Colour::hex(0xB97A16)},
                   {0.8, Colour::hex(0xF6D77A)},
                   {1, Colour::hex(0x9A5E0C)}});
}

// Stacks layers from the outside in; each covers the middle of the one before and leaves a thin
// edge of it visible. The canvas height matters too, because the shadow is fitted to the room
// under the body.
void glossyBody(Canvas& c, double x, double y, double w, double h, double r, const Colour& base,
                bool pressed) {
    cairo_t* cr = c.cr();
    const double sink = pressed ? 3 : 0;
    const Colour face = pressed ? base.darker(0.18) : base;
    // The shadow falls into the margin below the body and fades out before
    // the picture's edge, so it never shows as a cut line.
    const double below = c.height() - (y + h) - 1;
    // For a wide button the body ends 10 above the picture's edge: below is 9, drop 3.15 and soft
    // 5.85 / 1.9 = 3.08, or 2.5 when pressed. The lower limits of 1 keep a shadow even when the
    // body reaches the edge and below is -1.
    const double drop = std::clamp(below * 0.35, 1.0, 4.0);
    const double soft = std::clamp((below - drop) / 1.9, 1.0, pressed ? 2.5 : 4.5);
    c.glow(
        [&](cairo_t* k) {
            paint::roundedRect(k, x + 1, y + drop + sink * 0.3, w - 2, h, r);
            paint::source(k, Colour{0, 0, 0, pressed ? 0.35 : 0.55});
            cairo_fill(k);
        },
        soft);
    // Moved only after the shadow is drawn: the shadow slides by 0.9 and the body by 3, so a
    // pressed button closes in on its shadow.
    y += sink;
    // Gold rim with a dark outer hairline.
    paint::roundedRect(cr, x, y, w, h, r);
    paint::source(cr, Colour::hex(0x2A1400));
    cairo_fill(cr);
    paint::roundedRect(cr, x + 1.2, y + 1.2, w - 2.4, h - 2.4, r - 1.2);
    goldSource(cr, y, y + h);
    cairo_fill(cr);
    // The face.
    const double in = std::max(3.5, h * 0.06);
    // The 6 percent rim takes over from the 3.5 minimum at a height of about 58; a height of 100
    // gives a rim of 6 and a face of 88. The radius shrinks with the box to keep the corners
    // concentric.
    const double fx = x + in, fy = y + in, fw = w - 2 * in, fh = h - 2 * in, fr = std::max(1.0, r - in);
    paint::roundedRect(cr, fx - 1, fy - 1, fw + 2, fh + 2, fr + 1);
    paint::source(cr, face.darker(0.6));
    cairo_fill(cr);
    paint::roundedRect(cr, fx, fy, fw, fh, fr);
    paint::linear(cr, 0, fy, 0, fy + fh,
                  {{0, face.lighter(0.3)}, {0.5, face}, {0.85, face.darker(0.22)}, {1, face.darker(0.1)}});
    cairo_fill(cr);
    cairo_save(cr);
    paint::roundedRect(cr, fx, fy, fw, fh, fr);
    cairo_clip(cr);
    // Light bouncing up inside the lower rim.
    paint::roundedRect(cr, fx, fy, fw, fh, fr);
    paint::linear(
        cr, 0, fy + fh * 0.5, 0, fy + fh,
        {{0, face.lighter(0.5).withAlpha(0)}, {1, face.lighter(0.55).withAlpha(pressed ? 0.3 : 0.7)}});
    // Half of this stroke lies outside the clip, so the light shows at half the line width.
    cairo_set_line_width(cr, std::max(3.0, fh * 0.08));
    cairo_stroke(cr);
    // The gloss: a bright cap over the upper half, slightly curved at its lower edge.
    const double gi = std::max(2.0, fh * 0.06);
    const double gy1 = fy + fh * 0.5;
    // Up the left side, round both top corners, down the right and back along the curve. The arcs
    // share the face's corner centres with a radius gi smaller, which keeps the gap even. On a
    // pill fr equals fh / 2, so the straight sides have no length.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, fx + gi, gy1);
    cairo_line_to(cr, fx + gi, fy + fr);
    cairo_arc(cr, fx + fr, fy + fr, fr - gi, M_PI, 1.5 * M_PI);
    cairo_arc(cr, fx + fw - fr, fy + fr, fr - gi, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, fx + fw - gi, gy1);
    cairo_curve_to(cr, fx + fw * 0.7, gy1 - fh * 0.08, fx + fw * 0.3, gy1 - fh * 0.08, fx + gi, gy1);
    cairo_close_path(cr);
    paint::linear(cr, 0, fy, 0, gy1,
                  {{0, Colour{1, 1, 1, pressed ? 0.3 : 0.55}}, {1, Colour{1, 1, 1, pressed ? 0.04 : 0.1}}});
    cairo_fill(cr);
    cairo_restore(cr);
    // A glint on the upper left of the rim.
    if (!pressed)
        paint::sparkle(cr, x + std::min(r, w * 0.2) + 2, y + h * 0.2, std::min(12.0, h * 0.22),
                       Colour{1, 1, 1, 0.85});
}

void drawClassicButton(Canvas& c) {
    wideButton(c, GREEN);
    drawGem(c.cr(), 0, 26, (c.height() - 58) / 2.0 - 2, 0.64);
}

void drawTimingButton(Canvas& c) {
    wideButton(c, BLUE);
    drawGlyph(c, Glyph::Hourglass, 62, c.height() / 2.0 - 2, 50, true);
}

void drawRankButton(Canvas& c) {
    wideButton(c, PURPLE);
    drawGlyph(c, Glyph::Trophy, 62, c.height() / 2.0 - 2, 54, true);
}

void drawExitButton(Canvas& c) {
    wideButton(c, RED);
    drawGlyph(c, Glyph::Power, 62, c.height() / 2.0 - 2, 46);
}

void drawShareButton(Canvas& c) { roundButton(c, BLUE, Glyph::Share); }
void drawAdsButton(Canvas& c) { roundButton(c, ORANGE, Glyph::Grid, 0.42); }
void drawPromoClose(Canvas& c) { roundButton(c, RED, Glyph::Close, 0.46); }

void drawPromoDownload(Canvas& c) {
    wideButton(c, GREEN);
    drawGlyph(c, Glyph::Download, c.width() / 2.0, c.height() / 2.0 - 2, c.height() * 0.5);
}

void drawPromoDownloadPressed(Canvas& c) {
    wideButton(c, GREEN, true);
    // The resting offset of -2 plus the 3 by which glossyBody sinks a pressed body gives +1, so
    // glyph and face move together.
    drawGlyph(c, Glyph::Download, c.width() / 2.0, c.height() / 2.0 + 1, c.height() * 0.5);
}

void drawMenuButton(Canvas& c) { wideButton(c, ORANGE); }
void drawResumeButton(Canvas& c) { wideButton(c, GREEN); }

void drawDialogBox(Canvas& c) {
    cairo_t* cr = c.cr();
    const double m = 8, w = c.width() - 2 * m, h = c.height() - 2 * m, r = 42;
    c.glow(
        [&](cairo_t* k) {
            paint::roundedRect(k, m, m + 3, w, h, r);
            paint::source(k, Colour{0, 0, 0, 0.6});
            cairo_fill(k);
        },
        2.5);
    glassSheet(cr, m, m, w, h, r, Colour::hex(0x34246E), Colour::hex(0x120C30));
    // An inner well, a shade darker, framed by a fine light line.
    paint::roundedRect(cr, m + 22, m + 22, w - 44, h - 44, r - 18);
    paint::source(cr, Colour::hex(0x0A0620, 0.28));
    cairo_fill_preserve(cr);
    paint::source(cr, Colour::hex(0xB9A8FF, 0.22));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Shine across the top of the sheet.
    cairo_save(cr);
    paint::roundedRect(cr, m, m, w, h, r);
    cairo_clip(cr);
    cairo_move_to(cr, m, m);
    cairo_line_to(cr, m + w, m);
    cairo_line_to(cr, m + w, m + h * 0.16);
    cairo_curve_to(cr, m + w * 0.65, m + h * 0.24, m + w * 0.35, m + h * 0.12, m, m + h * 0.2);
    cairo_close_path(cr);
    paint::linear(cr, 0, m, 0, m + h * 0.24, {{0, Colour{1, 1, 1, 0.16}}, {1, Colour{1, 1, 1, 0.02}}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Comes after the shine, so the gold is not paled by it, and before the jewels, which sit on
    // the rim.
    goldRim(cr, m + 3, m + 3, w - 6, h - 6, r - 3, 5);
    // Jewels set in the four corners of the rim.
    const double inset = 22;
    const int corners[4] = {4, 0, 3, 5};
    for (int i = 0; i < 4; ++i) {
        // Even i is left and i below 2 is top, so the list reads upper left, upper right, lower
        // left, lower right.
        const double gx = (i % 2 == 0) ? m + inset : m + w - inset;
        const double gy = (i < 2) ? m + inset : m + h - inset;
        drawGem(cr, corners[i], gx - 14, gy - 14, 0.31);
    }
}

// The sheet runs to the picture's left, right and upper edges with no margin; a tab 230 wide hangs
// in the middle of the lowest 30 units. Outline and gold trim are separate paths, so a change to
// the tab's shape has to be made in both.
void drawPanel(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double tabDepth = 30, bodyBottom = h - tabDepth;
    const double tabW = 230, tabX = (w - tabW) / 2;
    // The sheet and the tab that hangs from its lower edge to hold the handle.
    auto outline = [&](cairo_t* k) {
        // Called once for the fill and once for the clip, as each uses the path up. The left half
        // mirrors the right, so +24 beyond one side of the tab answers to -24 beyond the other.
        cairo_new_path(k);
        cairo_move_to(k, 0, 0);
        cairo_line_to(k, w, 0);
        cairo_line_to(k, w, bodyBottom);
        cairo_line_to(k, tabX + tabW + 24, bodyBottom);
        cairo_curve_to(k, tabX + tabW + 8, bodyBottom, tabX + tabW, bodyBottom + 4, tabX + tabW - 6, h - 24);
        cairo_curve_to(k, tabX + tabW - 12, h - 6, tabX + tabW - 24, h - 2, tabX + tabW - 44, h - 2);
        cairo_line_to(k, tabX + 44, h - 2);
        cairo_curve_to(k, tabX + 24, h - 2, tabX + 12, h - 6, tabX + 6, h - 24);
        cairo_curve_to(k, tabX, bodyBottom + 4, tabX - 8, bodyBottom, tabX - 24, bodyBottom);
        cairo_line_to(k, 0, bodyBottom);
        cairo_close_path(k);
    };
    outline(cr);
    paint::linear(cr, 0, 0, 0, h,
                  {{0, Colour::hex(0x120C2E)}, {0.7, Colour::hex(0x1E1648)}, {1, Colour::hex(0x2C2166)}});
    cairo_fill(cr);
    cairo_save(cr);
    outline(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    for (double d = -h; d < w + h; d += 34) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    paint::source(cr, Colour{1, 1, 1, 0.03});
    cairo_stroke(cr);
    // The lower strip (the part that shows while the panel is closed) is lit
    // like a header bar.
    cairo_rectangle(cr, 0, bodyBottom - 120, w, 150);
    paint::linear(cr, 0, bodyBottom - 120, 0, h,
                  {{0, Colour::hex(0x8A70FF, 0)}, {1, Colour::hex(0x8A70FF, 0.22)}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Gold trim along the edge, over the tab.
    cairo_new_path(cr);
    // An open line, so the other three sides get no trim. At its lowest, h - 4, the dark stroke of
    // 7 ends at h - 0.5, just inside the picture.
    cairo_move_to(cr, 0, bodyBottom - 2);
    cairo_line_to(cr, tabX - 24, bodyBottom - 2);
    cairo_curve_to(cr, tabX - 10, bodyBottom - 2, tabX - 3, bodyBottom + 2, tabX + 3, h - 24);
    cairo_curve_to(cr, tabX + 10, h - 8, tabX + 24, h - 4, tabX + 44, h - 4);
    cairo_line_to(cr, tabX + tabW - 44, h - 4);
    cairo_curve_to(cr, tabX + tabW - 24, h - 4, tabX + tabW - 10, h - 8, tabX + tabW - 3, h - 24);
    cairo_curve_to(cr, tabX + tabW + 3, bodyBottom + 2, tabX + tabW + 10, bodyBottom - 2, tabX + tabW + 24,
                   bodyBottom - 2);
    cairo_line_to(cr, w, bodyBottom - 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint::source(cr, Colour::hex(0x2A1200, 0.9));
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    goldSource(cr, bodyBottom - 6, h);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Gold studs along the trim, either side of the tab. They look the same
    // upside down, as the menu shows this panel turned over.
    for (int i = 0; i < 4; ++i) {
        for (double gx : {40.0 + i * 52, w - 40 - i * 52}) {
            const double gy = bodyBottom - 28;
            paint::softDot(cr, gx, gy, 11, Colour::hex(0xFFD75A, 0.35));
            paint::polygon(cr, {{gx, gy - 7}, {gx + 7, gy}, {gx, gy + 7}, {gx - 7, gy}});
            paint::source(cr, Colour::hex(0x2A1200));
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            goldSource(cr, gy - 7, gy + 7);
            cairo_fill(cr);
            paint::polygon(cr, {{gx, gy - 3.5}, {gx + 3.5, gy}, {gx, gy + 3.5}, {gx - 3.5, gy}});
            paint::source(cr, Colour::hex(0xFFFBE0));
            cairo_fill(cr);
        }
    }
}

void drawInsetBox(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    paint::roundedRect(cr, 1, 1, w - 2, h - 2, 18);
    paint::linear(cr, 0, 0, 0, h, {{0, Colour::hex(0x06041A, 0.62)}, {1, Colour::hex(0x120C34, 0.5)}});
    cairo_fill(cr);
    // Shadow under the top edge: the box reads as sunk into the panel.
    cairo_save(cr);
    paint::roundedRect(cr, 1, 1, w - 2, h - 2, 18);
    cairo_clip(cr);
    paint::roundedRect(cr, -4, -2, w + 8, h + 8, 22);
    paint::source(cr, Colour{0, 0, 0, 0.45});
    // Centred on y = -2, the stroke reaches down to 2 and shows under the clip's upper edge at 1.
    // At the foot it starts at h + 2, beyond the clip, so no shadow appears there.
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    paint::roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 17.5);
    paint::linear(cr, 0, 0, 0, h, {{0, Colour::hex(0xB9A8FF, 0.18)}, {1, Colour::hex(0xE0D6FF, 0.45)}});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawHandleUp(Canvas& c) { roundButton(c, Colour::hex(0x5B3FD0), Glyph::ChevronUp, 0.42); }

void drawHandleDown(Canvas& c) { roundButton(c, Colour::hex(0x5B3FD0), Glyph::ChevronDown, 0.42); }

void drawSliderThumb(Canvas& c) {
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0 - 7, cx = c.width() / 2.0, cy = c.height() / 2.0 - 1;
    c.glow(
        [&](cairo_t* k) {
            cairo_arc(k, cx, cy + 2, r, 0, 2 * M_PI);
            paint::source(k, Colour{0, 0, 0, 0.6});
            cairo_fill(k);
        },
        2.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    paint::source(cr, Colour::hex(0x3A1C00));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
    goldSource(cr, cy - r, cy + r);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    paint::radial2(cr, cx - r * 0.2, cy - r * 0.25, 1, cx, cy, r * 0.62,
                   {{0, Colour::hex(0xFFFFFF)}, {0.5, Colour::hex(0xFFE38A)}, {1, Colour::hex(0xC98A1A)}});
    cairo_fill(cr);
    paint::sparkle(cr, cx - r * 0.35, cy - r * 0.4, r * 0.6, Colour{1, 1, 1, 0.9});
}

void drawCheckBox(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    // The boxes start at 3, 4.5 and 8, which leaves 1.5 of dark edge and 3.5 of gold. The well is
    // darker at the top, so it reads as sunk.
    paint::roundedRect(cr, 3, 3, s - 6, s - 6, 10);
    paint::source(cr, Colour::hex(0x2A1200));
    cairo_fill(cr);
    paint::roundedRect(cr, 4.5, 4.5, s - 9, s - 9, 9);
    goldSource(cr, 4, s - 4);
    cairo_fill(cr);
    paint::roundedRect(cr, 8, 8, s - 16, s - 16, 6);
    paint::linear(cr, 0, 8, 0, s - 8, {{0, Colour::hex(0x05031A)}, {1, Colour::hex(0x241A58)}});
    cairo_fill(cr);
}

void drawCheckMark(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width() / 48.0;
    // The points lie on a grid of 48: a width of 96 makes s 2 and starts the mark at (18, 50).
    // Caps and joins are set along with the path because each context the mark is drawn on needs
    // them.
    auto mark = [&](cairo_t* k) {
        cairo_new_path(k);
        cairo_move_to(k, 9 * s, 25 * s);
        cairo_line_to(k, 20 * s, 36 * s);
        cairo_line_to(k, 41 * s, 10 * s);
        cairo_set_line_cap(k, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    };
    c.glow(
        [&](cairo_t* k) {
            mark(k);
            paint::source(k, Colour::hex(0x7CFF8A, 0.8));
            cairo_set_line_width(k, 10 * s);
            cairo_stroke(k);
        },
        2.5);
    mark(cr);
    paint::source(cr, Colour::hex(0x0B3A12));
    cairo_set_line_width(cr, 9 * s);
    cairo_stroke(cr);
    mark(cr);
    paint::linear(cr, 0, 8 * s, 0, 38 * s, {{0, Colour::hex(0xD8FFB0)}, {1, Colour::hex(0x2FD24A)}});
    cairo_set_line_width(cr, 5.5 * s);
    cairo_stroke(cr);
}

void drawDivider(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), mid = c.height() / 2.0;
    cairo_rectangle(cr, 0, mid - 1.5, w, 3);
    paint::linear(cr, 0, 0, w, 0,
                  {{0, Colour::hex(0xF2C14E, 0)},
                   {0.2, Colour::hex(0xF2C14E, 0.85)},
                   {0.5, Colour::hex(0xFFF0B0, 1)},
                   {0.8, Colour::hex(0xF2C14E, 0.85)},
                   {1, Colour::hex(0xF2C14E, 0)}});
    cairo_fill(cr);
    // A small jewel of a diamond in the middle.
    paint::polygon(cr, {{w / 2, mid - 5.5}, {w / 2 + 9, mid}, {w / 2, mid + 5.5}, {w / 2 - 9, mid}});
    goldSource(cr, mid - 6, mid + 6);
    cairo_fill(cr);
}

namespace {

// The groove of a slider: rounded ends within the 25-point caps.
void groovePath(cairo_t* cr, double w, double h, double inset) {
    // The radius is half the box's height, so the ends stay round as the inset changes, and a
    // negative inset grows the groove. At h = 40, inset 0 gives a height of 20 and radius 10; -2
    // gives 24 and 12.
    paint::roundedRect(cr, 3 + inset, 10 + inset, w - 6 - 2 * inset, h - 20 - 2 * inset,
                       (h - 20) / 2 - inset);
}

}  // namespace

void drawSliderTrack(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Insets of -2, -0.8 and 1.5 nest the shapes, leaving 1.2 of dark and 2.3 of gold around the
    // well.
    groovePath(cr, w, h, -2);
    paint::source(cr, Colour::hex(0x2A1200, 0.9));
    cairo_fill(cr);
    groovePath(cr, w, h, -0.8);
    goldSource(cr, 8, h - 8);
    cairo_fill(cr);
    groovePath(cr, w, h, 1.5);
    paint::linear(cr, 0, 10, 0, h - 10, {{0, Colour::hex(0x030210)}, {1, Colour::hex(0x1E1650)}});
    cairo_fill(cr);
}

void drawSliderFill(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    c.glow(
        [&](cairo_t* k) {
            groovePath(k, w, h, 2);
            paint::source(k, Colour::hex(0x40D8FF, 0.7));
            cairo_fill(k);
        },
        3);
    // One unit further in than the track's well at 1.5, so a dark line stays around the light when
    // this lies on the track.
    groovePath(cr, w, h, 2.5);
    paint::linear(cr, 0, 12, 0, h - 12,
                  {{0, Colour::hex(0xC8F6FF)}, {0.45, Colour::hex(0x3CC8FF)}, {1, Colour::hex(0x1460D8)}});
    cairo_fill(cr);
    // Gloss along the upper half.
    cairo_rectangle(cr, 8, 13.5, w - 16, (h - 26) * 0.4);
    paint::source(cr, Colour{1, 1, 1, 0.35});
    cairo_fill(cr);
}
