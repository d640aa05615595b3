/*
 * Paints full-screen grounds in layers, back to front: a vertical gradient with a broad glow and a
 * masked pattern, then blurred and sharp lights, then a darkening toward the edges. A Mood
 * supplies the colours and the pattern, and one Rng with a fixed seed per picture is handed
 * through the layers, so an extra random draw in an early layer shifts everything placed after it.
 * The splash adds gems and a title on top; the portrait is a simpler ground with a glyph and uses
 * no Mood.
 */
#include "DrawBackgrounds.h"

#include <cmath>

#include "DrawGems.h"
#include "DrawIcons.h"
#include "DrawSigns.h"
#include "Paint.h"
#include "Rng.h"

namespace {

// Rays is the one pattern made of closed shapes to be filled; the others are stroked as lines, a
// choice made in ground.
enum class Pattern { Lattice, Rays, Caustics, Honeycomb, Fans };

struct Mood {
    Colour top, bottom;     // the ground, top to bottom
    Colour glow;            // the broad light behind the board
    Colour bokeh1, bokeh2;  // the two colours of the out-of-focus lights
    Pattern pattern;
};

// Indexed by variant % 5 in drawPlayBackground, so the table size and that divisor must change
// together.
const Mood MOODS[5] = {
    {Colour::hex(0x0A1C4E), Colour::hex(0x020718), Colour::hex(0x2A66E8), Colour::hex(0x56C8FF),
     Colour::hex(0x3050FF), Pattern::Lattice},  // sapphire night
    {Colour::hex(0x260A48), Colour::hex(0x0A0216), Colour::hex(0x9A32E6), Colour::hex(0xFF7AE0),
     Colour::hex(0xA070FF), Pattern::Rays},  // amethyst
    {Colour::hex(0x043A3E), Colour::hex(0x011010), Colour::hex(0x12B0A2), Colour::hex(0x7CFFE0),
     Colour::hex(0x30C0FF), Pattern::Caustics},  // lagoon teal
    {Colour::hex(0x3E0718), Colour::hex(0x120106), Colour::hex(0xC21A48), Colour::hex(0xFFC060),
     Colour::hex(0xFF5A7A), Pattern::Honeycomb},  // ruby wine
    {Colour::hex(0x053A1A), Colour::hex(0x010E06), Colour::hex(0x18B050), Colour::hex(0xD8FF70),
     Colour::hex(0x40FF9A), Pattern::Fans},  // emerald
};

// Only adds to the current path; the caller sets colour and line width and then fills or strokes.
// Caustics alone draws from rng.
void patternPath(cairo_t* cr, Pattern p, double w, double h, Rng& rng) {
    switch (p) {
        case Pattern::Lattice: {
            const double step = 46;
            // Each diagonal runs h sideways over the full height, so starting at -h is what covers
            // the left side.
            for (double d = -h; d < w + h; d += step) {
                cairo_move_to(cr, d, 0);
                cairo_line_to(cr, d + h, h);
                cairo_move_to(cr, d, h);
                cairo_line_to(cr, d + h, 0);
            }
            break;
        }
        case Pattern::Rays: {
            // The rays start above the top edge, and their length exceeds the picture's diagonal
            // so that their far ends fall outside it.
            const double cx = w / 2, cy = -h * 0.1, r = std::hypot(w, h) * 1.2;
            const int rays = 18;
            for (int i = 0; i < rays; ++i) {
                // The 18 slots share 162 degrees, 9 each, and a ray fills 45 percent of its slot,
                // about 4 degrees; the rest is the gap.
                const double a0 = M_PI * (0.05 + 0.9 * i / rays), a1 = a0 + M_PI * 0.9 / rays * 0.45;
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
                cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
                cairo_close_path(cr);
            }
            break;
        }
        case Pattern::Caustics: {
            // Interfering wavy lines, like light on the floor of a pool.
            for (int k = 0; k < 2; ++k)
                for (double base = -40; base < (k == 0 ? h : w) + 40; base += 38) {
                    const double ph = rng.range(0, 6.28);
                    for (double s = 0; s <= (k == 0 ? w : h); s += 6) {
                        // The two waves shift a line by at most 14 pixels, well within the
                        // 40-pixel margin that base runs past the edges.
                        const double off = 9 * std::sin(s / 37 + ph) + 5 * std::sin(s / 13 + ph * 2);
                        const double x = k == 0 ? s : base + off, y = k == 0 ? base + off : s;
                        if (s == 0)
                            cairo_move_to(cr, x, y);
                        else
                            cairo_line_to(cr, x, y);
                    }
                }
            break;
        }
        case Pattern::Honeycomb: {
            const double r = 30, dx = r * std::sqrt(3.0), dy = r * 1.5;
            for (int row = -1; row * dy < h + r; ++row)
                for (int col = -1; col * dx < w + r; ++col) {
                    // Odd rows move by half a cell so the hexagons interlock. Row -1 is shifted as
                    // well, since -1 % 2 is -1 and counts as true.
                    const double cx = col * dx + (row % 2 ? dx / 2 : 0), cy = row * dy;
                    paint::polygon(cr, paint::regularPoints(cx, cy, r, 6));
                }
            break;
        }
        case Pattern::Fans: {
            const double r = 42;
            for (int row = 0; row * r * 0.5 < h + r; ++row)
                for (int col = -1; col * r < w + r; ++col) {
                    const double cx = col * r + (row % 2 ? r / 2 : 0), cy = row * r * 0.5;
                    // Gives four nested arcs, at k = 1, 0.75, 0.5 and 0.25, with radii from 21
                    // down to 5.25.
                    for (double k = 1; k > 0.2; k -= 0.25) {
                        // Without a new sub-path cairo would join each arc to the previous one
                        // with a straight line.
                        cairo_new_sub_path(cr);
                        // Going from pi down to 0 passes through pi / 2, which points down the
                        // picture, so the arcs bulge downward.
                        cairo_arc_negative(cr, cx, cy, r / 2 * k, M_PI, 0);
                    }
                }
            break;
        }
    }
}

// Out-of-focus lights: large faint discs far away, smaller crisper ones near.
void bokeh(Canvas& c, Rng& rng, const Colour& c1, const Colour& c2, int count, double scale) {
    const double w = c.width(), h = c.height();
    // The far discs get their own layer so that the blur softens them and not the ground; adding
    // the layer then only brightens what lies below.
    Canvas far(c.width(), c.height());
    for (int i = 0; i < count; ++i) {
        const double r = rng.range(14, 46) * scale;
        const double x = rng.range(0, w), y = rng.range(0, h);
        const Colour col = (rng.unit() < 0.5 ? c1 : c2).withAlpha(rng.range(0.05, 0.16));
        cairo_arc(far.cr(), x, y, r, 0, 2 * M_PI);
        paint::source(far.cr(), col);
        cairo_fill(far.cr());
    }
    far.blur(6 * scale);
    c.paint(far, 0, 0, 1, CAIRO_OPERATOR_ADD);
    cairo_t* cr = c.cr();
    for (int i = 0; i < count / 2; ++i) {
        const double r = rng.range(5, 16) * scale;
        const double x = rng.range(0, w), y = rng.range(0, h);
        const Colour col = (rng.unit() < 0.5 ? c1 : c2);
        const double a = rng.range(0.08, 0.22);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        // Brightest at 80 percent of the radius and dimmer at the centre, which gives the disc a
        // visible rim.
        paint::radial(cr, x, y, 0, r,
                      {{0, col.withAlpha(a * 0.6)}, {0.8, col.withAlpha(a)}, {1, col.withAlpha(a * 0.2)}});
        cairo_fill(cr);
    }
    // Dust: tiny bright specks.
    for (int i = 0; i < count * 2; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h);
        paint::softDot(cr, x, y, rng.range(1, 2.6) * scale, Colour{1, 1, 1, rng.range(0.25, 0.7)});
    }
}

