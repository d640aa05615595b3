/*
 * Draws button glyphs onto a Canvas as vector shapes. glyphPath only adds outlines to the current
 * path, in a unit box whose y grows downwards; drawGlyph moves and scales that box and goes
 * through it twice, once for the dark shadow and once for the gradient face with its thin edge.
 * Outlines and fill rule belong together: a hole depends on the direction or the nesting of
 * sub-paths, so a change to one means checking the other.
 */
#include "DrawIcons.h"

#include <cmath>

#include "Paint.h"

namespace {

// Adds the glyph's filled outline to the path, in a box of side 1 centred on 0.
void glyphPath(cairo_t* cr, Glyph g) {
    // There is no default case, so a Glyph value without a case here leaves the path empty and
    // draws nothing.
    switch (g) {
        case Glyph::Hourglass: {
            cairo_move_to(cr, -0.34, -0.5);
            cairo_line_to(cr, 0.34, -0.5);
            cairo_line_to(cr, 0.34, -0.42);
            cairo_curve_to(cr, 0.34, -0.16, 0.08, -0.08, 0.08, 0);
            cairo_curve_to(cr, 0.08, 0.08, 0.34, 0.16, 0.34, 0.42);
            cairo_line_to(cr, 0.34, 0.5);
            cairo_line_to(cr, -0.34, 0.5);
            cairo_line_to(cr, -0.34, 0.42);
            cairo_curve_to(cr, -0.34, 0.16, -0.08, 0.08, -0.08, 0);
            cairo_curve_to(cr, -0.08, -0.08, -0.34, -0.16, -0.34, -0.42);
            cairo_close_path(cr);
            break;
        }
        case Glyph::Trophy: {
            // Cup, handles, stem and base.
            cairo_move_to(cr, -0.3, -0.46);
            cairo_line_to(cr, 0.3, -0.46);
            cairo_curve_to(cr, 0.3, -0.1, 0.18, 0.06, 0.07, 0.1);
            cairo_line_to(cr, 0.07, 0.26);
            cairo_line_to(cr, 0.24, 0.34);
            cairo_line_to(cr, 0.24, 0.46);
            cairo_line_to(cr, -0.24, 0.46);
            cairo_line_to(cr, -0.24, 0.34);
            cairo_line_to(cr, -0.07, 0.26);
            cairo_line_to(cr, -0.07, 0.1);
            cairo_curve_to(cr, -0.18, 0.06, -0.3, -0.1, -0.3, -0.46);
            cairo_close_path(cr);
            // Handles: rings set mostly outside the cup's rim.
            for (int side : {-1, 1}) {
                // Without a new sub-path, cairo would join the arc to the current point with a
                // straight line.
                cairo_new_sub_path(cr);
                cairo_arc(cr, side * 0.35, -0.27, 0.14, 0, 2 * M_PI);
                cairo_new_sub_path(cr);
                // The inner circle runs the opposite way, so the winding count inside it is 1 - 1
                // = 0 and the handle stays open. Where it overlaps the cup, the cup adds 1 and
                // that sliver stays filled.
                cairo_arc_negative(cr, side * 0.35, -0.27, 0.075, 2 * M_PI, 0);
            }
            break;
        }
        case Glyph::Power: {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0.04, 0.44, -M_PI / 2 + 0.55, 1.5 * M_PI - 0.55);
            // The inner arc runs back to close the ring. It stops 0.65 rad from the top against
            // 0.55 outside, because the same angle spans less on a smaller radius: the half gap is
            // 0.44 * sin 0.55 = 0.23 outside and 0.29 * sin 0.65 = 0.18 inside, which clears the
            // bar's half width of 0.075.
            cairo_arc_negative(cr, 0, 0.04, 0.29, 1.5 * M_PI - 0.65, -M_PI / 2 + 0.65);
            cairo_close_path(cr);
            paint::roundedRect(cr, -0.075, -0.5, 0.15, 0.52, 0.075);
            break;
        }
        case Glyph::Share: {
            const Pt a{0.26, -0.3}, b{-0.26, 0}, d{0.26, 0.3};
            for (const Pt& p : {a, b, d}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, p.x, p.y, 0.16, 0, 2 * M_PI);
            }
            // The two links as thin quads.
            for (const Pt& p : {a, d}) {
                const double dx = p.x - b.x, dy = p.y - b.y, l = std::hypot(dx, dy);
                // The link's unit normal times 0.05; adding it on one side and subtracting it on
                // the other makes a quad 0.1 thick.
                const double nx = -dy / l * 0.05, ny = dx / l * 0.05;
                cairo_move_to(cr, b.x + nx, b.y + ny);
                cairo_line_to(cr, p.x + nx, p.y + ny);
                cairo_line_to(cr, p.x - nx, p.y - ny);
                cairo_line_to(cr, b.x - nx, b.y - ny);
                cairo_close_path(cr);
            }
            break;
        }
        case Glyph::Grid: {
            // i % 2 picks the column and i / 2 the row. Tiles start at -0.47 or 0.05 and are 0.42
            // wide, which leaves a gap of 0.1 and ends the last one at 0.47.
            for (int i = 0; i < 4; ++i)
                paint::roundedRect(cr, (i % 2) * 0.52 - 0.47, (i / 2) * 0.52 - 0.47, 0.42, 0.42, 0.1);
            break;
        }
        case Glyph::Download: {
            cairo_move_to(cr, -0.1, -0.5);
            cairo_line_to(cr, 0.1, -0.5);
            cairo_line_to(cr, 0.1, -0.06);
            cairo_line_to(cr, 0.27, -0.06);
            cairo_line_to(cr, 0, 0.22);
            cairo_line_to(cr, -0.27, -0.06);
            cairo_line_to(cr, -0.1, -0.06);
            cairo_close_path(cr);
            // The tray's floor starts at 0.34, so the arrow tip at 0.22 reaches between its walls
            // without touching it.
            cairo_move_to(cr, -0.46, 0.14);
            cairo_line_to(cr, -0.34, 0.14);
            cairo_line_to(cr, -0.34, 0.34);
            cairo_line_to(cr, 0.34, 0.34);
            cairo_line_to(cr, 0.34, 0.14);
            cairo_line_to(cr, 0.46, 0.14);
            cairo_line_to(cr, 0.46, 0.46);
            cairo_line_to(cr, -0.46, 0.46);
            cairo_close_path(cr);
            break;
        }
        case Glyph::Close: {
            for (int k = 0; k < 2; ++k) {
                cairo_save(cr);
                // Bars at 45 and 135 degrees. Both wind the same way, so the crossing counts 2 and
                // stays filled; the even-odd rule would punch a hole there. Restoring the matrix
                // leaves the path intact, since cairo does not save paths.
                cairo_rotate(cr, M_PI / 4 + k * M_PI / 2);
                paint::roundedRect(cr, -0.48, -0.09, 0.96, 0.18, 0.09);
                cairo_restore(cr);
            }
            break;
        }
        case Glyph::ChevronUp:
        case Glyph::ChevronDown: {
            // s mirrors the outline vertically: the tip lies at -0.32 (above the centre) for up
            // and at 0.32 for down.
            const double s = g == Glyph::ChevronUp ? 1 : -1;
            cairo_move_to(cr, 0, -0.32 * s);
            cairo_line_to(cr, 0.46, 0.14 * s);
            cairo_line_to(cr, 0.3, 0.3 * s);
            cairo_line_to(cr, 0, 0.0);
            cairo_line_to(cr, -0.3, 0.3 * s);
            cairo_line_to(cr, -0.46, 0.14 * s);
            cairo_close_path(cr);
            break;
        }
        case Glyph::Picture: {
            paint::roundedRect(cr, -0.45, -0.36, 0.9, 0.72, 0.1);
            paint::roundedRect(cr, -0.36, -0.27, 0.72, 0.54, 0.05);
            // Under the even-odd rule the hills and the sun lie inside both rectangles, so they
            // are crossed a third time and fill again. They must not overlap each other or leave
            // the inner rectangle, or the shared part would turn into a hole.
            cairo_move_to(cr, -0.34, 0.24);
            cairo_line_to(cr, -0.1, -0.05);
            cairo_line_to(cr, 0.06, 0.12);
            cairo_line_to(cr, 0.16, 0.02);
            cairo_line_to(cr, 0.34, 0.24);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.18, -0.12, 0.07, 0, 2 * M_PI);
            break;
        }
        case Glyph::Person: {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -0.2, 0.2, 0, 2 * M_PI);
            cairo_move_to(cr, -0.42, 0.48);
            cairo_curve_to(cr, -0.42, 0.12, -0.2, 0.04, 0, 0.04);
            cairo_curve_to(cr, 0.2, 0.04, 0.42, 0.12, 0.42, 0.48);
            cairo_close_path(cr);
            break;
        }
    }
}

}  // namespace

