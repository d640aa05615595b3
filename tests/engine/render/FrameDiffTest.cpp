// What changed between two frames' draw calls, and how the changed boxes are
// gathered into a few rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/render/FrameDiff.h"

using eng::DrawKey;
using eng::FrameChange;
using eng::PixelRect;

namespace {

// A call named by a letter: its hash is the letter, its box is given.
DrawKey call(char name, PixelRect box) { return DrawKey{static_cast<uint64_t>(name), box}; }

// Right and bottom edges are exclusive, so a rectangle of no width or height covers no pixel.
bool covers(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.right() && y >= r.y && y < r.bottom()) return true;
    return false;
}

// The calls that reach pixel (x, y), in drawing order: what the pixel shows.
std::vector<uint64_t> stack(const std::vector<DrawKey>& frame, int x, int y) {
    // Only hashes are kept, in order. A call that moved but still reaches the pixel leaves the
    // list as it was, while two overlapping calls that swap places change it.
    std::vector<uint64_t> out;
    for (const DrawKey& k : frame)
        if (x >= k.bounds.x && x < k.bounds.right() && y >= k.bounds.y && y < k.bounds.bottom())
            out.push_back(k.hash);
    return out;
}

TEST(FrameDiffTest, TheBoxesOfWhatChangedAndNothingElse) {
    const PixelRect A{0, 0, 10, 10}, B{20, 0, 10, 10}, C{40, 0, 10, 10}, D{60, 0, 10, 10}, E{0, 40, 5, 5};
    struct Case {
        const char* name;
        std::vector<DrawKey> before, after;
        std::vector<PixelRect> expect;  // in any order
        size_t samePrefix;
    };
    // A call that moved or got a new hash gives two boxes, the old one and the new one, even when
    // they are equal, hence {B, B}. In the swap only b counts as moved, while a and c stay
    // matched. samePrefix is the number of leading calls that are equal in both frames, so a
    // change in the first call makes it 0.
    const Case cases[] = {
        {"the same frame", {call('a', A), call('b', B)}, {call('a', A), call('b', B)}, {}, 2},
        {"one call moved",
         {call('a', A), call('b', B), call('c', C)},
         {call('a', A), call('b', E), call('c', C)},
         {B, E},
         1},
        {"one call new in the middle",
         {call('a', A), call('c', C)},
         {call('a', A), call('b', B), call('c', C)},
         {B},
         1},
        {"one call gone from the middle",
         {call('a', A), call('b', B), call('c', C)},
         {call('a', A), call('c', C)},
         {B},
         1},
        // The one that moved in the order counts, where it was and where it is.
        {"two calls change places",
         {call('a', A), call('b', B), call('c', C)},
         {call('b', B), call('a', A), call('c', C)},
         {B, B},
         0},
        {"a new picture in the same place",
         {call('a', A), call('b', B)},
         {call('a', A), call('x', B)},
         {B, B},
         1},
        {"everything new", {call('a', A)}, {call('b', B), call('c', C)}, {A, B, C}, 0},
        {"several new among the same",
         {call('a', A), call('b', B), call('c', C), call('d', D)},
         {call('a', A), call('x', E), call('b', B), call('c', C), call('y', E), call('d', D)},
         {E, E},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameChange change;
        eng::compareFrames(c.before, c.after, change);
        std::vector<PixelRect> got = change.boxes, want = c.expect;
        // Comparing all four fields puts equal boxes side by side, so the lists match whatever
        // order the boxes came in, and a missing duplicate still shows.
        auto order = [](const PixelRect& a, const PixelRect& b) {
            return std::tie(a.x, a.y, a.w, a.h) < std::tie(b.x, b.y, b.w, b.h);
        };
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want);
        EXPECT_EQ(change.samePrefix, c.samePrefix);
    }
}

