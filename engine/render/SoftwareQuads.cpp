#include "engine/render/SoftwareQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::swquads {

namespace {

// Texture coordinates this close (in texels) to a whole texel count as on it.
constexpr float ON_TEXEL = 2e-3f;
// Texture coordinates that differ by less than this are the same.
constexpr float SAME_UV = 1e-5f;

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// SDL's test of the pair (p, k): exactly two shared corners, the top-left
// and bottom-right corners found as SDL finds them, both third corners on
// the rectangle they span, one colour.
bool readAsRect(const SDL_Vertex* v, const int p[3], const int k[3], RectRead& out) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (p[j] == k[0] || p[j] == k[1] || p[j] == k[2]) ++shared;
    if (shared != 2) return false;
    const float x0 = v[k[0]].position.x, y0 = v[k[0]].position.y;
    const float x1 = v[k[1]].position.x, y1 = v[k[1]].position.y;
    const float x2 = v[k[2]].position.x, y2 = v[k[2]].position.y;
    int a, b;
    if (x0 <= x1 && y0 <= y1)
        a = x0 <= x2 && y0 <= y2 ? k[0] : k[2];
    else
        a = x1 <= x2 && y1 <= y2 ? k[1] : k[2];
    if (x0 >= x1 && y0 >= y1)
        b = x0 >= x2 && y0 >= y2 ? k[0] : k[2];
    else
        b = x1 >= x2 && y1 >= y2 ? k[1] : k[2];
    auto other = [a, b](const int t[3]) {
        for (int j = 0; j < 2; ++j)
            if (t[j] != a && t[j] != b) return t[j];
        return t[2];
    };
    const int c = other(k), c2 = other(p);
    const SDL_FPoint &pa = v[a].position, &pb = v[b].position;
    for (int corner : {c, c2}) {
        const SDL_FPoint& pc = v[corner].position;
        if (!((pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x))) return false;
    }
    if (!sameColour(v[a].color, v[b].color) || !sameColour(v[a].color, v[c].color) ||
        !sameColour(v[a].color, v[c2].color))
        return false;
    out.a = a, out.b = b, out.c = c, out.c2 = c2;
    return true;
}

bool onTexel(float t) { return std::fabs(t - std::round(t)) < ON_TEXEL; }

bool sameUv(const SDL_FPoint& a, float u, float w) {
    return std::fabs(a.x - u) < SAME_UV && std::fabs(a.y - w) < SAME_UV;
}

// SDL cuts a corner's texel (its texture coordinate times the size, in
// float) down to a whole one. The coordinate nearest to a corner's whole
// texel whose product is not below it (`below`: not above it), so that the
// cut lands on that texel; it stays within 0..1, which SDL insists on.
float onWholeTexel(float uv, int size, bool below) {
    const float n = std::round(uv * static_cast<float>(size));
    float u = n / static_cast<float>(size);
    while (!below && u * static_cast<float>(size) < n) u = std::nextafter(u, 2.f);
    while (below && u * static_cast<float>(size) > n) u = std::nextafter(u, -1.f);
    return u;
}

// Splits a quad of two triangles (six indices, two corners shared) along
// the diagonal from its top-left to its bottom-right corner, when SDL's
// copy of it that way is exact; SDL copies only quads split so.
void splitForCopy(const SDL_Vertex* v, int* t, int texW, int texH, int blend) {
    int* a = t;
    int* b = t + 3;
    int shared[2], n = 0, onlyA = -1, onlyB = -1;
    for (int i = 0; i < 3; ++i) {
        const bool inB = a[i] == b[0] || a[i] == b[1] || a[i] == b[2];
        if (inB && n < 2)
            shared[n++] = a[i];
        else if (!inB)
            onlyA = a[i];
    }
    if (n != 2 || onlyA < 0) return;
    for (int i = 0; i < 3; ++i)
        if (b[i] != shared[0] && b[i] != shared[1]) onlyB = b[i];
    if (onlyB < 0) return;
    const SDL_FPoint &s0 = v[shared[0]].position, &s1 = v[shared[1]].position;
    const float dx = s1.x - s0.x, dy = s1.y - s0.y;
    if (dx == 0.f || dy == 0.f || (dx > 0.f) == (dy > 0.f)) return;  // already that diagonal, or no quad
    // The two corners each triangle has alone are the top-left and the
    // bottom-right one (or the other way round).
    const int tl = v[onlyA].position.x < v[onlyB].position.x ? onlyA : onlyB;
    const int br = tl == onlyA ? onlyB : onlyA;
    const int c1 = shared[0], c2 = shared[1];
    const int first[3] = {tl, c1, br}, second[3] = {tl, br, c2};
    RectRead r;
    if (!readAsRect(v, first, second, r) || !copyIsExact(v, r, texW, texH, blend)) return;
    std::memcpy(a, first, sizeof first);
    std::memcpy(b, second, sizeof second);
}

}  // namespace

std::vector<RectRead> rectReads(const SDL_Vertex* v, const int* idx, size_t count) {
    std::vector<RectRead> out;
    int prev[3] = {-1, -1, -1};
    for (size_t i = 0; i + 3 <= count; i += 3) {
        const int k[3] = {idx[i], idx[i + 1], idx[i + 2]};
        RectRead r;
        if (prev[0] != -1 && readAsRect(v, prev, k, r)) {
            r.second = i;
            out.push_back(r);
            prev[0] = -1;
            continue;
        }
        std::memcpy(prev, k, sizeof k);
    }
    return out;
}

