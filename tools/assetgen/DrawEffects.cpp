#include "DrawEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Paint.h"
#include "Rng.h"
#include "engine/core/Assert.h"

namespace {

constexpr int STRIP_FRAMES = 8;
constexpr double TAU = 2 * M_PI;

// Hot colours from white through yellow and orange to a transparent red, for
// fire at heat h (1 hottest).
Colour heat(double h, double alpha) {
    h = std::clamp(h, 0.0, 1.0);
    Colour c;
    if (h > 0.75)
        c = Colour::hex(0xFFE98A).mix(Colour::hex(0xFFFFF4), (h - 0.75) / 0.25);
    else if (h > 0.45)
        c = Colour::hex(0xFF9A1E).mix(Colour::hex(0xFFE98A), (h - 0.45) / 0.3);
    else
        c = Colour::hex(0xD42A08).mix(Colour::hex(0xFF9A1E), h / 0.45);
    return c.withAlpha(alpha);
}

// The flame ring is painted pixel by pixel: flame height round the ring is a
// sum of waves whose phases advance by whole turns over the 8 frames, so the
// strip loops without a seam.
double flameHeight(double a, double phase) {
    const double rise = 0.7 + 0.45 * std::max(0.0, -std::sin(a));  // fire climbs: taller on top
    const double waves = 0.5 * std::sin(5 * a + phase) + 0.35 * std::sin(9 * a - 2 * phase + 1.3) +
                         0.25 * std::sin(14 * a + 3 * phase + 0.4) + 0.2 * std::sin(23 * a - phase + 2.1);
    // Peaks rather than ripples: only the crests of the waves lick outward.
    // Clamped so the tallest tongue still ends inside its 90-point frame.
    return std::min(14.5, (4 + 7.5 * std::pow(std::max(0.0, 0.55 + 0.6 * waves), 1.6)) * rise);
}

void flameFrame(Canvas& frame, int f) {
    const double cx = 45, cy = 45, inner = 29;
    const double phase = TAU * f / STRIP_FRAMES;
    Canvas fire(frame.width(), frame.height());
    cairo_surface_flush(fire.surface());
    uint8_t* px = cairo_image_surface_get_data(fire.surface());
    const int stride = cairo_image_surface_get_stride(fire.surface());
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy);
            const double a = std::atan2(dy, dx);
            // Tongues lean upward: sample the height a little toward the top.
            const double lean = 0.05 * std::cos(a) * (d - inner) / 10;
            const double h = std::max(2.0, flameHeight(a + lean, phase));
            double heatAt;
            if (d >= inner)
                heatAt = 1 - (d - inner) / h;
            else
                heatAt = std::exp(-(inner - d) / 2.2) * 0.95;  // a soft inner edge over the gem's rim
            if (heatAt <= 0) continue;
            const Colour c = heat(heatAt * 1.05, std::min(1.0, std::pow(heatAt, 0.7) * 1.1));
            const uint32_t A = static_cast<uint32_t>(std::lround(c.a * 255));
            const auto pre = [&](double v) { return static_cast<uint32_t>(std::lround(v * c.a * 255)); };
            *reinterpret_cast<uint32_t*>(px + y * stride + x * 4) =
                (A << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
        }
    cairo_surface_mark_dirty(fire.surface());
    // A wide ember glow under the flames, then the flames softened a touch.
    frame.glow(
        [&](cairo_t* k) {
            cairo_arc(k, cx, cy, 33, 0, TAU);
            paint::source(k, Colour::hex(0xFF5A00, 0.7));
            cairo_set_line_width(k, 7);
            cairo_stroke(k);
        },
        4);
    fire.blur(0.8);
    frame.paint(fire, 0, 0, 1, CAIRO_OPERATOR_ADD);
    // Three hot sparks circle the ring once every 24 frames (a third per loop).
    for (int k = 0; k < 3; ++k) {
        const double a = TAU * (k + double(f) / STRIP_FRAMES) / 3;
        paint::softDot(frame.cr(), cx + 31 * std::cos(a), cy + 31 * std::sin(a), 6,
                       Colour::hex(0xFFFBE0, 0.9));
    }
}

