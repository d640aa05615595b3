#include "DrawBoard.h"

#include <cmath>

#include "DrawUi.h"
#include "Paint.h"

namespace {

constexpr double HEADER = 77;  // top cap of the nine-slice
constexpr double BOARD = 720;  // the stretched middle: eight rows of 90
constexpr int CELLS = 8;

// Where the experience bar shows in the footer (the bar's clip sits 11.6 to
// 51.6 points above the frame's lower edge, 10 to 706 across).
constexpr double TROUGH_X = 6, TROUGH_W = 704;

void trimLine(cairo_t* cr, double y, double w) {
    cairo_rectangle(cr, 0, y - 3, w, 6);
    paint::source(cr, Colour::hex(0x2A1200, 0.9));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y - 2, w, 4);
    goldSource(cr, y - 2, y + 2);
    cairo_fill(cr);
}

}  // namespace

void drawBoardFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double boardTop = HEADER, boardBottom = HEADER + BOARD;

    // Header: a dark enamel bar with a plaque for the level number.
    cairo_rectangle(cr, 0, 0, w, boardTop);
    paint::linear(cr, 0, 0, 0, boardTop,
                  {{0, Colour::hex(0x2C2168, 0.92)},
                   {0.5, Colour::hex(0x1A1244, 0.94)},
                   {1, Colour::hex(0x120C30, 0.96)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, boardTop * 0.45);
    paint::linear(cr, 0, 0, 0, boardTop * 0.45, {{0, Colour{1, 1, 1, 0.14}}, {1, Colour{1, 1, 1, 0.02}}});
    cairo_fill(cr);
    trimLine(cr, 2, w);
    const double plaqueW = 220, plaqueH = 50, plaqueY = 36 - plaqueH / 2;
    paint::roundedRect(cr, (w - plaqueW) / 2, plaqueY, plaqueW, plaqueH, plaqueH / 2);
    paint::source(cr, Colour::hex(0x2A1200));
    cairo_fill(cr);
    paint::roundedRect(cr, (w - plaqueW) / 2 + 1.5, plaqueY + 1.5, plaqueW - 3, plaqueH - 3,
                       plaqueH / 2 - 1.5);
    goldSource(cr, plaqueY, plaqueY + plaqueH);
    cairo_fill(cr);
    paint::roundedRect(cr, (w - plaqueW) / 2 + 5, plaqueY + 5, plaqueW - 10, plaqueH - 10, plaqueH / 2 - 5);
    paint::linear(cr, 0, plaqueY, 0, plaqueY + plaqueH,
                  {{0, Colour::hex(0x07041C)}, {1, Colour::hex(0x2A1E66)}});
    cairo_fill(cr);
    // Little gold wings either side of the plaque.
    for (int side : {-1, 1}) {
        const double x0 = w / 2 + side * (plaqueW / 2 + 6);
        cairo_move_to(cr, x0, 36);
        cairo_line_to(cr, x0 + side * 120, 30);
        cairo_line_to(cr, x0 + side * 150, 36);
        cairo_line_to(cr, x0 + side * 120, 42);
        cairo_close_path(cr);
        goldSource(cr, 30, 42);
        cairo_fill(cr);
    }

    // The board: cells in a soft checker, dark enough for every gem to stand
    // out, light enough to let the background glow through.
    for (int row = 0; row < CELLS; ++row)
        for (int col = 0; col < CELLS; ++col) {
            const double x = col * 90, y = boardTop + row * 90;
            cairo_rectangle(cr, x, y, 90, 90);
            paint::source(cr,
                          (row + col) % 2 == 0 ? Colour::hex(0x08061E, 0.58) : Colour::hex(0x140F3A, 0.5));
            cairo_fill(cr);
            paint::roundedRect(cr, x + 3, y + 3, 84, 84, 12);
            paint::radial(cr, x + 45, y + 40, 5, 60, {{0, Colour{1, 1, 1, 0.06}}, {1, Colour{1, 1, 1, 0}}});
            cairo_fill(cr);
        }
    cairo_set_line_width(cr, 1);
    for (int k = 1; k < CELLS; ++k) {
        cairo_move_to(cr, k * 90 + 0.5, boardTop);
        cairo_line_to(cr, k * 90 + 0.5, boardBottom);
        cairo_move_to(cr, 0, boardTop + k * 90 + 0.5);
        cairo_line_to(cr, w, boardTop + k * 90 + 0.5);
    }
    paint::source(cr, Colour::hex(0xB9A8FF, 0.07));
    cairo_stroke(cr);
    // Gold edges down both sides.
    for (double x : {0.0, w - 3}) {
        cairo_rectangle(cr, x, boardTop, 3, BOARD);
        paint::linear(cr, x, 0, x + 3, 0,
                      {{0, Colour::hex(0xB97A16)}, {0.5, Colour::hex(0xFFF0B0)}, {1, Colour::hex(0xB97A16)}});
        cairo_fill(cr);
    }

    // Footer: the same enamel with the experience bar's trough.
    cairo_rectangle(cr, 0, boardBottom, w, h - boardBottom);
    paint::linear(cr, 0, boardBottom, 0, h,
                  {{0, Colour::hex(0x1E1650, 0.95)}, {1, Colour::hex(0x0E0A28, 0.96)}});
    cairo_fill(cr);
    trimLine(cr, boardTop, w);
    trimLine(cr, boardBottom + 1, w);
    trimLine(cr, h - 2, w);
    // The bar lies under the frame, so the trough is a window cut through it:
    // a gold ring around a clear pane with a hint of glass.
    const double troughTop = h - 53.5, troughH = 43;
    paint::roundedRect(cr, TROUGH_X, troughTop, TROUGH_W, troughH, troughH / 2);
    paint::source(cr, Colour::hex(0x2A1200));
    cairo_fill(cr);
    paint::roundedRect(cr, TROUGH_X + 1, troughTop + 1, TROUGH_W - 2, troughH - 2, troughH / 2 - 1);
    goldSource(cr, troughTop, troughTop + troughH);
    cairo_fill(cr);
    const double px = TROUGH_X + 4, py = troughTop + 4, pw = TROUGH_W - 8, ph = troughH - 8;
    paint::roundedRect(cr, px, py, pw, ph, ph / 2);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Only a shadow under the upper rim; the bar itself shows at full strength.
    paint::linear(
        cr, 0, py, 0, py + ph,
        {{0, Colour::hex(0x000010, 0.3)}, {0.25, Colour::hex(0x000010, 0)}, {1, Colour::hex(0x000010, 0)}});
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    paint::roundedRect(cr, px + 10, py + 3, pw - 20, ph * 0.3, ph * 0.15);
    paint::source(cr, Colour{1, 1, 1, 0.12});
    cairo_fill(cr);
}

void drawExpFill(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The game shows it at opacity 180 over a dark board, so the colours are
    // lighter than they should read, with a white-hot core along the middle.
    cairo_rectangle(cr, 0, 0, w, h);
    paint::linear(cr, 0, 0, w, 0,
                  {{0, Colour::hex(0x40E0FF)},
                   {0.35, Colour::hex(0x5CFFB0)},
                   {0.7, Colour::hex(0xE4FF66)},
                   {1, Colour::hex(0xFFE04A)}});
    cairo_fill(cr);
    // Shown stretched 1.6 times in height, so the shading runs in soft bands.
    cairo_rectangle(cr, 0, 0, w, h);
    paint::linear(cr, 0, 0, 0, h,
                  {{0, Colour{1, 1, 1, 0.5}},
                   {0.3, Colour{1, 1, 1, 0.15}},
                   {0.5, Colour{1, 1, 1, 0.45}},
                   {0.7, Colour{1, 1, 1, 0.05}},
                   {1, Colour{0, 0.1, 0.25, 0.25}}});
    cairo_fill(cr);
    // Slanted light stripes give the bar a sense of motion.
    cairo_set_line_width(cr, 7);
    for (double x = -h; x < w + h; x += 26) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    paint::source(cr, Colour{1, 1, 1, 0.14});
    cairo_stroke(cr);
}

void drawCellTile(Canvas& c) {
    cairo_t* cr = c.cr();
    paint::roundedRect(cr, 2, 2, c.width() - 4, c.height() - 4, 12);
    paint::source(cr, Colour::hex(0x0A0722, 0.5));
    cairo_fill_preserve(cr);
    paint::source(cr, Colour::hex(0xB9A8FF, 0.14));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}
