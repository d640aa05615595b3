/*
 * Builds cairo paths, sets gradient sources and paints two kinds of light. The shape helpers only
 * add a closed path and the gradient helpers only set the source, so a caller combines them in
 * either order and then fills or strokes. The point helpers return plain corner lists, which the
 * polygon helpers turn into paths. The two lights fill at once and expect no unfinished path on
 * the context, as it would be filled with them.
 */
#include "Paint.h"

#include <cmath>

namespace paint {

void source(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

namespace {

void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
}

// cairo_set_source takes its own reference, so the creator's one is dropped here; without that
// each gradient would leak.
void useAndRelease(cairo_t* cr, cairo_pattern_t* p) {
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

}  // namespace

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    useAndRelease(cr, p);
}

void radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
    radial2(cr, cx, cy, r0, cx, cy, r1, stops);
}

void radial2(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
             std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    useAndRelease(cr, p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A corner cannot be larger than half the short side: 100 x 40 with r 30 gets 20.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be joined to the current point by a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_sub_path(cr);
    for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

std::vector<Pt> starPoints(double cx, double cy, double outer, double inner, int points, double rotation) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half steps; with 5 points and no rotation, -90 degrees is
        // a tip and -54 the first notch.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

std::vector<Pt> regularPoints(double cx, double cy, double radius, int corners, double rotation) {
    std::vector<Pt> pts;
    for (int i = 0; i < corners; ++i) {
        const double a = rotation - M_PI / 2 + i * 2 * M_PI / corners;
        pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return pts;
}

void roundedPolygon(cairo_t* cr, const std::vector<Pt>& pts, double r) {
    const size_t n = pts.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        const Pt& prev = pts[(i + n - 1) % n];
        const Pt& cur = pts[i];
        const Pt& next = pts[(i + 1) % n];
        // Cut each corner back along both edges and join the cuts with a curve
        // whose control point is the corner itself.
        const double l1 = std::hypot(cur.x - prev.x, cur.y - prev.y);
        const double l2 = std::hypot(next.x - cur.x, next.y - cur.y);
        // Each cut stops at half its edge, so the cuts from both ends never cross. Neighbouring
        // points must differ, since the edge lengths are divisors below.
        const double c = std::min({r, l1 / 2, l2 / 2});
        const Pt a{cur.x + (prev.x - cur.x) * c / l1, cur.y + (prev.y - cur.y) * c / l1};
        const Pt b{cur.x + (next.x - cur.x) * c / l2, cur.y + (next.y - cur.y) * c / l2};
        cairo_line_to(cr, a.x, a.y);
        // The cubic form of a quadratic curve: both control points lie two thirds of the way to
        // the corner.
        cairo_curve_to(cr, (a.x + 2 * cur.x) / 3, (a.y + 2 * cur.y) / 3, (b.x + 2 * cur.x) / 3,
                       (b.y + 2 * cur.y) / 3, b.x, b.y);
    }
    cairo_close_path(cr);
}

void softDot(cairo_t* cr, double cx, double cy, double r, const Colour& c) {
    radial(cr, cx, cy, 0, r, {{0, c}, {0.35, c.withAlpha(c.a * 0.45)}, {1, c.withAlpha(0)}});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double fullSize, const Colour& c) {
    softDot(cr, cx, cy, fullSize * 0.55, c.withAlpha(c.a * 0.6));
    // A long cross of rays and a short diagonal one, fading from a bright centre.
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI / 4);
        const double size = k == 0 ? fullSize : fullSize * 0.45;
        // For size 100 this is 9, and the control points lie within about 10 of the centre, which
        // pinches the rays thin.
        const double w = size * 0.09;
        cairo_move_to(cr, 0, -size);
        cairo_curve_to(cr, w * 0.3, -w, w, -w * 0.3, size, 0);
        cairo_curve_to(cr, w, w * 0.3, w * 0.3, w, 0, size);
        cairo_curve_to(cr, -w * 0.3, w, -w, w * 0.3, -size, 0);
        cairo_curve_to(cr, -w, -w * 0.3, -w * 0.3, -w, 0, -size);
        cairo_close_path(cr);
        // The gradient is set after the move and turn, so it is centred on the glint.
        radial(cr, 0, 0, 0, size, {{0, c}, {0.5, c.withAlpha(c.a * 0.8)}, {1, c.withAlpha(0)}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    softDot(cr, cx, cy, fullSize * 0.18, Colour{1, 1, 1, c.a});
}

}  // namespace paint