void drawGlyph(Canvas& c, Glyph g, double cx, double cy, double size, bool gold) {
    auto place = [&](cairo_t* cr) {
        // Translate comes first so that cx and cy stay in canvas units and only the glyph is
        // scaled.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size, size);
        // The picture frame is a ring cut by its inner edge; the rest build holes by winding.
        cairo_set_fill_rule(cr, g == Glyph::Picture ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        glyphPath(cr, g);
    };
    // The numbers after the callback follow the glyph's size: for size 40 they are 3, 1, 0 and 2.
    c.glow(
        [&](cairo_t* cr) {
            place(cr);
            paint::source(cr, Colour{0, 0, 0, 0.55});
            cairo_fill(cr);
        },
        size * 0.05 + 1, 1, 0, size * 0.05);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The outline is added to whatever path the context already holds, so callers must leave none
    // behind. The gradients below run from -0.5 to 0.5 because they are set in the scaled unit
    // box.
    place(cr);
    if (gold)
        paint::linear(cr, 0, -0.5, 0, 0.5,
                      {{0, Colour::hex(0xFFF6C0)}, {0.5, Colour::hex(0xFFCF3A)}, {1, Colour::hex(0xD98A00)}});
    else
        paint::linear(cr, 0, -0.5, 0, 0.5, {{0, Colour::hex(0xFFFFFF)}, {1, Colour::hex(0xE2E8F4)}});
    cairo_fill_preserve(cr);
    // The path is already fixed in device space, so resetting the matrix does not move it. It only
    // makes the line width count in device units; under the glyph's scale, 1.2 would be wider than
    // the whole glyph.
    cairo_identity_matrix(cr);
    paint::source(cr, Colour{0, 0, 0, 0.35});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}
