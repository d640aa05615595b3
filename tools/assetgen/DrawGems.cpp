#include "DrawGems.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Paint.h"
#include "engine/core/Assert.h"

namespace {

// Every gem is lit from the upper left, the way the eye expects on a board.
const Pt LIGHT = [] {
    const double l = std::hypot(0.5, 0.85);
    return Pt{-0.5 / l, -0.85 / l};
}();

struct Palette {
    Colour base;   // the gem's own colour
    Colour deep;   // shadowed facets, outline and cast shadow
    Colour light;  // lit facets and table
};

const Palette PALETTES[GEM_COLOURS] = {
    {Colour::hex(0xE8163C), Colour::hex(0x6E0217), Colour::hex(0xFF8C9C)},  // ruby
    {Colour::hex(0xFF7A10), Colour::hex(0x7E2C00), Colour::hex(0xFFC37A)},  // amber
    {Colour::hex(0xFFC914), Colour::hex(0x8A5A00), Colour::hex(0xFFF4A8)},  // topaz
    {Colour::hex(0x19C94E), Colour::hex(0x035A24), Colour::hex(0x96FFB4)},  // emerald
    {Colour::hex(0x1E6BFF), Colour::hex(0x051D75), Colour::hex(0x93C6FF)},  // sapphire
    {Colour::hex(0xA630F2), Colour::hex(0x3E0767), Colour::hex(0xE3ABFF)},  // amethyst
    {Colour::hex(0x8FE6FF), Colour::hex(0x1E6C8E), Colour::hex(0xFFFFFF)},  // diamond
};

struct Facet {
    std::vector<Pt> pts;
    double t;  // shading, -1 (in shadow) .. 1 (facing the light)
    int hue;   // colour gem only: which spectral colour the facet shows
};

struct Cut {
    std::vector<Pt> silhouette;  // outline polygon, corners rounded by `round`
    double round = 0;
    std::vector<Facet> facets;
    std::vector<Pt> table;  // the flat top face, if the cut has one
    Pt glint;
};

Pt centroid(const std::vector<Pt>& pts) {
    Pt c;
    for (const Pt& p : pts) {
        c.x += p.x;
        c.y += p.y;
    }
    const double n = static_cast<double>(pts.size());
    c.x /= n;
    c.y /= n;
    return c;
}

Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double facing(Pt dir) {
    const double l = std::hypot(dir.x, dir.y);
    if (l < 1e-9) return 0;
    return (dir.x * LIGHT.x + dir.y * LIGHT.y) / l;
}

std::vector<Pt> scaledAbout(const std::vector<Pt>& pts, Pt c, double k, Pt shift = {}) {
    std::vector<Pt> out;
    for (const Pt& p : pts) out.push_back({c.x + (p.x - c.x) * k + shift.x, c.y + (p.y - c.y) * k + shift.y});
    return out;
}

// Adds the midpoint of every edge, so that flat-sided shapes get enough facets.
std::vector<Pt> withMidpoints(const std::vector<Pt>& pts) {
    std::vector<Pt> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        out.push_back(pts[i]);
        out.push_back(lerp(pts[i], pts[(i + 1) % pts.size()], 0.5));
    }
    return out;
}

// A brilliant-style crown: between the girdle ring and the table, each sector
// splits into a star facet and two girdle facets, shaded by where they face.
void radialFacets(Cut& cut, const std::vector<Pt>& ring, const std::vector<Pt>& table, Pt c) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt p0 = ring[i], p1 = ring[(i + 1) % n];
        const Pt q0 = table[i], q1 = table[(i + 1) % n];
        const Pt k = lerp(c, lerp(p0, p1, 0.5), 1.08);
        const Pt starDir{(q0.y - q1.y), (q1.x - q0.x)};  // outward normal of the table edge
        const double flicker = (i % 2 == 0) ? 0.22 : -0.16;
        cut.facets.push_back({{q0, q1, k}, 0.8 * facing({-starDir.x, -starDir.y}) + 0.1, int(i) * 2});
        const Pt gl = centroid({q0, k, p0});
        const Pt gr = centroid({q1, p1, k});
        cut.facets.push_back(
            {{q0, k, p0}, 1.25 * facing({gl.x - c.x, gl.y - c.y}) + flicker, int(i) * 2 + 1});
        cut.facets.push_back(
            {{q1, p1, k}, 1.25 * facing({gr.x - c.x, gr.y - c.y}) - flicker, int(i) * 2 + 1});
    }
    cut.table = table;
}

