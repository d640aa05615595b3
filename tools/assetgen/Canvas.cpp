/*
 * Wraps a cairo context and edits its pixel memory directly for blurring, fading and export. Those
 * methods flush the surface before touching its bytes, and blur and fade mark it dirty afterwards,
 * so that cairo's drawing and the direct edits stay in step. Pixels stay premultiplied while
 * drawing goes on; toPicture converts them to straight alpha in a copy. glow ties the pieces
 * together: a scratch canvas, a blur, then paint.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Assert.h"

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    ENG_ASSERT(width > 0 && height > 0, "a picture needs a positive size");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// One box pass along a line of `n` samples `stride` apart, for one channel
// stored as bytes; a running sum keeps the cost independent of the radius.
void boxLine(uint8_t* data, int n, int stride, int r, std::vector<int>& tmp) {
    tmp.resize(n);
    for (int i = 0; i < n; ++i) tmp[i] = data[i * stride];
    const int window = 2 * r + 1;
    long sum = 0;
    // Past either end the line counts as repeating its end sample, so the window holds 2r + 1
    // values even at the borders and they do not darken.
    for (int i = -r; i <= r; ++i) sum += tmp[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
        data[i * stride] = static_cast<uint8_t>((sum + window / 2) / window);
        // Slides the window by one, reading the copy in tmp because data is already overwritten.
        // With r = 1, samples 0, 0, 90, 0 give sums 0, 90, 90, 90 and output 0, 30, 30, 30.
        sum += tmp[std::min(i + r + 1, n - 1)] - tmp[std::max(i - r, 0)];
    }
}

}  // namespace

void Canvas::blur(double radius) {
    if (radius < 0.5) return;
    cairo_surface_flush(surface_);
    uint8_t* px = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Three box passes of this size approach a Gaussian of the given radius.
    const int r = std::max(1, static_cast<int>(std::lround(radius * 0.6)));
    std::vector<int> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y)
            for (int c = 0; c < 4; ++c) boxLine(px + y * stride + c, width_, 4, r, tmp);
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 4; ++c) boxLine(px + x * 4 + c, height_, stride, r, tmp);
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::fade(double k) {
    cairo_surface_flush(surface_);
    uint8_t* px = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // A factor of 0..256, so that k = 1 survives the shift by 8 unchanged; k = 0.5 gives 128 and
    // turns 200 into 100.
    const int m = static_cast<int>(std::lround(std::clamp(k, 0.0, 1.0) * 256));
    for (int y = 0; y < height_; ++y)
        for (int i = 0; i < width_ * 4; ++i)
            px[y * stride + i] = static_cast<uint8_t>((px[y * stride + i] * m) >> 8);
    cairo_surface_mark_dirty(surface_);
}

void Canvas::paint(const Canvas& other, double x, double y, double alpha, cairo_operator_t op) {
    cairo_save(cr_);
    // Layers are composited pixel for pixel, whatever transform the
    // context is drawing with.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, op);
    cairo_set_source_surface(cr_, other.surface_, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::glow(const std::function<void(cairo_t*)>& shape, double radius, double alpha, double dx,
                  double dy, cairo_operator_t op) {
    // The scratch context does not inherit this canvas's transform, so the shape must be given in
    // pixels even while cr_ is scaled.
    Canvas layer(width_, height_);
    cairo_translate(layer.cr(), dx, dy);
    shape(layer.cr());
    layer.blur(radius);
    paint(layer, 0, 0, alpha, op);
}

Picture Canvas::toPicture(const std::string& path) const {
    cairo_surface_flush(surface_);
    const uint8_t* px = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Picture pic;
    pic.path = path;
    pic.width = width_;
    pic.height = height_;
    pic.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    uint8_t* out = pic.rgba.data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(px + y * stride);
        for (int x = 0; x < width_; ++x, out += 4) {
            // ARGB32 pixels are native-endian words, so shifting the whole word finds the channels
            // on either byte order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // cairo keeps colour multiplied by alpha; undo it, rounding to nearest.
            const uint32_t comp[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            // With a = 128 a stored 64 becomes (16320 + 64) / 128 = 128. The cap stops a component
            // larger than its alpha from wrapping.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (comp[c] * 255 + a / 2) / a));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return pic;
}