void blastFrame(Canvas& frame, int f) {
    cairo_t* cr = frame.cr();
    const double cx = 75, cy = 75;
    const double t = double(f) / STRIP_FRAMES;  // 0 at the flash; the last frame keeps a wisp of smoke
    const double radius = 18 + 44 * std::sqrt(t);
    const double fade = t < 0.4 ? 1.0 : std::max(0.0, 1 - (t - 0.4) / 0.6);
    Rng rng(7001);

    // Shock ring racing ahead of the fireball.
    if (f >= 1) {
        const double ringR = 22 + 50 * std::pow(t, 0.75);
        frame.glow(
            [&](cairo_t* k) {
                cairo_arc(k, cx, cy, ringR, 0, TAU);
                paint::source(k, Colour::hex(0xFFF0C0, std::pow(1 - t, 1.3)));
                cairo_set_line_width(k, 3 + 8 * (1 - t));
                cairo_stroke(k);
            },
            3);
    }
    // A hot glow fills the fireball behind its billows.
    paint::radial(
        cr, cx, cy, 0, radius * 1.1,
        {{0, heat(1.1 - t * 1.2, 0.95 * fade)}, {0.6, heat(0.8 - t * 1.1, 0.6 * fade)}, {1, heat(0, 0)}});
    cairo_arc(cr, cx, cy, radius * 1.1, 0, TAU);
    cairo_fill(cr);
    // Billows of fire, cooling and turning to smoke as the blast ages.
    Canvas puffs(150, 150);
    for (int i = 0; i < 24; ++i) {
        const double a = rng.range(0, TAU);
        const double d = radius * std::sqrt(rng.unit()) * 0.78;
        const double r = radius * rng.range(0.22, 0.5);
        const double px = cx + d * std::cos(a), py = cy + d * std::sin(a);
        const double hot = std::clamp(1.05 - t * 1.25 - d / radius * 0.35, 0.0, 1.0);
        Colour mid = heat(hot, 0.85 * fade);
        if (t > 0.5) mid = mid.mix(Colour::hex(0x3A2A28, 0.5 * fade), (t - 0.5) / 0.5);
        paint::radial(puffs.cr(), px, py, 0, r,
                      {{0, mid}, {0.55, mid.withAlpha(mid.a * 0.55)}, {1, mid.withAlpha(0)}});
        cairo_arc(puffs.cr(), px, py, r, 0, TAU);
        cairo_fill(puffs.cr());
    }
    puffs.blur(1.5);
    frame.paint(puffs);
    // The white-hot core, brightest in the first frames.
    const double core = std::max(0.0, 1 - t * 1.4);
    if (core > 0) {
        frame.glow([&](cairo_t* k) { paint::softDot(k, cx, cy, 28 + 20 * t, Colour::hex(0xFFF8D0, core)); },
                   4, 1, 0, 0, CAIRO_OPERATOR_ADD);
        paint::softDot(cr, cx, cy, 14 + 10 * t, Colour::hex(0xFFFFFF, core));
    }
    // Sparks flung out in straight streaks, bright at the head.
    if (f >= 1 && f <= 6) {
        Rng sparks(7100);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 18; ++i) {
            const double a = sparks.range(0, TAU);
            const double speed = sparks.range(0.75, 1.25);
            const double r1 = std::min(72.0, (20 + 56 * std::sqrt(t)) * speed);
            const double r0 = std::max(4.0, r1 - (18 + 10 * speed) * (1 - t * 0.6));
            const Pt head{cx + r1 * std::cos(a), cy + r1 * std::sin(a)};
            const Pt tail{cx + r0 * std::cos(a), cy + r0 * std::sin(a)};
            paint::linear(cr, tail.x, tail.y, head.x, head.y,
                          {{0, Colour::hex(0xFFB040, 0)}, {1, Colour::hex(0xFFF4C0, 0.95 * (1 - t))}});
            cairo_move_to(cr, tail.x, tail.y);
            cairo_line_to(cr, head.x, head.y);
            cairo_set_line_width(cr, 1.6 * (1 - t) + 0.9);
            cairo_stroke(cr);
        }
    }
}

void boltFrame(Canvas& frame, int f) {
    const double w = frame.width(), h = frame.height();
    Rng rng(9000 + f);
    // The bolt must enter at the top centre and leave at the bottom centre so
    // that the segments of a path join up whatever frame each one shows.
    std::vector<Pt> pts{{w / 2, 0}};
    const int kinks = 3 + f % 3;
    for (int k = 1; k <= kinks; ++k)
        pts.push_back({w / 2 + rng.range(-w * 0.19, w * 0.19), h * k / (kinks + 1) + rng.range(-5, 5)});
    pts.push_back({w / 2, h});
    std::vector<Pt> branch;
    if (f % 2 == 0) {
        const Pt& from = pts[1 + rng.below(kinks)];
        const double dir = from.x < w / 2 ? -1 : 1;
        branch = {
            from, {from.x + dir * w * 0.22, from.y + h * 0.12}, {from.x + dir * w * 0.3, from.y + h * 0.24}};
    }
    auto path = [&](cairo_t* cr, const std::vector<Pt>& line) {
        cairo_move_to(cr, line[0].x, line[0].y);
        for (size_t i = 1; i < line.size(); ++i) cairo_line_to(cr, line[i].x, line[i].y);
    };
    auto stroke = [&](cairo_t* cr, double width, const Colour& c) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        path(cr, pts);
        paint::source(cr, c);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        if (!branch.empty()) {
            path(cr, branch);
            paint::source(cr, c.withAlpha(c.a * 0.8));
            cairo_set_line_width(cr, width * 0.55);
            cairo_stroke(cr);
        }
    };
    frame.glow([&](cairo_t* cr) { stroke(cr, 8, Colour::hex(0x3C8CFF, 0.9)); }, 4);
    frame.glow([&](cairo_t* cr) { stroke(cr, 5, Colour::hex(0x9AD8FF, 1)); }, 1.8, 1, 0, 0,
               CAIRO_OPERATOR_ADD);
    stroke(frame.cr(), 2 + 0.4 * (f % 3), Colour::hex(0xFFFFFF));
}

}  // namespace