// A step cut: concentric bands parallel to the outline, alternately catching
// and losing the light, around a large flat table.
void stepFacets(Cut& cut, const std::vector<Pt>& outline, Pt c) {
    const double rings[] = {1.0, 0.8, 0.63, 0.47};
    const double gain[] = {0.95, -0.5, 0.65};
    const double bias[] = {0.05, -0.05, 0.15};
    const size_t n = outline.size();
    for (int r = 0; r < 3; ++r) {
        const auto outer = scaledAbout(outline, c, rings[r] * (r == 0 ? 1.06 : 1.0));
        const auto inner = scaledAbout(outline, c, rings[r + 1]);
        for (size_t i = 0; i < n; ++i) {
            const Pt a = outline[i], b = outline[(i + 1) % n];
            const Pt normal{b.y - a.y, a.x - b.x};  // outward for a clockwise outline on screen
            cut.facets.push_back({{outer[i], outer[(i + 1) % n], inner[(i + 1) % n], inner[i]},
                                  gain[r] * facing(normal) + bias[r],
                                  int(i)});
        }
    }
    cut.table = scaledAbout(outline, c, rings[3]);
}

// A pyramid: every edge of the outline rises to one apex, as on a carved star.
void pyramidFacets(Cut& cut, const std::vector<Pt>& outline, Pt apex) {
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt a = outline[i], b = outline[(i + 1) % n];
        const Pt normal{b.y - a.y, a.x - b.x};
        cut.facets.push_back({{apex, a, b}, 1.05 * facing(normal) + 0.08, int(i)});
    }
}

std::vector<Pt> superellipse(Pt c, double a, double b, double p, int n, double start = 0) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        const double t = start + 2 * M_PI * i / n;
        const double ct = std::cos(t), st = std::sin(t);
        pts.push_back({c.x + a * std::copysign(std::pow(std::fabs(ct), 2 / p), ct),
                       c.y + b * std::copysign(std::pow(std::fabs(st), 2 / p), st)});
    }
    return pts;
}