// On thousands of seeded edits of a frame (calls moved, recoloured, added,
// removed, swapped), every pixel whose calls differ lies inside a changed
// box, and the rectangles made of the boxes still cover every such pixel.
TEST(FrameDiffTest, EveryPixelThatLooksDifferentIsInsideTheChange) {
    // The fixed seed makes each run produce the same frames, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 rng(7);
    // n must be above 0, since the remainder by zero is undefined; callers check for an empty
    // frame first.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Corners run from -4 to 35 and sizes from 1 to 12, so no box reaches past 47 and the pixel
    // scan below, -4 to 49, sees all of each. Braces evaluate the picks from left to right, which
    // keeps the sequence fixed.
    auto box = [&]() { return PixelRect{pick(40) - 4, pick(40) - 4, 1 + pick(12), 1 + pick(12)}; };
    uint64_t nextName = 1;
    for (int round = 0; round < 2000; ++round) {
        std::vector<DrawKey> before;
        const int n = pick(24);
        for (int i = 0; i < n; ++i) before.push_back(DrawKey{nextName++ % 6, box()});  // names repeat
        std::vector<DrawKey> after = before;
        const int edits = pick(4);
        for (int e = 0; e < edits; ++e) {
            const int what = pick(5);
            // An empty frame gets index 0 without a pick, and the next test turns every edit of it
            // into an insertion, so the other branches can index freely.
            const int at = after.empty() ? 0 : pick(static_cast<int>(after.size()));
            if (what == 0 || after.empty()) {
                after.insert(after.begin() + at, DrawKey{nextName++ % 6, box()});
            } else if (what == 1) {
                after.erase(after.begin() + at);
            } else if (what == 2) {
                after[static_cast<size_t>(at)].bounds = box();
            } else if (what == 3) {
                after[static_cast<size_t>(at)].hash = nextName++ % 6;
            } else {
                // Both picks may name the same call, which leaves the frame unchanged.
                std::swap(after[static_cast<size_t>(at)],
                          after[static_cast<size_t>(pick(static_cast<int>(after.size())))]);
            }
        }
        FrameChange change;
        eng::compareFrames(before, after, change);
        // Merging works in place, so it gets a copy; the unmerged boxes are still needed for the
        // first coverage check.
        std::vector<PixelRect> rects = change.boxes;
        eng::mergeRects(rects, 3, 2);
        // The limit of 3 must hold even when the changed boxes lie further apart than the gap of
        // 2.
        ASSERT_LE(rects.size(), 3u);
        for (int y = -4; y < 50; ++y)
            for (int x = -4; x < 50; ++x) {
                // The check goes one way: a changed box may also hold pixels whose calls are the
                // same.
                if (stack(before, x, y) == stack(after, x, y)) continue;
                ASSERT_TRUE(covers(change.boxes, x, y)) << "round " << round << " pixel " << x << "," << y;
                ASSERT_TRUE(covers(rects, x, y)) << "round " << round << " pixel " << x << "," << y;
            }
    }
}

TEST(FrameDiffTest, NearBoxesBecomeOneAndFewRectanglesAreLeft) {
    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
        size_t maxRects;
        std::vector<PixelRect> expect;
    };
    // With a gap of 8, boxes 4 pixels apart join into their common bounds. In the chain the first
    // two boxes are 30 apart, but the third lies 6 from each, so joining has to go on until
    // nothing more is near. In the last case the gap of 20 is too wide to join by itself; the
    // limit of 2 forces it, and the closest pair is taken.
    const Case cases[] = {
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 8, {{0, 0, 15, 15}}},
        {"within the gap", {{0, 0, 10, 10}, {14, 0, 10, 10}}, 8, {{0, 0, 24, 10}}},
        {"far apart", {{0, 0, 10, 10}, {100, 100, 10, 10}}, 8, {{0, 0, 10, 10}, {100, 100, 10, 10}}},
        {"a chain joins up", {{0, 0, 10, 10}, {40, 0, 10, 10}, {16, 0, 18, 10}}, 8, {{0, 0, 50, 10}}},
        {"empty ones dropped", {{0, 0, 0, 10}, {50, 50, 10, 10}}, 8, {{50, 50, 10, 10}}},
        {"too many: the nearest join",
         {{0, 0, 10, 10}, {30, 0, 10, 10}, {300, 300, 10, 10}},
         2,
         {{0, 0, 40, 10}, {300, 300, 10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> rects = c.boxes;
        eng::mergeRects(rects, c.maxRects, 8);
        // Sorting by x alone is enough here, since no case expects two rectangles with the same x.
        std::sort(rects.begin(), rects.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        EXPECT_EQ(rects, c.expect);
    }
    // Hundreds of scattered boxes end as a few that hold them all.
    std::vector<PixelRect> many;
    // 37 shares no factor with 400, so the boxes start at 400 different x positions, spread over
    // the whole width.
    for (int i = 0; i < 400; ++i) many.push_back(PixelRect{(i * 37) % 400, (i * 91) % 600, 3, 3});
    std::vector<PixelRect> rects = many;
    eng::mergeRects(rects, 8, 8);
    EXPECT_LE(rects.size(), 8u);
    // Two opposite corners of each box are tested; the last pixel is right() - 1 and bottom() - 1
    // because those edges are exclusive.
    for (const PixelRect& b : many)
        EXPECT_TRUE(covers(rects, b.x, b.y) && covers(rects, b.right() - 1, b.bottom() - 1));
}

}  // namespace