void vignette(cairo_t* cr, double w, double h, double strength) {
    // The outer radius exceeds the half diagonal, so even the corners stay below full strength: at
    // 720 x 1200 they lie about 700 from the centre, against a radius of about 868.
    paint::radial2(
        cr, w / 2, h * 0.45, std::min(w, h) * 0.25, w / 2, h * 0.5, std::hypot(w, h) * 0.62,
        {{0, Colour{0, 0, 0, 0}}, {0.6, Colour{0, 0, 0, strength * 0.4}}, {1, Colour{0, 0, 0, strength}}});
    cairo_paint(cr);
}

// glowY and glowR are in pixels and place both the glow and the pattern's mask, so the pattern
// follows the light.
void ground(Canvas& c, const Mood& mood, double glowY, double glowR, Rng& rng, double patternAlpha) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    // The stop at 0.55 lies on the straight blend of the two ends; its position and mix amount
    // must differ for the ramp to bend.
    paint::linear(cr, 0, 0, 0, h, {{0, mood.top}, {0.55, mood.top.mix(mood.bottom, 0.55)}, {1, mood.bottom}});
    cairo_fill(cr);
    paint::radial(
        cr, w / 2, glowY, 0, glowR,
        {{0, mood.glow.withAlpha(0.55)}, {0.45, mood.glow.withAlpha(0.2)}, {1, mood.glow.withAlpha(0)}});
    cairo_paint(cr);
    // The pattern is strongest in the lit middle and fades toward the edges.
    Canvas pat(c.width(), c.height());
    patternPath(pat.cr(), mood.pattern, w, h, rng);
    paint::source(pat.cr(), mood.bokeh1.lighter(0.3));
    cairo_set_line_width(pat.cr(), 1.3);
    if (mood.pattern == Pattern::Rays)
        cairo_fill(pat.cr());
    else
        cairo_stroke(pat.cr());
    // Rays get a wide blur to read as soft beams; the line patterns get the smallest one, just
    // enough to take off the hard edge.
    pat.blur(mood.pattern == Pattern::Rays ? 10 : 0.8);
    cairo_save(cr);
    cairo_set_source_surface(cr, pat.surface(), 0, 0);
    // Only the mask's alpha counts. It falls from patternAlpha at the glow's centre to a quarter
    // of that at 1.3 glowR, and cairo holds the last stop beyond it.
    cairo_pattern_t* mask = cairo_pattern_create_radial(w / 2, glowY, 0, w / 2, glowY, glowR * 1.3);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, patternAlpha);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, patternAlpha * 0.25);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
}

}  // namespace