bool copyIsExact(const SDL_Vertex* v, const RectRead& r, int texW, int texH, int blend) {
    const SDL_Vertex &a = v[r.a], &b = v[r.b];
    const float w = b.position.x - a.position.x, h = b.position.y - a.position.y;
    // SDL copies to whole pixels, cutting each corner down.
    if (a.position.x != std::floor(a.position.x) || a.position.y != std::floor(a.position.y) ||
        b.position.x != std::floor(b.position.x) || b.position.y != std::floor(b.position.y))
        return false;
    if (w <= 0.f || h <= 0.f) return true;  // nothing to draw either way
    if (texW <= 0 || texH <= 0) {
        // A plain rectangle is filled blending as the normal mode does.
        return blend == SDL_BLENDMODE_BLEND || (blend == SDL_BLENDMODE_NONE && a.color.a == 255);
    }
    // The picture must lie the way the copy lays it: u along x, v along y.
    for (int corner : {r.c, r.c2}) {
        const SDL_Vertex& p = v[corner];
        const bool bottomLeft = p.position.x == a.position.x;
        if (!sameUv(p.tex_coord, bottomLeft ? a.tex_coord.x : b.tex_coord.x,
                    bottomLeft ? b.tex_coord.y : a.tex_coord.y))
            return false;
    }
    // On whole texels, at least one across each way (less is filled with
    // the plain colour).
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    const float ua = a.tex_coord.x * tw, ub = b.tex_coord.x * tw;
    const float va = a.tex_coord.y * th, vb = b.tex_coord.y * th;
    if (!onTexel(ua) || !onTexel(ub) || !onTexel(va) || !onTexel(vb)) return false;
    return std::round(ua) != std::round(ub) && std::round(va) != std::round(vb);
}

void prepare(std::vector<SDL_Vertex>& v, std::vector<int>& idx, size_t firstVertex, size_t firstIndex,
             int texW, int texH, int blend) {
    if (idx.size() <= firstIndex) return;
    // Whole pixels: SDL cuts every corner down to one, and triangles that
    // share an edge must be cut the same way to meet without a crack.
    for (size_t k = firstVertex; k < v.size(); ++k) {
        v[k].position.x = std::floor(v[k].position.x + 0.5f);
        v[k].position.y = std::floor(v[k].position.y + 0.5f);
    }
    for (size_t t = firstIndex; t + 6 <= idx.size(); t += 6)
        splitForCopy(v.data(), &idx[t], texW, texH, blend);

    // SDL's reading of the call, pair by pair: an exact copy stays one,
    // any other pair gets a triangle of no area between its two, which
    // SDL draws as nothing and which reads as a rectangle with neither.
    std::vector<int> kept;
    kept.reserve(idx.size() - firstIndex + 24);
    std::vector<int> uses(v.size() - firstVertex, 0);
    for (size_t i = firstIndex; i < idx.size(); ++i) ++uses[static_cast<size_t>(idx[i]) - firstVertex];
    int prev[3] = {-1, -1, -1};
    for (size_t i = firstIndex; i + 3 <= idx.size(); i += 3) {
        int k[3] = {idx[i], idx[i + 1], idx[i + 2]};
        RectRead r;
        if (prev[0] != -1 && readAsRect(v.data(), prev, k, r)) {
            if (copyIsExact(v.data(), r, texW, texH, blend)) {
                if (texW > 0 && texH > 0) {
                    // SDL takes the picture from a's texel to b's (b's less
                    // a's, cut towards zero); b lies before a where it is
                    // flipped.
                    const bool flipU = v[r.b].tex_coord.x < v[r.a].tex_coord.x;
                    const bool flipV = v[r.b].tex_coord.y < v[r.a].tex_coord.y;
                    if ((flipU || flipV) && uses[static_cast<size_t>(r.b) - firstVertex] > 2) {
                        // b is a corner of other triangles too, which want
                        // it on the texel from the other side: a copy of it.
                        const int own = static_cast<int>(v.size());
                        v.push_back(v[r.b]);
                        uses.push_back(0);
                        for (int* t : {prev, k})
                            for (int j = 0; j < 3; ++j)
                                if (t[j] == r.b) t[j] = own, ++uses.back();
                        r.b = own;
                    }
                    for (int corner : {r.a, r.b}) {
                        SDL_FPoint& uv = v[corner].tex_coord;
                        uv.x = onWholeTexel(uv.x, texW, corner == r.b && flipU);
                        uv.y = onWholeTexel(uv.y, texH, corner == r.b && flipV);
                    }
                }
                kept.insert(kept.end(), prev, prev + 3);
                kept.insert(kept.end(), k, k + 3);
                prev[0] = -1;
                continue;
            }
            kept.insert(kept.end(), prev, prev + 3);
            kept.insert(kept.end(), {prev[0], prev[0], prev[0]});
        } else if (prev[0] != -1) {
            kept.insert(kept.end(), prev, prev + 3);
        }
        std::memcpy(prev, k, sizeof k);
    }
    if (prev[0] != -1) kept.insert(kept.end(), prev, prev + 3);
    idx.resize(firstIndex);
    idx.insert(idx.end(), kept.begin(), kept.end());
}

}  // namespace eng::swquads
