// assetgen-promo --out DIR: the pictures of the stand-in promotion service
// (tools/promo-server serves DIR): the promoted game's full-screen picture
// and the app icons of the free-coin list. The file names are the ones the
// service's built-in replies point at. The same bytes on every run.
//
//   DIR/adfull.png                720 x 1200, "Gem Rush", the promoted game
//   DIR/icons/gem-rush.png        192 x 192 each
//   DIR/icons/star-link.png
//   DIR/icons/block-drop.png
//   DIR/icons/bubble-pop.png
//   DIR/icons/solitaire-sun.png
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Colour.h"
#include "DrawGems.h"
#include "DrawText.h"
#include "Encode.h"
#include "Output.h"
#include "Paint.h"
#include "Rng.h"

namespace {

// The icon art below uses fixed coordinates round the centre at 96, so a new size here would
// change the frame but not the art.
constexpr int ICON = 192;
constexpr int FULL_W = 720;
constexpr int FULL_H = 1200;

// The rounded square every launcher icon sits in, with a soft drop shadow
// and a glossy top edge drawn over `art`.
void iconFrame(Canvas& c, const Colour& top, const Colour& bottom, const std::function<void(cairo_t*)>& art) {
    cairo_t* cr = c.cr();
    const double m = 10, s = ICON - 2 * m, r = 40;
    c.glow([&](cairo_t* g) { paint::roundedRect(g, m, m + 4, s, s, r); }, 5, 0.45);
    cairo_save(cr);
    paint::roundedRect(cr, m, m, s, s, r);
    // The clip keeps the art inside the rounded corners, and clipping also empties the path, so
    // `art` starts with none. The restore below ends the clip before the rim is drawn.
    cairo_clip(cr);
    paint::linear(cr, 0, m, 0, m + s, {{0, top}, {1, bottom}});
    cairo_paint(cr);
    // Line width, dash and cap set by `art` are undone by the restore, but the path is not part of
    // cairo's saved state: `art` must fill or stroke what it builds, or the gloss would fill it
    // too.
    art(cr);
    // Gloss: a pale band across the upper half.
    paint::linear(cr, 0, m, 0, m + s * 0.5,
                  {{0, Colour::hex(0xFFFFFF, 0.28)}, {1, Colour::hex(0xFFFFFF, 0.0)}});
    cairo_rectangle(cr, m, m, s, s * 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
    // A thin light rim.
    paint::roundedRect(cr, m + 1, m + 1, s - 2, s - 2, r - 1);
    cairo_set_line_width(cr, 2);
    paint::source(cr, Colour::hex(0xFFFFFF, 0.35));
    cairo_stroke(cr);
}

// Adds the path of a five-tipped star and leaves painting to the caller. The corner cut grows with
// the star: an outer radius of 56 gives 4.48.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0) {
    paint::roundedPolygon(cr, paint::starPoints(cx, cy, outer, inner, 5, rotation), outer * 0.08);
}

void drawGemRushIcon(Canvas& c) {
    // At scale 1.4 half a gem cell is 0.7 x GEM_CELL, so taking that off 96 centres the ruby. The
    // sparkles come last to lie on top.
    iconFrame(c, Colour::hex(0x7B2FF7), Colour::hex(0x2A0A6B), [&](cairo_t* cr) {
        paint::radial(cr, 96, 92, 0, 90, {{0, Colour::hex(0xFFD1FF, 0.55)}, {1, Colour::hex(0xFFD1FF, 0)}});
        cairo_paint(cr);
        // The game's own ruby, large.
        drawGem(cr, 0, 96 - GEM_CELL * 0.7, 96 - GEM_CELL * 0.7, 1.4);
        paint::sparkle(cr, 140, 54, 34, Colour::hex(0xFFFFFF));
        paint::sparkle(cr, 52, 140, 22, Colour::hex(0xFFF3B0));
    });
}

void drawStarLinkIcon(Canvas& c) {
    iconFrame(c, Colour::hex(0x173A8C), Colour::hex(0x07102E), [&](cairo_t* cr) {
        // The fixed seed gives the same small stars on every run.
        Rng rng(11);
        for (int i = 0; i < 26; ++i)
            paint::softDot(cr, rng.range(16, 176), rng.range(16, 176), rng.range(1.5, 3.5),
                           Colour::hex(0xBFD8FF, rng.range(0.4, 0.9)));
        // A small constellation linked to the big star.
        const Pt stars[] = {{44, 52}, {56, 138}, {150, 150}, {96, 96}};
        cairo_set_line_width(cr, 3);
        const double dash[] = {7, 6};
        cairo_set_dash(cr, dash, 2, 0);
        paint::source(cr, Colour::hex(0x9CC4FF, 0.8));
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, stars[i].x, stars[i].y);
            cairo_line_to(cr, 96, 96);
        }
        // One stroke for all three links: drawn one by one, the translucent lines would show
        // brighter where they meet at the centre.
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        for (int i = 0; i < 3; ++i) {
            paint::softDot(cr, stars[i].x, stars[i].y, 14, Colour::hex(0x8FC0FF, 0.7));
            starPath(cr, stars[i].x, stars[i].y, 10, 4.5);
            paint::source(cr, Colour::hex(0xE8F2FF));
            cairo_fill(cr);
        }
        c.glow([](cairo_t* g) { starPath(g, 96, 98, 58, 25); }, 10, 0.9);
        starPath(cr, 96, 98, 56, 24);
        // The inner circle sits up and to the left of the star's centre, which moves the highlight
        // there. It must stay inside the outer circle: 20.6 apart plus radius 4 is well under 60.
        paint::radial2(
            cr, 86, 80, 4, 96, 98, 60,
            {{0, Colour::hex(0xFFF7C2)}, {0.5, Colour::hex(0xFFC928)}, {1, Colour::hex(0xE07A00)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        paint::source(cr, Colour::hex(0x8A3B00, 0.8));
        cairo_stroke(cr);
    });
}

// One glossy square of a falling piece, its top-left at (x, y).
void block(cairo_t* cr, double x, double y, double s, const Colour& col) {
    // The square is inset by 1.5 and its outline reaches 1 further out, so neighbours stay 1
    // apart: at s = 30 the ink runs from 0.5 to 29.5.
    paint::roundedRect(cr, x + 1.5, y + 1.5, s - 3, s - 3, s * 0.18);
    paint::linear(cr, x, y, x, y + s, {{0, col.lighter(0.35)}, {1, col.darker(0.2)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    paint::source(cr, col.darker(0.45));
    cairo_stroke(cr);
    paint::roundedRect(cr, x + s * 0.2, y + s * 0.16, s * 0.6, s * 0.22, s * 0.1);
    paint::source(cr, Colour::hex(0xFFFFFF, 0.45));
    cairo_fill(cr);
}

void drawBlockDropIcon(Canvas& c) {
    iconFrame(c, Colour::hex(0xFFB33A), Colour::hex(0xE8481C), [&](cairo_t* cr) {
        const double s = 30, x0 = 21, y0 = 24;
        // A stack at the bottom and a T piece falling into its gap.
        const struct {
            int col, row;
            uint32_t rgb;
        } cells[] = {
            {0, 4, 0x27C3F0}, {1, 4, 0x27C3F0}, {2, 4, 0x2ED47A}, {3, 4, 0x2ED47A}, {4, 4, 0xFFE14A},
            {0, 3, 0x27C3F0}, {3, 3, 0x2ED47A}, {4, 3, 0xFFE14A}, {4, 2, 0xFFE14A}, {1, 1, 0xC23BE8},
            {2, 1, 0xC23BE8}, {3, 1, 0xC23BE8}, {2, 2, 0xC23BE8},
        };
        // The last four cells form the T: its stem at column 2, row 2 starts at x 81, y 84, right
        // above an empty cell of row 3.
        for (const auto& cell : cells)
            block(cr, x0 + cell.col * s, y0 + cell.row * s, s, Colour::hex(cell.rgb));
        // Motion lines above the falling piece.
        paint::source(cr, Colour::hex(0xFFFFFF, 0.55));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The lines stand over the middles of the T's three columns, at x 66, 96 and 126. With
        // round caps they end at y 48, clear of the piece at 54.
        for (double x : {x0 + 1.5 * s, x0 + 2.5 * s, x0 + 3.5 * s}) {
            cairo_move_to(cr, x, y0 + 2);
            cairo_line_to(cr, x, y0 + s - 8);
        }
        cairo_stroke(cr);
    });
}

void bubble(Canvas& c, double cx, double cy, double r, const Colour& col) {
    cairo_t* cr = c.cr();
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    paint::radial2(cr, cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r,
                   {{0, col.lighter(0.7)}, {0.6, col}, {1, col.darker(0.35)}});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.34, r * 0.18);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the uneven scaling but keeps the path, which cairo stores already
    // transformed, so the unit circle is filled below as an ellipse: about 15 by 8 in half-axes
    // for r = 44.
    cairo_restore(cr);
    paint::source(cr, Colour::hex(0xFFFFFF, 0.75));
    cairo_fill(cr);
}

void drawBubblePopIcon(Canvas& c) {
    iconFrame(c, Colour::hex(0x2BE0C8), Colour::hex(0x0B6F8F), [&](cairo_t* cr) {
        // The order decides the overlap: the blue bubble lies over the pink one, since their
        // centres are 65.5 apart and their radii add up to 76.
        bubble(c, 70, 118, 44, Colour::hex(0xFF4F8B));
        bubble(c, 134, 132, 32, Colour::hex(0x4F8BFF));
        bubble(c, 120, 62, 24, Colour::hex(0xFFC83D));
        // The one popping: a burst of drops and a ring.
        const double px = 54, py = 50;
        paint::source(cr, Colour::hex(0xFFFFFF, 0.9));
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, px, py, 16, 0, 2 * M_PI);
        const double dash[] = {5, 5};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        for (int i = 0; i < 8; ++i) {
            // Eight drops 45 degrees apart, turned by 0.3 so that none sits straight above or
            // beside the ring's centre. At 27 from it, with radius 5, they begin at 22, outside
            // the ring.
            const double a = i * M_PI / 4 + 0.3;
            paint::softDot(cr, px + std::cos(a) * 27, py + std::sin(a) * 27, 5, Colour::hex(0xFFFFFF, 0.95));
        }
    });
}

// A playing card centred on (cx, cy), turned by `angle`, with a big pip.
void card(cairo_t* cr, double cx, double cy, double angle, bool heart) {
    const double w = 74, h = 104;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    paint::roundedRect(cr, -w / 2 + 3, -h / 2 + 5, w, h, 9);
    paint::source(cr, Colour::hex(0x000000, 0.3));
    cairo_fill(cr);
    paint::roundedRect(cr, -w / 2, -h / 2, w, h, 9);
    paint::linear(cr, 0, -h / 2, 0, h / 2, {{0, Colour::hex(0xFFFFFF)}, {1, Colour::hex(0xEDE6D6)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    paint::source(cr, Colour::hex(0x8C7A5A));
    cairo_stroke(cr);
    const Colour ink = heart ? Colour::hex(0xD8232A) : Colour::hex(0x1B1B24);
    paint::source(cr, ink);
    // Both pips are outlines mirrored about x = 0: a change to a point on one side needs the same
    // change, with x negated, on the other. They share the close and fill below.
    if (heart) {
        cairo_move_to(cr, 0, 24);
        cairo_curve_to(cr, -30, 2, -26, -24, -12, -24);
        cairo_curve_to(cr, -5, -24, 0, -18, 0, -13);
        cairo_curve_to(cr, 0, -18, 5, -24, 12, -24);
        cairo_curve_to(cr, 26, -24, 30, 2, 0, 24);
    } else {
        cairo_move_to(cr, 0, -26);
        cairo_curve_to(cr, 8, -12, 28, -2, 20, 12);
        cairo_curve_to(cr, 14, 20, 5, 16, 2, 10);
        cairo_line_to(cr, 8, 26);
        cairo_line_to(cr, -8, 26);
        cairo_line_to(cr, -2, 10);
        cairo_curve_to(cr, -5, 16, -14, 20, -20, 12);
        cairo_curve_to(cr, -28, -2, -8, -12, 0, -26);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    FontBook::get().use(cr, Face::SansBold, 20);
    cairo_move_to(cr, -w / 2 + 7, -h / 2 + 22);
    // The letter leaves a current point behind; the next shape opens its own sub-path, so no stray
    // line joins them.
    cairo_show_text(cr, "A");
    cairo_restore(cr);
}

void drawSolitaireSunIcon(Canvas& c) {
    iconFrame(c, Colour::hex(0x1FA35B), Colour::hex(0x0A5530), [&](cairo_t* cr) {
        // The sun rising behind the cards.
        c.glow([](cairo_t* g) { cairo_arc(g, 96, 70, 44, 0, 2 * M_PI); }, 14, 0.8);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // Each ray is a triangle with its tip at radius 50, 8 outside the disc, and its wide
            // end at 74. All twelve share one path, so a single fill paints them.
            cairo_move_to(cr, 96 + std::cos(a) * 50, 70 + std::sin(a) * 50);
            cairo_line_to(cr, 96 + std::cos(a + 0.13) * 74, 70 + std::sin(a + 0.13) * 74);
            cairo_line_to(cr, 96 + std::cos(a - 0.13) * 74, 70 + std::sin(a - 0.13) * 74);
            cairo_close_path(cr);
        }
        paint::source(cr, Colour::hex(0xFFE27A, 0.75));
        cairo_fill(cr);
        cairo_arc(cr, 96, 70, 42, 0, 2 * M_PI);
        paint::radial(cr, 90, 62, 4, 44, {{0, Colour::hex(0xFFF9D6)}, {1, Colour::hex(0xFFB92E)}});
        cairo_fill(cr);
        card(cr, 76, 116, -0.26, false);
        card(cr, 118, 114, 0.22, true);
    });
}

// ---- the full-screen picture ----------------------------------------------

// Filled top to bottom, outlined, with a drop shadow.
TextLook words(Face face, double size, uint32_t top, uint32_t bottom, uint32_t outline, double outlineWidth,
               double shadow) {
    // Sets only these fields; the others keep the defaults of TextLook, and a caller may add to
    // the result, as the title does with its rim and glow.
    TextLook look;
    look.face = face;
    look.size = size;
    look.fillTop = Colour::hex(top);
    look.fillBottom = Colour::hex(bottom);
    look.outline = Colour::hex(outline);
    look.outlineWidth = outlineWidth;
    look.shadowOffset = shadow;
    return look;
}

void drawAdFull(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = FULL_W, h = FULL_H;
    paint::linear(cr, 0, 0, 0, h,
                  {{0, Colour::hex(0x1A0645)}, {0.45, Colour::hex(0x5B1AA8)}, {1, Colour::hex(0x12042E)}});
    cairo_paint(cr);

    // Rays from behind the board.
    const double rx = w / 2, ry = 580;
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_move_to(cr, rx, ry);
        // Rays are 8 degrees wide with gaps of 7. The length of 1200 takes their ends off the
        // picture, whose farthest corner is 717 away.
        cairo_line_to(cr, rx + std::cos(a - 0.07) * 1200, ry + std::sin(a - 0.07) * 1200);
        cairo_line_to(cr, rx + std::cos(a + 0.07) * 1200, ry + std::sin(a + 0.07) * 1200);
        cairo_close_path(cr);
    }
    // This gradient colours just the rays, being used with a fill; the next one is painted over
    // the whole picture and fades out at 420.
    paint::radial(cr, rx, ry, 0, 760, {{0, Colour::hex(0xFFB8FF, 0.22)}, {1, Colour::hex(0xFFB8FF, 0)}});
    cairo_fill(cr);
    paint::radial(cr, rx, ry, 0, 420, {{0, Colour::hex(0xFF8AE6, 0.45)}, {1, Colour::hex(0xFF8AE6, 0)}});
    cairo_paint(cr);

    // Bokeh and sparkles.
    Rng rng(47);
    for (int i = 0; i < 40; ++i)
        paint::softDot(cr, rng.range(0, w), rng.range(0, h), rng.range(4, 18),
                       Colour::hsv(rng.range(260, 340), 0.4, 1, rng.range(0.15, 0.4)));

    // Title and tagline.
    TextLook title = words(Face::Bebas, 190, 0xFFFFFF, 0xFFC6F2, 0x2A0650, 10, 8);
    title.rim = Colour::hex(0xFF6FD8);
    title.rimWidth = 4;
    title.glow = Colour::hex(0xFF5BD0, 0.7);
    title.glowRadius = 24;
    title.tracking = 6;
    drawWords(c, "GEM RUSH", w / 2, 175, w - 80, title);
    const TextLook tag = words(Face::Leckerli, 54, 0xFFF4B8, 0xFFB52E, 0x3A1000, 5, 4);
    drawWords(c, "Match, blast and shine!", w / 2, 298, w - 120, tag);

    // A board of gems, tilted a little, in a glowing frame; below it the
    // game puts its download button (400 x 120, centred 900 from the top).
    const int n = 5;
    // The board is 440 wide, so it starts at x 140 and ends at y 802. The frame adds 18 and the
    // tilt about 12 at a corner, which makes 832 and stays above the button's top edge at 840.
    const double cell = 88, board = n * cell, bx = (w - board) / 2, by = 362;
    cairo_save(cr);
    // Moving to the board's centre, turning and moving back lets all code up to the restore use
    // untilted coordinates.
    cairo_translate(cr, w / 2, by + board / 2);
    cairo_rotate(cr, -0.05);
    cairo_translate(cr, -w / 2, -(by + board / 2));
    c.glow([&](cairo_t* g) { paint::roundedRect(g, bx - 18, by - 18, board + 36, board + 36, 34); }, 26, 0.8,
           0, 0);
    paint::roundedRect(cr, bx - 18, by - 18, board + 36, board + 36, 34);
    paint::linear(cr, 0, by - 18, 0, by + board + 18,
                  {{0, Colour::hex(0xFFE27A)}, {1, Colour::hex(0xD9851C)}});
    cairo_fill(cr);
    paint::roundedRect(cr, bx - 6, by - 6, board + 12, board + 12, 24);
    paint::source(cr, Colour::hex(0x1C0838, 0.92));
    cairo_fill(cr);
    // Values are gem kinds, by row. Row 2 opens with three of a kind, and the bright frame below
    // is placed by hand over those cells, so both must move together.
    static const int layout[n][n] = {
        {0, 1, 2, 3, 4}, {5, 6, 0, 1, 2}, {3, 3, 3, 5, 6}, {1, 4, 6, 0, 4}, {2, 0, 5, 2, 1},
    };
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const double x = bx + col * cell, y = by + row * cell;
            if ((row + col) % 2 == 0) {
                cairo_rectangle(cr, x, y, cell, cell);
                paint::source(cr, Colour::hex(0xFFFFFF, 0.05));
                cairo_fill(cr);
            }
            // A margin of 3 on each side: a cell of 88 leaves 82 for the gem, and dividing by
            // GEM_CELL turns that into its scale.
            drawGem(cr, layout[row][col], x + 3, y + 3, (cell - 6) / GEM_CELL);
        }
    }
    // The match being made: a bright frame round the row of three.
    paint::roundedRect(cr, bx + 4, by + 2 * cell + 4, 3 * cell - 8, cell - 8, 20);
    cairo_set_line_width(cr, 6);
    paint::source(cr, Colour::hex(0xFFFFFF, 0.9));
    cairo_stroke(cr);
    // Ends the tilt, so the sparkles, stars and text that follow stand upright.
    cairo_restore(cr);
    for (const Pt& p : {Pt{136, 372}, Pt{596, 470}, Pt{118, 760}, Pt{604, 800}})
        paint::sparkle(cr, p.x, p.y, 46, Colour::hex(0xFFFFFF));

    // Rating and a line of praise, under the download button.
    for (int i = 0; i < 5; ++i) {
        const double sx = w / 2 + (i - 2) * 58;
        starPath(cr, sx, 1012, 24, 11);
        paint::linear(cr, 0, 987, 0, 1037, {{0, Colour::hex(0xFFF3A0)}, {1, Colour::hex(0xFFB000)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        paint::source(cr, Colour::hex(0x6A3000));
        cairo_stroke(cr);
    }
    TextLook small = words(Face::SansBold, 34, 0xFFFFFF, 0xE7D4FF, 0x1A0540, 4, 3);
    small.gloss = false;
    drawWords(c, "500 levels - free to play", w / 2, 1080, w - 100, small);
}

// One picture to make: `path` is both the place below the output folder and the name given to the
// Picture, and `draw` gets a fresh canvas of the stated size.
struct Job {
    const char* path;
    int width, height;
    void (*draw)(Canvas&);
};

const Job JOBS[] = {
    {"adfull.png", FULL_W, FULL_H, drawAdFull},
    {"icons/gem-rush.png", ICON, ICON, drawGemRushIcon},
    {"icons/star-link.png", ICON, ICON, drawStarLinkIcon},
    {"icons/block-drop.png", ICON, ICON, drawBlockDropIcon},
    {"icons/bubble-pop.png", ICON, ICON, drawBubblePopIcon},
    {"icons/solitaire-sun.png", ICON, ICON, drawSolitaireSunIcon},
};

}  // namespace

// Accepts --out with a value and nothing else; when it is repeated the last one counts. Returns 2
// for wrong arguments, 1 when a picture fails and 0 when all are written.
int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: assetgen-promo --out DIR\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen-promo --out DIR\n");
        return 2;
    }
    assetgen::Output out(outDir);
    // Runs before the first write, so it meets only files left by other runs.
    out.removeLeftovers();
    for (const Job& job : JOBS) {
        Canvas canvas(job.width, job.height);
        job.draw(canvas);
        const Picture picture = canvas.toPicture(job.path);
        std::vector<uint8_t> png;
        std::string error;
        // A failed encoding skips the write. An empty `error` is therefore taken to mean that the
        // write failed, and the message comes from the Output.
        if (!assetgen::encodePng(picture.rgba.data(), picture.width, picture.height, png, error) ||
            !out.write(job.path, png)) {
            std::fprintf(stderr, "assetgen-promo: %s: %s\n", job.path,
                         error.empty() ? out.error().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
