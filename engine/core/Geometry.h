// Small value types shared by the whole engine: points, sizes, rectangles,
// colours and the 2-D affine transform used for every node.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// A point or an offset, both components starting at 0. Equality is exact, so two results that
// differ only by float rounding compare unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Has no check for zero, so the caller must not pass s == 0; normalized() tests the length
    // before it divides.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when lengths are only compared; compare it with the squared limit,
    // for example 25 for a distance of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // (3, 4) has length 5 and gives (0.6, 0.8); a zero vector stays zero instead of dividing by 0.
    Vec2 normalized() const {
        float l = length();
        return l > 0.f ? Vec2(x / l, y / l) : Vec2();
    }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// Spans from origin, the corner with the smallest x and y, by size. The tests below expect width
// and height not to be negative: with a negative width maxX() lies below minX() and
// containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // Edges inclusive on both sides, as touch tests expect.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only touch count as intersecting: x from 0 to 10 meets x from 10 to 15,
    // given overlapping y. intersection() of that same pair has zero size.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // Empty (zero size) when the two do not overlap.
    Rect intersection(const Rect& o) const {
        // The overlap runs from the larger of the two minima to the smaller of the two maxima on
        // each axis.
        float x0 = std::fmax(minX(), o.minX()), y0 = std::fmax(minY(), o.minY());
        float x1 = std::fmin(maxX(), o.maxX()), y1 = std::fmin(maxY(), o.maxY());
        // Both sizes become 0 even if only one axis fails to overlap, so no negative size gets
        // out.
        if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0.f, 0.f);
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
};

// Opaque white by default, since alpha starts at 255 like the other channels.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// Opaque white by default, with 1 as the full value; the constructor does not clamp its arguments.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity. Brace initialisation follows this order, so the x and y
    // results of the first basis vector come first, then those of the second, then the offset.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine identity() { return Affine(); }
    static constexpr Affine translation(float x, float y) { return Affine{1.f, 0.f, 0.f, 1.f, x, y}; }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first, then this one.
    constexpr Affine operator*(const Affine& inner) const {
        // Order matters. A move by 10 in x times a scale by 2 gives a = 2, tx = 10 and takes (1,
        // 0) to (12, 0); swapped, tx is 20 and the result is (22, 0).
        return Affine{a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                      a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                      a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, cannot be undone;
        // the identity is returned to avoid dividing by zero.
        if (det == 0.f) return Affine();
        float id = 1.f / det;
        // The offset is the old one sent back through the inverted matrix and negated. For scale 2
        // and tx 10, det is 4, a becomes 0.5 and tx becomes -5, so (12, 0) returns to (1, 0).
        return Affine{d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace eng
