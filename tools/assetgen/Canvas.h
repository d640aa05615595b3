// One picture being drawn: a cairo ARGB32 surface with its context, plus the
// few raster operations cairo lacks (blur for glows and soft shadows).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "Pictures.h"

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Gaussian-like blur of every channel (three box passes), in place.
    void blur(double radius);
    // Multiplies every pixel (premultiplied) by k, fading the whole layer.
    void fade(double k);
    // Draws `other` onto this canvas at pixel (x, y), ignoring the current transform.
    void paint(const Canvas& other, double x = 0, double y = 0, double alpha = 1,
               cairo_operator_t op = CAIRO_OPERATOR_OVER);
    // Draws `shape` on a scratch layer of this size, blurs it and composites it:
    // the building block of glows and soft shadows.
    void glow(const std::function<void(cairo_t*)>& shape, double radius, double alpha = 1, double dx = 0,
              double dy = 0, cairo_operator_t op = CAIRO_OPERATOR_OVER);

    // The finished picture in straight (non-premultiplied) RGBA, rows top first.
    Picture toPicture(const std::string& path) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;  // owned
    cairo_t* cr_;               // owned, draws on surface_
};