Cut makeCut(int type) {
    Cut cut;
    const Pt c{45, 45};
    switch (type) {
        case 0: {  // ruby: cushion, a square with softly rounded sides
            cut.silhouette = superellipse(c, 37, 37, 4.6, 96);
            const auto ring = superellipse(c, 41, 41, 4.6, 8, M_PI / 8);
            const auto table = superellipse({c.x - 0.5, c.y - 1.5}, 20, 20, 3.0, 8, M_PI / 8);
            radialFacets(cut, ring, table, c);
            cut.glint = {31, 32};
            break;
        }
        case 1: {  // amber: hexagon, flat top and bottom
            cut.silhouette = paint::regularPoints(45, 45, 41.5, 6, M_PI / 6);
            cut.round = 3;
            const auto ring = withMidpoints(cut.silhouette);
            radialFacets(cut, ring, scaledAbout(ring, c, 0.5, {-0.5, -1.5}), c);
            cut.glint = {32, 31};
            break;
        }
        case 2: {  // topaz: trillion, a triangle pointing up
            const Pt tc{45, 53};
            cut.silhouette = paint::regularPoints(tc.x, tc.y, 47, 3);
            cut.round = 8;
            const auto ring = withMidpoints(cut.silhouette);
            radialFacets(cut, ring, scaledAbout(ring, tc, 0.46, {0, -1}), tc);
            cut.glint = {38, 40};
            break;
        }
        case 3: {  // emerald: step-cut octagon, taller than wide
            const double w = 30, h = 38, k = 12.5;
            cut.silhouette = {{c.x - w + k, c.y - h}, {c.x + w - k, c.y - h}, {c.x + w, c.y - h + k},
                              {c.x + w, c.y + h - k}, {c.x + w - k, c.y + h}, {c.x - w + k, c.y + h},
                              {c.x - w, c.y + h - k}, {c.x - w, c.y - h + k}};
            cut.round = 2;
            stepFacets(cut, cut.silhouette, c);
            cut.glint = {34, 22};
            break;
        }
        case 4: {  // sapphire: round brilliant
            cut.silhouette = superellipse(c, 38.5, 38.5, 2, 96);
            const auto ring = paint::regularPoints(45, 45, 43, 8, M_PI / 8);
            radialFacets(cut, ring, paint::regularPoints(44.5, 43.5, 21, 8, M_PI / 8), c);
            cut.glint = {31, 31};
            break;
        }
        case 5: {  // amethyst: rhombus, a tall lozenge
            cut.silhouette = {{45, 5}, {83, 44.5}, {45, 84}, {7, 44.5}};
            cut.round = 5;
            const auto ring = withMidpoints(cut.silhouette);
            radialFacets(cut, ring, scaledAbout(ring, c, 0.42, {0, -1}), c);
            cut.glint = {36, 30};
            break;
        }
        case 6: {  // diamond: a five-pointed star with a carved ridge on each arm
            const Pt sc{45, 47.5};
            cut.silhouette = paint::starPoints(sc.x, sc.y, 42.5, 20, 5);
            cut.round = 3.5;
            pyramidFacets(cut, cut.silhouette, {sc.x - 1.5, sc.y - 2});
            cut.glint = {34, 38};
            break;
        }
        default: {  // the colour gem: a round cut of many spectral facets
            cut.silhouette = superellipse(c, 38, 38, 2, 96);
            const auto ring = paint::regularPoints(45, 45, 44, 12, M_PI / 12);
            radialFacets(cut, ring, paint::regularPoints(44.5, 43.5, 19, 12, M_PI / 12), c);
            cut.glint = {31, 30};
            break;
        }
    }
    return cut;
}

void silhouettePath(cairo_t* cr, const Cut& cut) {
    if (cut.round > 0)
        paint::roundedPolygon(cr, cut.silhouette, cut.round);
    else
        paint::polygon(cr, cut.silhouette);
}

Colour shade(const Palette& pal, double t) {
    t = std::clamp(t, -1.0, 1.0);
    // A little contrast curve: facets turned to the light flash, the others
    // drop quickly into the deep colour.
    return t >= 0 ? pal.base.mix(pal.light, std::pow(t, 0.8)) : pal.base.mix(pal.deep, std::pow(-t, 0.85));
}

// The colour gem's facets each show one hue of the spectrum.
Colour spectral(int hue, double t) {
    const Colour c = Colour::hsv(hue * 15.0 + 10, 0.78, 0.95);
    t = std::clamp(t, -1.0, 1.0);
    return t >= 0 ? c.lighter(t * 0.6) : c.darker(-t * 0.5);
}

