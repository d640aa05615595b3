#include "engine/render/FrameDiff.h"

#include <algorithm>

namespace eng {

namespace {

// How far ahead the pairing looks for a call that was inserted or removed.
// Beyond it, a run of changes is taken as calls replaced one for one, which
// costs nothing in correctness, only a larger changed area.
constexpr size_t LOOK_AHEAD = 8;

// Pixels wasted by drawing the union of a and b instead of each.
long long waste(const PixelRect& a, const PixelRect& b) {
    return a.united(b).area() - a.area() - b.area() + a.intersection(b).area();
}

PixelRect grown(const PixelRect& r, int by) {
    return PixelRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

PixelRect PixelRect::intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(right(), o.right()), y1 = std::max(bottom(), o.bottom());
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void compareFrames(const std::vector<DrawKey>& before, const std::vector<DrawKey>& after, FrameChange& out) {
    out.boxes.clear();
    size_t i = 0, j = 0;
    size_t endB = before.size(), endA = after.size();
    while (i < endB && j < endA && before[i] == after[j]) ++i, ++j;
    out.samePrefix = i;
    // The same calls at the end of both frames pair off too.
    while (endB > i && endA > j && before[endB - 1] == after[endA - 1]) --endB, --endA;

    while (i < endB && j < endA) {
        if (before[i] == after[j]) {
            ++i, ++j;
            continue;
        }
        // Was after[j] inserted (before[i] comes back a little later in
        // `after`), or before[i] removed? The nearer explanation wins.
        size_t inserted = 0, removed = 0;
        for (size_t d = 1; d <= LOOK_AHEAD && !inserted && !removed; ++d) {
            if (j + d < endA && after[j + d] == before[i]) inserted = d;
            if (i + d < endB && before[i + d] == after[j]) removed = d;
        }
        if (inserted && (!removed || inserted <= removed)) {
            for (size_t k = 0; k < inserted; ++k) out.boxes.push_back(after[j + k].bounds);
            j += inserted;
        } else if (removed) {
            for (size_t k = 0; k < removed; ++k) out.boxes.push_back(before[i + k].bounds);
            i += removed;
        } else {
            out.boxes.push_back(before[i++].bounds);
            out.boxes.push_back(after[j++].bounds);
        }
    }
    for (; i < endB; ++i) out.boxes.push_back(before[i].bounds);
    for (; j < endA; ++j) out.boxes.push_back(after[j].bounds);
}

void mergeRects(std::vector<PixelRect>& rects, size_t maxRects, int gap) {
    // Each box joins every gathered rectangle near it; the gathered ones are
    // never near each other, so one pass is enough.
    std::vector<PixelRect> gathered;
    gathered.reserve(rects.size());
    for (const PixelRect& box : rects) {
        if (box.empty()) continue;
        PixelRect cur = box;
        for (size_t k = 0; k < gathered.size();) {
            if (grown(cur, gap).intersects(gathered[k])) {
                cur = cur.united(gathered[k]);
                gathered[k] = gathered.back();
                gathered.pop_back();
                k = 0;  // the grown rectangle may reach one already passed
            } else {
                ++k;
            }
        }
        gathered.push_back(cur);
    }
    maxRects = std::max<size_t>(maxRects, 1);
    // Many scattered boxes: halve them cheaply first, joining neighbours in
    // reading order, before the careful joins below.
    while (gathered.size() > 4 * maxRects) {
        std::sort(gathered.begin(), gathered.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        std::vector<PixelRect> halved;
        for (size_t k = 0; k < gathered.size(); k += 2)
            halved.push_back(k + 1 < gathered.size() ? gathered[k].united(gathered[k + 1]) : gathered[k]);
        gathered.swap(halved);
    }
    while (gathered.size() > maxRects) {
        size_t bestA = 0, bestB = 1;
        long long best = -1;
        for (size_t a = 0; a < gathered.size(); ++a)
            for (size_t b = a + 1; b < gathered.size(); ++b) {
                const long long w = waste(gathered[a], gathered[b]);
                if (best < 0 || w < best) best = w, bestA = a, bestB = b;
            }
        gathered[bestA] = gathered[bestA].united(gathered[bestB]);
        gathered.erase(gathered.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    rects.swap(gathered);
}

}  // namespace eng