void drawPlayBackground(Canvas& c, int variant) {
    const Mood& mood = MOODS[variant % 5];
    // The seed uses the whole variant, not its remainder, so variants 0 and 5 would share a mood
    // but not their lights. A negative variant would index outside MOODS.
    Rng rng(1000 + variant);
    const double w = c.width(), h = c.height();
    ground(c, mood, h * 0.42, h * 0.7, rng, mood.pattern == Pattern::Rays ? 0.22 : 0.16);
    bokeh(c, rng, mood.bokeh1, mood.bokeh2, 34, 0.8);
    vignette(c.cr(), w, h, 0.7);
}

void drawMenuBackground(Canvas& c) {
    const Mood mood{Colour::hex(0x1E0C52), Colour::hex(0x05031A), Colour::hex(0x5A3CF0),
                    Colour::hex(0x7FD0FF), Colour::hex(0xD080FF), Pattern::Rays};
    Rng rng(77);
    const double w = c.width(), h = c.height();
    ground(c, mood, h * 0.17, h * 0.75, rng, 0.16);
    cairo_t* cr = c.cr();
    // A floor of light under the buttons.
    paint::radial(cr, w / 2, h * 0.62, 0, w * 0.7,
                  {{0, Colour::hex(0x3050FF, 0.22)}, {1, Colour::hex(0x3050FF, 0)}});
    cairo_paint(cr);
    // Drawn after the floor of light, so the lights lie over it, and before the vignette, which
    // dims both.
    bokeh(c, rng, mood.bokeh1, mood.bokeh2, 46, 1.1);
    vignette(cr, w, h, 0.75);
}

void drawSplash(Canvas& c) {
    const Mood mood{Colour::hex(0x2A0E5E), Colour::hex(0x04021A), Colour::hex(0x7048FF),
                    Colour::hex(0xFFD27A), Colour::hex(0x8AD8FF), Pattern::Rays};
    Rng rng(2024);
    const double w = c.width(), h = c.height();
    ground(c, mood, h * 0.42, h * 0.7, rng, 0.2);
    bokeh(c, rng, mood.bokeh1, mood.bokeh2, 50, 1.1);
    // Comes before the gems and the title so that they keep their full brightness.
    vignette(c.cr(), w, h, 0.7);
    cairo_t* cr = c.cr();
    // The seven gems in an arc over the title.
    const double arcY = h * 0.47, arcR = 250;
    for (int i = 0; i < GEM_COLOURS; ++i) {
        // Gem 3 sits at the top of the arc and the others step 0.3 radians to either side, so the
        // arc is centred only with seven gems.
        const double a = -M_PI / 2 + (i - 3) * 0.3;
        // The middle gem has scale 1.35; its neighbours shrink outward through 0.99 and 0.93 to
        // 0.87.
        const double scale = i == 3 ? 1.35 : 1.05 - std::abs(i - 3) * 0.06;
        const double size = GEM_CELL * scale;
        const double gx = w / 2 + arcR * std::cos(a), gy = arcY + arcR * std::sin(a) + 40;
        paint::softDot(cr, gx, gy, size * 0.9, gemColour(i).withAlpha(0.25));
        // drawGem is given the top left corner, hence the half size taken off the centre that
        // softDot uses.
        drawGem(cr, i, gx - size / 2, gy - size / 2, scale);
    }
    drawTitle(c, w / 2, h * 0.5, w * 0.86);
    // A crisp glint or two over the title.
    paint::sparkle(cr, w * 0.26, h * 0.44, 34, Colour{1, 1, 1, 0.95});
    paint::sparkle(cr, w * 0.79, h * 0.545, 24, Colour{1, 1, 1, 0.9});
}

void drawPortrait(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The opaque fill over the whole canvas comes first, because the highlight and the glyph do
    // not cover every pixel.
    cairo_rectangle(cr, 0, 0, w, h);
    paint::linear(cr, 0, 0, 0, h, {{0, Colour::hex(0x4A3A9A)}, {1, Colour::hex(0x1A1244)}});
    cairo_fill(cr);
    paint::radial(cr, w / 2, h * 0.3, 0, w * 0.7, {{0, Colour{1, 1, 1, 0.2}}, {1, Colour{1, 1, 1, 0}}});
    cairo_paint(cr);
    drawGlyph(c, Glyph::Person, w / 2, h * 0.55, w * 0.8);
}
