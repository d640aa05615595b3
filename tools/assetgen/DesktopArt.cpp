// assetgen-desktop --resources DIR --icons DIR --app-id ID: the pictures only
// the desktop build has. The same bytes on every run.
//
//   <resources>/desktop/cursor.png   the keyboard's cursor on the board
//   <resources>/desktop/focus.png    the focus ring round a button (nine-slice)
//   <icons>/hicolor/NxN/apps/ID.png  the launcher icon, in each usual size
#include "desktop/DesktopArt.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Canvas.h"
#include "Colour.h"
#include "DrawGems.h"
#include "Encode.h"
#include "Output.h"
#include "Paint.h"

namespace {

using namespace assetgen;

// Cool colours, so that the cursor and the focus never read as the gold
// selection marker or the game's gold buttons.
const Colour ICE = Colour::hex(0x7FF3FF);
const Colour DEEP = Colour::hex(0x0B4A78);

// A whole rounded square `m` in from the edges of the square picture: a
// soft glow, then a dark line under a light one under a white core, so that
// it shows on light and dark ground alike.
void ring(Canvas& c, double m, double r, double width, double glow) {
    const double s = c.width();
    auto stroke = [&](cairo_t* k, double w, const Colour& col) {
        paint::roundedRect(k, m, m, s - 2 * m, s - 2 * m, r);
        paint::source(k, col);
        cairo_set_line_width(k, w);
        cairo_stroke(k);
    };
    c.glow([&](cairo_t* k) { stroke(k, width + 1, ICE); }, glow, 0.85);
    stroke(c.cr(), width, DEEP);
    stroke(c.cr(), width * 0.6, ICE);
    stroke(c.cr(), width * 0.2, Colour::hex(0xFFFFFF));
}

void drawCursor(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width(), m = 6;
    // A whole frame (the selection marker is four gold corner brackets).
    ring(c, m, 16, 7, 3);
    // Small notches at the middle of each side point into the cell.
    const double mid = s / 2, len = 9;
    const Pt tips[4][3] = {
        {{mid - 7, m + 1}, {mid + 7, m + 1}, {mid, m + 1 + len}},
        {{mid - 7, s - m - 1}, {mid + 7, s - m - 1}, {mid, s - m - 1 - len}},
        {{m + 1, mid - 7}, {m + 1, mid + 7}, {m + 1 + len, mid}},
        {{s - m - 1, mid - 7}, {s - m - 1, mid + 7}, {s - m - 1 - len, mid}},
    };
    for (const auto& t : tips) {
        paint::polygon(cr, {t[0], t[1], t[2]});
        paint::source(cr, ICE);
        cairo_fill_preserve(cr);
        paint::source(cr, DEEP);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void drawFocus(Canvas& c) {
    // The ring runs through the middle of the corners, so that stretched
    // over a box grown by the inset it stands a little outside the button.
    const double inset = desktopart::FOCUS_INSET;
    ring(c, inset * 0.45, inset * 0.55, 7, 4);
}

// The launcher icon: the game's gems on a deep violet tile. Drawn at each
// size from the shapes (not scaled from one bitmap), with fewer gems where
// the icon is small, so that it stays readable at 16 pixels.
void drawIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double n = c.width();
    const double k = n / 256.0;
    cairo_save(cr);
    cairo_scale(cr, k, k);
    const double m = n <= 24 ? 4 : 14, s = 256 - 2 * m, r = n <= 24 ? 40 : 52;
    if (n >= 48)
        c.glow([&](cairo_t* g) { paint::roundedRect(g, m * k, (m + 5) * k, s * k, s * k, r * k); }, 5 * k + 1,
               0.4);
    paint::roundedRect(cr, m, m, s, s, r);
    paint::linear(cr, 0, m, 0, m + s, {{0, Colour::hex(0x6A2BD9)}, {1, Colour::hex(0x1C0850)}});
    cairo_fill(cr);
    cairo_save(cr);
    paint::roundedRect(cr, m, m, s, s, r);
    cairo_clip(cr);
    paint::radial(cr, 128, 112, 0, 140, {{0, Colour::hex(0xE9C8FF, 0.5)}, {1, Colour::hex(0xE9C8FF, 0)}});
    cairo_paint(cr);
    if (n <= 32) {
        // One large ruby.
        drawGem(cr, 0, 128 - GEM_CELL * 1.1, 128 - GEM_CELL * 1.1, 2.2);
    } else {
        // Three gems of a line, the middle one in front.
        drawGem(cr, 4, 30, 118, 1.05);
        drawGem(cr, 2, 130, 118, 1.05);
        drawGem(cr, 0, 128 - GEM_CELL * 0.8, 40, 1.6);
        paint::sparkle(cr, 186, 62, 34, Colour::hex(0xFFFFFF));
    }
    // Gloss over the upper half.
    paint::linear(cr, 0, m, 0, m + s * 0.5,
                  {{0, Colour::hex(0xFFFFFF, 0.22)}, {1, Colour::hex(0xFFFFFF, 0)}});
    cairo_rectangle(cr, m, m, s, s * 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
    paint::roundedRect(cr, m + 1.5, m + 1.5, s - 3, s - 3, r - 1);
    cairo_set_line_width(cr, n <= 24 ? 8 : 4);
    paint::source(cr, Colour::hex(0xFFFFFF, 0.35));
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool writePng(Output& out, const Canvas& c, const std::string& path) {
    const Picture pic = c.toPicture(path);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!encodePng(pic.rgba.data(), pic.width, pic.height, bytes, error)) {
        std::fprintf(stderr, "assetgen-desktop: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (!out.write(path, bytes)) {
        std::fprintf(stderr, "assetgen-desktop: %s\n", out.error().c_str());
        return false;
    }
    return true;
}

int usage(FILE* to, int status) {
    std::fprintf(to,
                 "usage: assetgen-desktop --resources DIR --icons DIR --app-id ID\n"
                 "Draws the keyboard's cursor and focus ring into DIR/desktop/ of the\n"
                 "resources, and the launcher icon into the icon folder's hicolor theme.\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources, icons, appId;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (std::strcmp(argv[i], "--resources") == 0)
            ok = value(resources);
        else if (std::strcmp(argv[i], "--icons") == 0)
            ok = value(icons);
        else if (std::strcmp(argv[i], "--app-id") == 0)
            ok = value(appId);
        else if (std::strcmp(argv[i], "--help") == 0)
            return usage(stdout, 0);
        else
            ok = false;
        if (!ok) return usage(stderr, 2);
    }
    if (resources.empty() || icons.empty() || appId.empty()) return usage(stderr, 2);

    Output res(resources);
    res.removeLeftovers();
    Canvas cursor(desktopart::CURSOR_SIZE, desktopart::CURSOR_SIZE);
    drawCursor(cursor);
    Canvas focus(desktopart::FOCUS_SIZE, desktopart::FOCUS_SIZE);
    drawFocus(focus);
    if (!writePng(res, cursor, desktopart::CURSOR_PICTURE) ||
        !writePng(res, focus, desktopart::FOCUS_PICTURE))
        return 1;

    Output out(icons);
    out.removeLeftovers();
    for (int size : desktopart::ICON_SIZES) {
        Canvas icon(size, size);
        drawIcon(icon);
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        if (!writePng(out, icon, "hicolor/" + dim + "/apps/" + appId + ".png")) return 1;
    }
    return 0;
}
