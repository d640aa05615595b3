// Small drawing helpers shared by every picture: paths, gradients, sources.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <vector>

#include "Colour.h"

struct Pt {
    double x = 0, y = 0;
};

struct Stop {
    double offset;
    Colour colour;
};

namespace paint {

void source(cairo_t* cr, const Colour& c);
// Sets a linear or radial gradient as the source (the pattern is owned by cairo).
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
void radial2(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
             std::initializer_list<Stop> stops);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void polygon(cairo_t* cr, const std::vector<Pt>& pts);
// Star of `points` tips, the first pointing up (rotation in radians, clockwise).
std::vector<Pt> starPoints(double cx, double cy, double outer, double inner, int points, double rotation = 0);
// Regular polygon, first corner straight up.
std::vector<Pt> regularPoints(double cx, double cy, double radius, int corners, double rotation = 0);
// A polygon with its corners rounded off by `r` (arcs tangent to both edges).
void roundedPolygon(cairo_t* cr, const std::vector<Pt>& pts, double r);

// A four-pointed glint with a soft halo: the sparkle on gems, logos and stars.
void sparkle(cairo_t* cr, double cx, double cy, double size, const Colour& c);
// A soft round light that fades to nothing at `r`.
void softDot(cairo_t* cr, double cx, double cy, double r, const Colour& c);

}  // namespace paint
