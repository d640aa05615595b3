// A colour in floating point, with the small amount of colour arithmetic the
// picture drawing needs (mixing, lightening, hue rotation).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Components are straight, not premultiplied, with 1 as full strength. The methods return new
// values and leave the original alone.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    static Colour hex(uint32_t rgb, double alpha = 1) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
    // h in degrees, s and v in 0..1.
    static Colour hsv(double h, double s, double v, double alpha = 1) {
        // The double fmod brings negative angles into range before the split into six sectors: -30
        // becomes 330, then 5.5, so i = 5 and f = 0.5, which at full s and v gives (1, 0, 0.5).
        h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
        const int i = static_cast<int>(h);
        const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
            case 0:
                return {v, t, p, alpha};
            case 1:
                return {q, v, p, alpha};
            case 2:
                return {p, v, t, alpha};
            case 3:
                return {p, q, v, alpha};
            case 4:
                return {t, p, v, alpha};
            default:
                return {v, p, q, alpha};
        }
    }

    // t = 0 gives this colour and t = 1 gives o; alpha is mixed too, which is why lighter and
    // darker pass their own a.
    Colour mix(const Colour& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Colour lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Colour darker(double t) const { return mix({0, 0, 0, a}, t); }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Only the upper end is capped, so k should not be negative.
    Colour scaled(double k) const {
        return {std::min(1.0, r * k), std::min(1.0, g * k), std::min(1.0, b * k), a};
    }
};