// Draws one gem in its own 90 x 90 cell space on `canvas` (already scaled).
void drawGemCell(Canvas& canvas, int type) {
    cairo_t* cr = canvas.cr();
    const Cut cut = makeCut(type);
    const bool prism = type < 0;
    const Palette pal =
        prism ? Palette{Colour::hex(0xC9B8FF), Colour::hex(0x2B1050), Colour::hex(0xFFFFFF)} : PALETTES[type];
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);

    // A soft shadow in the gem's own deep colour, a little below it.
    canvas.glow(
        [&](cairo_t* c) {
            cairo_set_matrix(c, &m);
            cairo_translate(c, 0, 2.5);
            silhouettePath(c, cut);
            paint::source(c, pal.deep.darker(0.2).withAlpha(0.7));
            cairo_fill(c);
        },
        2.5 * m.xx);

    cairo_save(cr);
    silhouettePath(cr, cut);
    paint::source(cr, pal.base);
    cairo_fill_preserve(cr);
    cairo_clip(cr);

    for (const Facet& f : cut.facets) {
        paint::polygon(cr, f.pts);
        paint::source(cr, prism ? spectral(f.hue, f.t) : shade(pal, f.t));
        cairo_fill(cr);
    }
    if (!cut.table.empty()) {
        const Pt tc = centroid(cut.table);
        paint::polygon(cr, cut.table);
        if (prism) {
            // A pale rainbow of wedges round a white-hot core.
            cairo_fill(cr);
            for (size_t i = 0; i < cut.table.size(); ++i) {
                paint::polygon(cr, {tc, cut.table[i], cut.table[(i + 1) % cut.table.size()]});
                // The facets of the table go darker, even and lighter in turn.
                const int step = static_cast<int>(i % 3) - 1;
                paint::source(cr, spectral(int(i) * 2 + 1, 0.45 + 0.25 * step));
                cairo_fill(cr);
            }
            paint::polygon(cr, cut.table);
            paint::radial2(cr, tc.x - 3, tc.y - 4, 0, tc.x, tc.y, 17,
                           {{0, Colour{1, 1, 1, 1}}, {0.45, Colour{1, 1, 1, 0.75}}, {1, Colour{1, 1, 1, 0}}});
        } else {
            paint::linear(
                cr, tc.x - 18, tc.y - 20, tc.x + 14, tc.y + 18,
                {{0, pal.light}, {0.4, pal.base.mix(pal.light, 0.3)}, {1, pal.base.mix(pal.deep, 0.45)}});
        }
        cairo_fill(cr);
        cairo_save(cr);
        paint::polygon(cr, cut.table);
        cairo_clip(cr);
        // The pavilion seen through the table: a faint star of darker and
        // lighter wedges meeting under its centre.
        const Pt culet{tc.x + 1.5, tc.y + 2};
        for (size_t i = 0; i < cut.table.size(); ++i) {
            const Pt a = cut.table[i], b = cut.table[(i + 1) % cut.table.size()];
            paint::polygon(cr, {culet, a, lerp(a, b, 0.5)});
            paint::source(cr, i % 2 == 0 ? pal.deep.withAlpha(0.22) : Colour{1, 1, 1, 0.10});
            cairo_fill(cr);
            paint::polygon(cr, {culet, lerp(a, b, 0.5), b});
            paint::source(cr, i % 2 == 0 ? Colour{1, 1, 1, 0.06} : pal.deep.withAlpha(0.14));
            cairo_fill(cr);
        }
        // A diagonal reflection across the table.
        cairo_move_to(cr, tc.x - 30, tc.y + 2);
        cairo_line_to(cr, tc.x + 2, tc.y - 30);
        cairo_line_to(cr, tc.x + 9, tc.y - 23);
        cairo_line_to(cr, tc.x - 23, tc.y + 9);
        cairo_close_path(cr);
        paint::source(cr, Colour{1, 1, 1, 0.28});
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // The facet edges, fine and light, make the cut read as crisp.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.9);
    for (const Facet& f : cut.facets) paint::polygon(cr, f.pts);
    paint::source(cr, Colour{1, 1, 1, 0.2});
    cairo_stroke(cr);
    if (!cut.table.empty()) {
        paint::polygon(cr, cut.table);
        paint::source(cr, Colour{1, 1, 1, 0.45});
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }

    // Depth: the lower part of the stone falls into its own colour.
    cairo_rectangle(cr, 0, 0, 90, 90);
    paint::linear(cr, 0, 40, 0, 90, {{0, pal.deep.withAlpha(0)}, {1, pal.deep.withAlpha(0.42)}});
    cairo_fill(cr);
    // Light caught inside the stone glows along its lower right rim.
    silhouettePath(cr, cut);
    paint::linear(
        cr, 20, 20, 75, 80,
        {{0, pal.light.withAlpha(0)}, {0.55, pal.light.withAlpha(0)}, {1, pal.light.withAlpha(0.75)}});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The broad specular highlight on the upper left.
    cairo_save(cr);
    cairo_translate(cr, 33, 27);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.5);
    paint::radial(cr, 0, 0, 0, 22,
                  {{0, Colour{1, 1, 1, 0.4}}, {0.6, Colour{1, 1, 1, 0.12}}, {1, Colour{1, 1, 1, 0}}});
    cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    // A crisp window reflection on the upper left, the brightest spot of the stone.
    cairo_save(cr);
    cairo_translate(cr, cut.glint.x, cut.glint.y);
    cairo_rotate(cr, -0.75);
    cairo_move_to(cr, -11, -1.5);
    cairo_curve_to(cr, -6, -4.5, 6, -4.5, 11, -1.5);
    cairo_curve_to(cr, 6, -0.5, -6, -0.5, -11, -1.5);
    cairo_close_path(cr);
    paint::source(cr, Colour{1, 1, 1, 0.7});
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);  // drops the clip

    // A dark outline keeps every gem readable on any background.
    silhouettePath(cr, cut);
    paint::source(cr, pal.deep.darker(0.55));
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    paint::sparkle(cr, cut.glint.x, cut.glint.y, 10, Colour{1, 1, 1, 0.95});
}