void drawFireStrip(Canvas& c) {
    for (int f = 0; f < STRIP_FRAMES; ++f) {
        Canvas frame(90, 90);
        flameFrame(frame, f);
        c.paint(frame, f * 90, 0);
    }
}

void drawExplosionStrip(Canvas& c) {
    for (int f = 0; f < STRIP_FRAMES; ++f) {
        Canvas frame(150, 150);
        blastFrame(frame, f);
        c.paint(frame, f * 150, 0);
    }
}

void drawThunderStrip(Canvas& c) {
    ENG_ASSERT(c.width() % STRIP_FRAMES == 0, "the lightning strip is cut into equal frames");
    const int w = c.width() / STRIP_FRAMES;
    for (int f = 0; f < STRIP_FRAMES; ++f) {
        Canvas frame(w, c.height());
        boltFrame(frame, f);
        c.paint(frame, f * w, 0);
    }
}

void drawBall(Canvas& c) {
    const double r = c.width() / 2.0;
    paint::radial(c.cr(), r, r, 0, r,
                  {{0, Colour{1, 1, 1, 1}},
                   {0.25, Colour{1, 1, 1, 0.9}},
                   {0.6, Colour{1, 1, 1, 0.35}},
                   {1, Colour{1, 1, 1, 0}}});
    cairo_paint(c.cr());
}

void drawStarParticle(Canvas& c) {
    const double r = c.width() / 2.0;
    paint::softDot(c.cr(), r, r, r * 0.75, Colour{1, 1, 1, 0.35});
    paint::sparkle(c.cr(), r, r, r * 0.95, Colour{1, 1, 1, 1});
}

void drawLight(Canvas& c) {
    const double r = c.width() / 2.0;
    paint::radial(c.cr(), r, r, 0, r,
                  {{0, Colour{1, 1, 1, 0.95}},
                   {0.2, Colour{1, 0.98, 0.9, 0.6}},
                   {0.55, Colour{1, 0.95, 0.8, 0.18}},
                   {1, Colour{1, 1, 1, 0}}});
    cairo_paint(c.cr());
}

void drawLightCircle(Canvas& c) {
    const double r = c.width() / 2.0;
    c.glow(
        [&](cairo_t* k) {
            cairo_arc(k, r, r, r * 0.7, 0, TAU);
            paint::source(k, Colour::hex(0x9FE4FF));
            cairo_set_line_width(k, r * 0.18);
            cairo_stroke(k);
        },
        r * 0.1);
    cairo_arc(c.cr(), r, r, r * 0.7, 0, TAU);
    paint::source(c.cr(), Colour{1, 1, 1, 0.95});
    cairo_set_line_width(c.cr(), r * 0.04);
    cairo_stroke(c.cr());
}

void drawLightRun(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), mid = h / 2;
    Canvas tint(c.width(), c.height());
    paint::linear(tint.cr(), 0, 0, 0, h,
                  {{0, Colour::hex(0x5FC8FF, 0)},
                   {0.35, Colour::hex(0x5FC8FF, 0.35)},
                   {0.5, Colour::hex(0xBFF0FF, 0.8)},
                   {0.65, Colour::hex(0x5FC8FF, 0.35)},
                   {1, Colour::hex(0x5FC8FF, 0)}});
    cairo_paint(tint.cr());
    cairo_rectangle(tint.cr(), 0, mid - 2, w, 4);
    paint::source(tint.cr(), Colour{1, 1, 1, 1});
    cairo_fill(tint.cr());
    // The bar fades in from both ends so its edges never show as a cut.
    cairo_set_source_surface(cr, tint.surface(), 0, 0);
    cairo_pattern_t* mask = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(mask, 0.1, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(mask, 0.5, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 0.9, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    // Glints along the bar.
    Rng rng(4242);
    for (int i = 0; i < 9; ++i) {
        const double x = 60 + i * (w - 120) / 8 + rng.range(-20, 20);
        paint::sparkle(cr, x, mid, rng.range(10, 18), Colour{1, 1, 1, 0.9});
    }
}
