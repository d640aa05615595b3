// An integer pair naming a board cell: x is the row (0 at the bottom), y the
// column (0 at the left). Steps between cells are Vec2I too: (0, 1) is one
// column to the right, (1, 0) one row up.
#pragma once

#include <string>

class Vec2I {
public:
    int x = 0;
    int y = 0;

    constexpr Vec2I() = default;
    constexpr Vec2I(int x_, int y_) : x(x_), y(y_) {}

    constexpr Vec2I operator+(const Vec2I& o) const { return {x + o.x, y + o.y}; }
    Vec2I& operator+=(const Vec2I& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2I& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2I& o) const { return x != o.x || y != o.y; }
    void add(const Vec2I& o) { *this += o; }

    // "(x, y)", for log lines and test messages.
    std::string toString() const;
};

// k steps of `v`: 2 * (0, 1) is two columns to the right.
constexpr Vec2I operator*(int k, const Vec2I& v) { return {k * v.x, k * v.y}; }