// Points of the outline spread evenly along it, for rims and sparkles.
std::vector<Pt> densePoints(const Cut& cut, int perEdge) {
    std::vector<Pt> out;
    const auto& s = cut.silhouette;
    for (size_t i = 0; i < s.size(); ++i)
        for (int k = 0; k < perEdge; ++k)
            out.push_back(lerp(s[i], s[(i + 1) % s.size()], double(k) / perEdge));
    return out;
}

Pt farthestToward(const std::vector<Pt>& pts, Pt c, double angle) {
    const Pt d{std::cos(angle), std::sin(angle)};
    Pt best = c;
    double bestScore = -1e9;
    for (const Pt& p : pts) {
        const double score = (p.x - c.x) * d.x + (p.y - c.y) * d.y;
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

}  // namespace

Colour gemColour(int type) { return PALETTES[std::clamp(type, 0, GEM_COLOURS - 1)].base; }

void drawGem(cairo_t* cr, int type, double x, double y, double scale) {
    ENG_ASSERT(type >= -1 && type < GEM_COLOURS, "a gem is one of the seven colours or the colour gem (-1)");
    ENG_ASSERT(scale > 0, "a gem needs a positive scale");
    const int size = static_cast<int>(std::ceil(GEM_CELL * scale));
    Canvas cell(size, size);
    cairo_scale(cell.cr(), scale, scale);
    drawGemCell(cell, type);
    cairo_save(cr);
    cairo_set_source_surface(cr, cell.surface(), x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

void drawGemStrip(Canvas& c) {
    for (int t = 0; t < GEM_COLOURS; ++t) drawGem(c.cr(), t, t * GEM_CELL, 0);
}

void drawColourGem(Canvas& c) { drawGem(c.cr(), -1, 0, 0); }

namespace {

// The bomb's badge: a little black bomb with a lit fuse, ringed in white,
// the same on every colour. The charged rim is drawn in the gem's own colour
// and is lost on the pale ones (a bomb of the white star looked like a plain
// star); the badge is dark where the gems are bright and bright where they
// are dark, so a bomb reads at a glance whatever its colour.
void drawBombBadge(Canvas& cell, double x, double y) {
    cairo_t* cr = cell.cr();
    constexpr double R = BOMB_BADGE_R;
    // A soft dark shadow, so that the white ring holds on the palest gems.
    paint::softDot(cr, x + 1.2, y + 1.6, R + 6, Colour{0, 0, 0, 0.55});
    cairo_arc(cr, x, y, R + BOMB_BADGE_RING, 0, 2 * M_PI);
    paint::source(cr, Colour{1, 1, 1, 0.97});
    cairo_fill(cr);
    cairo_arc(cr, x, y, R, 0, 2 * M_PI);
    paint::radial2(cr, x - R * 0.4, y - R * 0.4, 0.5, x, y, R,
                   {{0, Colour::hex(0x6A6478)}, {0.55, Colour::hex(0x24202E)}, {1, Colour::hex(0x0C0A12)}});
    cairo_fill(cr);
    // The shine on its shoulder.
    cairo_save(cr);
    cairo_translate(cr, x - R * 0.38, y - R * 0.42);
    cairo_scale(cr, 1.0, 0.65);
    cairo_arc(cr, 0, 0, R * 0.3, 0, 2 * M_PI);
    cairo_restore(cr);
    paint::source(cr, Colour{1, 1, 1, 0.75});
    cairo_fill(cr);
    // The fuse's cap and the fuse, curling up to the right, lit at its tip.
    const double capX = x + R * 0.62, capY = y - R * 0.62;
    cairo_save(cr);
    cairo_translate(cr, capX, capY);
    cairo_rotate(cr, M_PI / 4);
    paint::roundedRect(cr, -3.2, -2.4, 6.4, 4.8, 1.2);
    cairo_restore(cr);
    paint::source(cr, Colour::hex(0x8A8494));
    cairo_fill_preserve(cr);
    paint::source(cr, Colour{1, 1, 1, 0.97});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double tipX = capX + 6.5, tipY = capY - 6.0;
    cairo_move_to(cr, capX + 1.5, capY - 1.5);
    cairo_curve_to(cr, capX + 5.5, capY - 2.0, capX + 3.0, capY - 6.5, tipX, tipY);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paint::source(cr, Colour{1, 1, 1, 0.97});
    cairo_set_line_width(cr, 3.4);
    cairo_stroke_preserve(cr);
    paint::source(cr, Colour::hex(0xC8A064));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    paint::softDot(cr, tipX, tipY, 7.5, Colour::hex(0xFFB030, 0.9));
    paint::sparkle(cr, tipX, tipY, 6.5, Colour::hex(0xFFF2B0));
}

}  // namespace

void drawBorderStrip(Canvas& c) {
    for (int t = 0; t < GEM_COLOURS; ++t) {
        Canvas cell(GEM_CELL, GEM_CELL);
        const Cut cut = makeCut(t);
        const Palette& pal = PALETTES[t];
        const Pt mid = centroid(cut.silhouette);
        // The rim lies on the gem's own edge, pulled in just enough that its
        // glow stays inside the square.
        double reach = 0;
        for (const Pt& p : cut.silhouette)
            reach = std::max({reach, std::fabs(p.x - mid.x), std::fabs(p.y - mid.y)});
        const double fit = std::min(1.0, 35.5 / reach);
        const auto grown = scaledAbout(cut.silhouette, mid, fit);
        auto rim = [&](cairo_t* cr, double width, const Colour& col) {
            if (cut.round > 0)
                paint::roundedPolygon(cr, grown, cut.round);
            else
                paint::polygon(cr, grown);
            paint::source(cr, col);
            cairo_set_line_width(cr, width);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        };
        // A charged rim: a wide coloured glow, a bright band and a white-hot core.
        cell.glow([&](cairo_t* cr) { rim(cr, 6, pal.base.lighter(0.2)); }, 2.5, 1);
        cell.glow([&](cairo_t* cr) { rim(cr, 4, pal.light); }, 1.5, 1, 0, 0, CAIRO_OPERATOR_ADD);
        rim(cell.cr(), 3.2, pal.base.lighter(0.35));
        rim(cell.cr(), 1.4, Colour{1, 1, 1, 0.95});
        // Sparks at four corners mark the gem as one that will go off.
        Cut fitted = cut;
        fitted.silhouette = grown;
        const auto dense = densePoints(fitted, 12);
        for (double a : {-2.4, -0.75, 0.75, 2.4}) {
            const Pt p = farthestToward(dense, mid, a);
            paint::sparkle(cell.cr(), p.x, p.y, 7, pal.light.lighter(0.5));
        }
        // The badge in the top-right corner, over the gem's edge.
        drawBombBadge(cell, BOMB_BADGE_X, BOMB_BADGE_Y);
        c.paint(cell, t * GEM_CELL, 0);
    }
}

void drawSelect(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour gold = Colour::hex(0xFFD75A);
    // A faint lit square behind the gem and four bright corner brackets.
    paint::roundedRect(cr, 7, 7, 76, 76, 13);
    paint::radial(cr, 45, 45, 10, 54, {{0, Colour{1, 1, 1, 0.0}}, {1, Colour{1, 0.95, 0.7, 0.28}}});
    cairo_fill(cr);
    auto brackets = [&](cairo_t* k, double width, const Colour& col) {
        const double a = 7, b = 83, len = 21, r = 11;
        cairo_new_path(k);
        for (int corner = 0; corner < 4; ++corner) {
            const double sx = (corner == 1 || corner == 2) ? -1 : 1;
            const double sy = (corner >= 2) ? -1 : 1;
            const double x0 = sx > 0 ? a : b, y0 = sy > 0 ? a : b;
            cairo_move_to(k, x0, y0 + sy * len);
            cairo_line_to(k, x0, y0 + sy * r);
            cairo_curve_to(k, x0, y0 + sy * r * 0.45, x0 + sx * r * 0.45, y0, x0 + sx * r, y0);
            cairo_line_to(k, x0 + sx * len, y0);
        }
        paint::source(k, col);
        cairo_set_line_width(k, width);
        cairo_set_line_cap(k, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(k);
    };
    c.glow([&](cairo_t* k) { brackets(k, 6, gold); }, 2.5, 0.9);
    brackets(cr, 5.5, Colour::hex(0x6B3A00));
    brackets(cr, 3.5, gold);
    brackets(cr, 1.4, Colour::hex(0xFFFBE0));
    // A thin rounded line joins the brackets so the frame reads as one piece.
    paint::roundedRect(cr, 7, 7, 76, 76, 11);
    paint::source(cr, gold.withAlpha(0.45));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void drawArrow(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // It points down: the hint puts one above the gem unturned and turns
    // the others a quarter at a time clockwise (right, below, left), so
    // every arrow points at the gem between them. Inset far enough for the
    // glow round it to fade before the edge.
    const double m = 6.5;
    const std::vector<Pt> shape = {{w / 2, h - m}, {w - m, h * 0.48},    {w * 0.66, h * 0.48}, {w * 0.66, m},
                                   {w * 0.34, m},  {w * 0.34, h * 0.48}, {m, h * 0.48}};
    c.glow(
        [&](cairo_t* k) {
            paint::roundedPolygon(k, shape, 2.5);
            paint::source(k, Colour::hex(0xFFE27A, 0.9));
            cairo_set_line_width(k, 5);
            cairo_stroke_preserve(k);
            cairo_fill(k);
        },
        2.5);
    paint::roundedPolygon(cr, shape, 2.5);
    // Brightest at the head.
    paint::linear(cr, 0, h, 0, 0,
                  {{0, Colour::hex(0xFFFFFF)}, {0.45, Colour::hex(0xFFE066)}, {1, Colour::hex(0xFF9A1A)}});
    cairo_fill_preserve(cr);
    paint::source(cr, Colour::hex(0x5A2600));
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // A shine down the left side of the head.
    cairo_move_to(cr, w / 2, h - m - 5);
    cairo_line_to(cr, m + 6, h * 0.51);
    cairo_line_to(cr, w / 2, h * 0.52);
    cairo_close_path(cr);
    paint::source(cr, Colour{1, 1, 1, 0.35});
    cairo_fill(cr);
}
