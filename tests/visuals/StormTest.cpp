// The lightning nodes headless: the strip cut into frames, the sprite pools,
// the random walk and its ends, the band's geometry and clamps, the lifetime
// rule, and a broken picture or strip that leaves no effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Effects/ListStorm.h"
#include "Effects/StormEfx.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "Effects/StormPath.h"
#include "Effects/iTemStorm.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/UiTestSupport.h"
#include "tests/visuals/EffectsFixture.h"

namespace {

// The effects' create() takes rows before columns, so this strip is asked for as (STRIP, 1, 8),
// while ListStorm::create() takes columns first, as (STRIP, 8, 1). Swapping the two would ask for
// 8 rows of one wide frame.
constexpr int STRIP = ResId::IMG_THUNDER;

// Adds a texture maker to the effects fixture. The scene, the frame stepping and the collected
// error lines that the tests use are inherited.
class StormTest : public test::EffectsTest {
protected:
    // A headless texture of the given size (only its size is kept).
    eng::Texture* texture(int w, int h) {
        // Four bytes a pixel, all zero, since the tests look at sizes and rectangles and not at
        // colours. The cast comes first so that the whole product is worked out in size_t.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        return eng::Engine::instance().renderer().createTexture(w, h, px.data());
    }
};

// ---- the strip and its pools -------------------------------------------------

TEST_F(StormTest, TheStripIsCutRowByRowIntoWholePixelFrames) {
    // Columns come before rows here, the order createWithTexture() takes them in. The case table
    // of the failing strips further down has rows first.
    struct Case {
        int w, h, columns, rows;
        std::vector<eng::Rect> expected;  // every frame, in index order
    };
    const Case cases[] = {
        // The lightning strip: 8 frames of 32 x 100 side by side.
        {256,
         100,
         8,
         1,
         {{0, 0, 32, 100},
          {32, 0, 32, 100},
          {64, 0, 32, 100},
          {96, 0, 32, 100},
          {128, 0, 32, 100},
          {160, 0, 32, 100},
          {192, 0, 32, 100},
          {224, 0, 32, 100}}},
        // Two rows: the index runs along a row first.
        {90,
         40,
         3,
         2,
         {{0, 0, 30, 20},
          {30, 0, 30, 20},
          {60, 0, 30, 20},
          {0, 20, 30, 20},
          {30, 20, 30, 20},
          {60, 20, 30, 20}}},
        // A width that does not divide: frames of whole pixels, the rest unused.
        {100, 10, 3, 1, {{0, 0, 33, 10}, {33, 0, 33, 10}, {66, 0, 33, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " in " + std::to_string(c.columns) +
                     " x " + std::to_string(c.rows));
        // A frame's size is the texture's size divided by the counts, in whole pixels: 100 wide in
        // 3 columns gives 33, leaving one pixel column over. With 3 columns and 2 rows, index 4 is
        // column 1 of row 1, so the 30 x 20 frame starts at (30, 20).
        ListStorm* list = ListStorm::createWithTexture(texture(c.w, c.h), c.columns, c.rows);
        ASSERT_NE(list, nullptr);
        // Has to stop the test on a mismatch, because the loop below uses the same index for the
        // frames and for the expected rectangles.
        ASSERT_EQ(list->frameCount(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < list->frameCount(); ++i) {
            EXPECT_EQ(list->frame(i)->rect(), c.expected[static_cast<size_t>(i)]) << "frame " << i;
            // The sprite is checked as well as the frame, as it is the sprite that gets drawn: it
            // must show the rectangle of the index it was asked for.
            eng::Sprite* s = list->get(i);
            EXPECT_EQ(s->getTextureRect(), c.expected[static_cast<size_t>(i)]) << "sprite of frame " << i;
        }
    }
    // The game's own strip, through its image id (columns before rows).
    ListStorm* game = ListStorm::create(STRIP, 8, 1);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->frameCount(), 8);
    // The last of eight frames starts at 7 * 32 = 224 and ends at 256, the strip's full width.
    EXPECT_EQ(game->frame(7)->rect(), eng::Rect(224, 0, 32, 100));
}

TEST_F(StormTest, AFramePoolHandsOutEachSpriteOnceAndReusesThemAfterClear) {
    // The pool of a single frame, given by its texture and its rectangle as x, y, width and
    // height.
    iTemStorm* item = iTemStorm::create(texture(32, 100), 0, 0, 32, 100);
    std::vector<eng::Sprite*> first;
    for (int i = 0; i < 5; ++i) first.push_back(item->get());
    std::vector<eng::Sprite*> unique = first;
    // std::unique only finds equal neighbours, so the pointers are sorted first. It then returns
    // the end iterator exactly when no pointer occurs twice.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "a sprite was handed out twice";
    EXPECT_EQ(item->spriteCount(), 5);

    // Clearing gives the sprites back without destroying them: the count in use falls to 0 while
    // the five that were made stay for the next calls.
    item->clear();
    EXPECT_EQ(item->inUseCount(), 0);
    std::vector<eng::Sprite*> again;
    for (int i = 0; i < 3; ++i) again.push_back(item->get());
    EXPECT_EQ(item->spriteCount(), 5) << "sprites were made while free ones were there";
    for (eng::Sprite* s : again) EXPECT_NE(std::find(first.begin(), first.end(), s), first.end());
    // Past the free ones, new sprites.
    for (int i = 0; i < 4; ++i) item->get();
    // Three of the five were taken again, so these four calls use up the two free ones and then
    // make two more: 5 + 2 = 7 sprites, all of them in use.
    EXPECT_EQ(item->spriteCount(), 7);
    EXPECT_EQ(item->inUseCount(), 7);
}

// Runs the three kinds of effect side by side and compares what their pools hold with what they
// draw, frame by frame. After a warm-up, drawing has to get by almost entirely on sprites that
// already exist.
TEST_F(StormTest, OnceEffectsHaveRunAFewFramesDrawingMakesNoSprites) {
    StormEfx* bolt = StormEfx::createStrike(eng::Vec2(45, 195), eng::Vec2(675, 825), 5);
    StormEfxHozirontal* across = StormEfxHozirontal::createLineShow(600);
    StormEfxVertical* down = StormEfxVertical::createLineShow(360);
    ASSERT_TRUE(bolt && across && down);
    const std::vector<StormNode*> effects = {bolt, across, down};
    std::vector<size_t> busiest(effects.size());
    for (StormNode* e : effects) {
        // Their own lifetimes are under a second, and the 260 frames below last several, so
        // without this the effects would be removed during the loop and the pointers to them would
        // go stale.
        e->setLifeTime(100.f);
        scene()->addChild(e);
    }
    // Counts the sprites the three pools have made so far, whether in use or free. It is taken
    // once after the warm-up and again at the end.
    auto made = [&] {
        int n = 0;
        for (StormNode* e : effects) n += e->framePool()->spriteCount();
        return n;
    };
    int madeAfterWarmUp = 0;
    int64_t objectsAfterWarmUp = 0;
    int drawn = 0;
    for (int i = 0; i < 260; ++i) {
        step(1);
        // The sixtieth frame ends the warm-up. By then the paths have been rebuilt many times and
        // the pools have grown close to their largest size.
        if (i == 59) {
            madeAfterWarmUp = made();
            objectsAfterWarmUp = eng::Ref::liveCount();
        }
        for (size_t k = 0; k < effects.size(); ++k) {
            StormNode* e = effects[k];
            ListStorm* pool = e->framePool();
            // The peak has to be updated before the comparison below, since a frame that needs
            // more segments than any earlier one is allowed to make sprites.
            busiest[k] = std::max(busiest[k], e->segments().size());
            drawn += static_cast<int>(e->segments().size());
            // One sprite per segment, each handed out this frame; and never
            // more sprites in the pool than the busiest frame needed.
            int inUse = 0;
            // Sprites in use are counted by strip frame, so the sum over the frames is what must
            // match the segments. A sprite not given back before the next layout would make it too
            // large.
            for (int f = 0; f < pool->frameCount(); ++f) inUse += pool->frame(f)->inUseCount();
            ASSERT_EQ(static_cast<size_t>(inUse), e->segments().size());
            // The equality is exact. If the busiest frame had 12 segments, a later one with 10
            // must be served from those 12 sprites, whichever strip frames they show; spares kept
            // apart for each strip frame would push the count above the peak.
            ASSERT_EQ(static_cast<size_t>(pool->spriteCount()), busiest[k]) << "frame " << i;
            ASSERT_EQ(pool->frame(7)->inUseCount(), 0) << "the strip's last frame is never drawn";
            std::vector<eng::Sprite*> seen;
            for (size_t s = 0; s < e->segments().size(); ++s) seen.push_back(e->segments().at(s));
            std::sort(seen.begin(), seen.end());
            ASSERT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "one sprite drew two segments";
        }
    }
    // More than 40 segments a frame on average over the three effects. Without this the checks in
    // the loop could pass on effects that drew next to nothing.
    EXPECT_GT(drawn, 260 * 40);
    // Only a path longer than any before needs more: rare after the first rebuilds.
    EXPECT_LE(made() - madeAfterWarmUp, 6);
    // Object growth is held to sprite growth: if two sprites were made after the warm-up, at most
    // two more objects may be alive, so nothing else may be created from frame to frame and kept.
    EXPECT_LE(eng::Ref::liveCount() - objectsAfterWarmUp, made() - madeAfterWarmUp);
    EXPECT_EQ(scene()->getChildrenCount(), effects.size()) << "segments joined the tree";
    for (StormNode* e : effects) EXPECT_EQ(e->getChildrenCount(), 0u) << "segments joined the tree";
}

// Each effect clears and refills its own pool. With a shared one, laying out one effect would take
// back sprites the other is still drawing. The texture itself is shared.
TEST_F(StormTest, TwoEffectsOnOneStripHaveTheirOwnPools) {
    StormEfx* a = StormEfx::create(STRIP, 1, 8);
    StormEfx* b = StormEfx::create(STRIP, 1, 8);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->framePool(), b->framePool());
    EXPECT_EQ(a->framePool()->texture(), b->framePool()->texture());
}

TEST_F(StormTest, AMissingPictureOrAnUncuttableStripGivesNoEffect) {
    struct Case {
        const char* what;
        int image, rows, columns;
    };
    // The strip is 100 pixels high, so 101 rows would leave frames of height 100 / 101 = 0 in
    // whole pixels. Creation has to fail there just as it does for a count of zero or below.
    const Case cases[] = {
        {"no picture for the id", ResId::IMG_NONE, 1, 8},
        {"an id past the table", 999, 1, 8},
        {"no rows", STRIP, 0, 8},
        {"no columns", STRIP, 1, 0},
        {"negative rows", STRIP, -1, 8},
        {"more rows than pixels", STRIP, 101, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a line logged by an earlier case cannot satisfy the check
        // at the end of this one.
        errors.clear();
        EXPECT_EQ(StormEfx::create(c.image, c.rows, c.columns), nullptr);
        EXPECT_EQ(StormEfxHozirontal::create(c.image, c.rows, c.columns), nullptr);
        EXPECT_EQ(StormEfxVertical::create(c.image, c.rows, c.columns), nullptr);
        EXPECT_FALSE(errors.empty()) << "no log line says why";
    }
    // The frames go on: nothing half-made is left to run.
    step(3);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// ---- the walk ------------------------------------------------------------------

TEST_F(StormTest, EveryWalkRunsFromItsStartToItsEndWithinItsArray) {
    struct Case {
        const char* what;
        StormPath::Walk walk;
        int capacity;
    };
    // A walk is given as start, end, jitter, step length and stop distance. In the last case a
    // stride covers one pixel, so coming within 100 of an end 720 away would take at least 620
    // strides, and the array fills up first.
    const Case cases[] = {
        {"a colour strike across the board",
         {{45, 240}, {675, 870}, 1.f, 80.f, 80.f},
         StormEfx::PATH_CAPACITY},
        {"the widest jitter", {{45, 240}, {675, 240}, 2.f, 80.f, 80.f}, StormEfx::PATH_CAPACITY},
        {"a band line", {{0, 600}, {720, 600}, 0.3f, 100.f, 100.f}, StormBand::LINE_CAPACITY},
        // Never close enough: the walk runs out of room and jumps to the end.
        {"a stop distance of 0", {{0, 0}, {700, 0}, 1.f, 80.f, 0.f}, StormEfx::PATH_CAPACITY},
        {"a step too short to arrive", {{0, 600}, {720, 600}, 0.3f, 1.f, 100.f}, StormBand::LINE_CAPACITY},
    };
    // One slot more than the larger capacity, so that the slot just past the end exists in every
    // case and can hold the guard value.
    std::vector<eng::Vec2> path(StormEfx::PATH_CAPACITY + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            // Seeding before each walk makes it repeatable: a failure comes back with the same
            // seed, whatever ran before.
            eng::Random::seed(seed);
            const eng::Vec2 guard(-12345, -12345);
            // The whole array is refilled each time, so no point of an earlier walk can pass for
            // one of this walk. The guard value lies far from any of these paths.
            std::fill(path.begin(), path.end(), guard);
            // Null means no band. A stride put back inside a band would no longer be one step
            // long, which the length check below depends on. The result is the number of points
            // written, both ends included.
            const int n = StormPath::walk(c.walk, nullptr, path.data(), c.capacity);
            ASSERT_GE(n, 2);
            ASSERT_LE(n, c.capacity);
            EXPECT_EQ(path[0], c.walk.start);
            EXPECT_EQ(path[static_cast<size_t>(n - 1)], c.walk.end);
            ASSERT_EQ(path[static_cast<size_t>(c.capacity)], guard) << "written past the array";
            // Every stride but the last is one step long.
            for (int i = 0; i + 2 < n; ++i)
                ASSERT_NEAR(path[static_cast<size_t>(i)].distance(path[static_cast<size_t>(i + 1)]),
                            c.walk.step, 1e-3f);
        }
    }
}

TEST_F(StormTest, AWalkThatStartsWithinTheStopDistanceIsOneSegment) {
    // The end is 50 away and the stop distance is 80, so the walk is close enough before its first
    // stride: it writes the start and the end and nothing between, whatever the seed.
    const StormPath::Walk w{{100, 100}, {150, 100}, 0.5f, 80.f, 80.f};
    eng::Vec2 path[StormBand::LINE_CAPACITY];
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        eng::Random::seed(seed);
        ASSERT_EQ(StormPath::walk(w, nullptr, path, StormBand::LINE_CAPACITY), 2);
        EXPECT_EQ(path[0], w.start);
        EXPECT_EQ(path[1], w.end);
    }
}

TEST_F(StormTest, JitterIsHeldToEachNodesRange) {
    struct Case {
        float asked, bolt, band;
    };
    // The bolt holds jitter between 0.5 and 2, the band between 0.1 and 2. So 0.2 is raised to 0.5
    // for the bolt but kept by the band, and zero or a negative value ends at the lower limit of
    // each.
    const Case cases[] = {
        {5.f, 2.f, 2.f}, {0.2f, 0.5f, 0.2f}, {0.f, 0.5f, 0.1f}, {-1.f, 0.5f, 0.1f}, {1.f, 1.f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        StormEfx* bolt = StormEfx::create(STRIP, 1, 8);
        StormEfxHozirontal* band = StormEfxHozirontal::create(STRIP, 1, 8);
        ASSERT_TRUE(bolt && band);
        bolt->initStorm({0, 0}, {100, 0}, c.asked, 80, 4, 80);
        // The band takes its width, here 85, before the jitter, so the same asked value sits one
        // argument later than in the bolt's call.
        band->initStorm({0, 600}, {720, 600}, 85, c.asked, 100, 4, 100);
        EXPECT_FLOAT_EQ(bolt->jitter(), c.bolt);
        EXPECT_FLOAT_EQ(band->jitter(), c.band);
    }
}

// ---- the band ----------------------------------------------------------------------

TEST_F(StormTest, ABandLaysItsThreeLinesAndEdgesOutFromTheBandWidth) {
    struct Case {
        bool horizontal;
        float middle;
        int width;
        float lines[3], lower, upper;
    };
    // The numbers follow from a quarter of the width in whole pixels, q. The lines lie at the
    // middle and q to either side, the edges 2q below and 3q above. For 85, q is 21: around 600
    // that gives 579, 600 and 621, with edges 558 and 663. For 40, q is 10.
    const Case cases[] = {
        // The line gem's bands: the upper side reaches further.
        {true, 600, 85, {579, 600, 621}, 558, 663},
        {false, 405, 85, {384, 405, 426}, 363, 468},
        // An even width.
        {true, 300, 40, {290, 300, 310}, 280, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.horizontal ? "across at " : "down at ") + std::to_string(c.middle));
        // Both directions are checked through the shared base, so the expectations below are
        // written once. Lines and edges are y values for a band across and x values for one going
        // down.
        StormBand* band = nullptr;
        if (c.horizontal) {
            auto* h = StormEfxHozirontal::create(STRIP, 1, 8);
            ASSERT_NE(h, nullptr);
            h->initStorm({0, c.middle}, {720, c.middle}, c.width, 0.3f, 100, 4, 100);
            band = h;
        } else {
            auto* v = StormEfxVertical::create(STRIP, 1, 8);
            ASSERT_NE(v, nullptr);
            v->initStorm({c.middle, 195}, {c.middle, 915}, c.width, 0.3f, 80, 4, 100);
            band = v;
        }
        EXPECT_FLOAT_EQ(band->lowerEdge(), c.lower);
        EXPECT_FLOAT_EQ(band->upperEdge(), c.upper);
        for (int k = 0; k < StormBand::LINES; ++k) {
            // Only the coordinate across the band is shifted from line to line; along the band all
            // three lines keep the start and end given to initStorm().
            const eng::Vec2 start = c.horizontal ? eng::Vec2(0, c.lines[k]) : eng::Vec2(c.lines[k], 195);
            const eng::Vec2 end = c.horizontal ? eng::Vec2(720, c.lines[k]) : eng::Vec2(c.lines[k], 915);
            EXPECT_EQ(band->lineStart(k), start) << "line " << k;
            EXPECT_EQ(band->lineEnd(k), end) << "line " << k;
            // The first paths are there at once, from the line's start to its end.
            ASSERT_GE(band->lineCount(k), 2);
            EXPECT_EQ(band->linePoint(k, 0), start);
            EXPECT_EQ(band->linePoint(k, band->lineCount(k) - 1), end);
        }
        // No frame has been stepped yet: a band lays out its paths and segments within
        // initStorm(), while a bolt waits for its first update.
        EXPECT_FALSE(band->segments().empty()) << "a band draws from the frame it is made in";
    }
}

TEST_F(StormTest, ABandHoldsEveryStrideInsideItsEdges) {
    // Around y = 600 the edges are 558 and 663: a stride above 653 is put
    // back to 648, one below 568 to 573. The widest jitter strays often.
    const StormPath::Band band{true, 558.f, 663.f};
    eng::Vec2 path[StormBand::LINE_CAPACITY];
    // Strides put back from each edge are counted, to show that both limits were really reached. A
    // stride may come within 10 of an edge; one that comes closer is set 15 inside it, so 663
    // gives the limit 653 and the new place 648.
    int high = 0, low = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        eng::Random::seed(seed);
        // The remainder of the seed picks the start among 579, 600 and 621, the three lines of a
        // band 85 wide around 600, so walks starting near either edge are covered.
        const StormPath::Walk w{
            {0, 579 + 21.f * static_cast<float>(seed % 3)}, {720, 600}, 2.f, 100.f, 100.f};
        const int n = StormPath::walk(w, &band, path, StormBand::LINE_CAPACITY);
        // The first and last points are left out: they are the start and end as given, and the
        // band does not move them.
        for (int i = 1; i + 1 < n; ++i) {
            ASSERT_GE(path[i].y, 568.f) << "seed " << seed << " point " << i;
            ASSERT_LE(path[i].y, 653.f) << "seed " << seed << " point " << i;
            // Exact comparison works because a stride that was put back gets this very whole
            // number, which a float holds without rounding.
            high += path[i].y == 648.f;
            low += path[i].y == 573.f;
        }
    }
    EXPECT_GT(high, 0) << "no stride was put back from the upper edge";
    EXPECT_GT(low, 0) << "no stride was put back from the lower edge";

    // A vertical band holds x the same way and leaves y free.
    const StormPath::Band down{false, 363.f, 468.f};
    // The same margins measured on x: 363 + 10 = 373 and 468 - 10 = 458.
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        eng::Random::seed(seed);
        const StormPath::Walk w{{405, 195}, {405, 915}, 2.f, 80.f, 100.f};
        const int n = StormPath::walk(w, &down, path, StormBand::LINE_CAPACITY);
        for (int i = 1; i + 1 < n; ++i) {
            ASSERT_GE(path[i].x, 373.f);
            ASSERT_LE(path[i].x, 458.f);
        }
    }
}

// ---- drawing -------------------------------------------------------------------

TEST_F(StormTest, EachSegmentIsDrawnAsAStripFrameStretchedAlongIt) {
    // Compares the drawn corners with the paths the effects report. Each pair of neighbouring
    // points must give one quad, in path order, and nothing else may be drawn.
    StormEfx* bolt = StormEfx::create(STRIP, 1, 8);
    StormEfxVertical* band = StormEfxVertical::createLineShow(405);
    ASSERT_TRUE(bolt && band);
    bolt->initStorm({90, 300}, {630, 900}, 2.f, 80.f, 4, 80.f);
    // Off the origin, as the play layer may be: the segments move with it.
    eng::Node* layer = eng::Node::create();
    layer->setPosition(30, -20);
    scene()->addChild(layer);
    // The order matters: the bolt is added first and so drawn first, and the paths are collected
    // below in that same order, the bolt's and then the band's three lines.
    layer->addChild(bolt);
    layer->addChild(band);
    for (int frame = 0; frame < 3; ++frame) {
        step(1);
        // Read after the step and before drawing, so these are the points from which this frame's
        // segments were laid out.
        std::vector<std::vector<eng::Vec2>> paths;
        paths.emplace_back();
        for (int i = 0; i < bolt->pathCount(); ++i) paths.back().push_back(bolt->pathPoint(i));
        for (int k = 0; k < StormBand::LINES; ++k) {
            paths.emplace_back();
            for (int i = 0; i < band->lineCount(k); ++i) paths.back().push_back(band->linePoint(k, i));
        }
        test::RecordingRenderer rec;
        test::drawScene(rec);
        // Runs on through all four paths without being reset, as the batches form one list. A path
        // of n points accounts for n - 1 of them.
        size_t quad = 0;
        for (const auto& path : paths) {
            for (size_t i = 0; i + 1 < path.size(); ++i, ++quad) {
                SCOPED_TRACE("frame " + std::to_string(frame) + " quad " + std::to_string(quad));
                ASSERT_LT(quad, rec.batches.size());
                const auto& v = rec.batches[quad].vertices;  // top left, bottom left, bottom right, top right
                ASSERT_EQ(v.size(), 4u);
                EXPECT_EQ(rec.batches[quad].texture, bolt->framePool()->texture());
                const eng::Vec2 tl(v[0].x, v[0].y), bl(v[1].x, v[1].y), br(v[2].x, v[2].y),
                    tr(v[3].x, v[3].y);
                // Must equal the layer's position: the paths are in the layer's coordinates and
                // the recorded vertices in the scene's.
                const eng::Vec2 offset(30, -20);
                const eng::Vec2 a = path[i] + offset, b = path[i + 1] + offset;
                // The stretch is this length over the frame height of 100, applied to both
                // directions. An 80 pixel stride gives 0.8 and so a quad 32 * 0.8 = 25.6 wide.
                const float length = a.distance(b);
                // The frame's foot on the segment's start, its head on its end.
                EXPECT_NEAR(((bl + br) * 0.5f).distance(a), 0.f, 1e-2f);
                EXPECT_NEAR(((tl + tr) * 0.5f).distance(b), 0.f, 1e-2f);
                // As wide as the frame (32 of its 100 height) at the same stretch.
                EXPECT_NEAR(tl.distance(tr), 32.f * length / 100.f, 1e-2f);
                // Any frame of the strip but its last.
                EXPECT_LT(v[0].u, 7.f / 8.f - 1e-4f);
                // One frame spans 32 of 256 pixels, an eighth of the texture. Taking right minus
                // left also shows that the frame is not mirrored.
                EXPECT_NEAR(v[3].u - v[0].u, 1.f / 8.f, 1e-5f);
            }
        }
        EXPECT_EQ(quad, rec.batches.size()) << "drew more than its segments";
    }
}

// ---- the update and the lifetime ---------------------------------------------------

TEST_F(StormTest, ABoltDrawsNothingUntilTheFrameAfterItsInitThenRebuildsEveryFewFrames) {
    // The 4 passed to initStorm() below is the number of frames a path is kept: the first update
    // builds one, the next three show it again, and the fifth builds another.
    StormEfx* bolt = StormEfx::create(STRIP, 1, 8);
    ASSERT_NE(bolt, nullptr);
    bolt->initStorm({45, 240}, {675, 870}, 1.f, 80.f, 4, 80.f);
    scene()->addChild(bolt);
    EXPECT_EQ(bolt->pathCount(), 0);
    EXPECT_TRUE(bolt->segments().empty());

    step(1);
    ASSERT_GE(bolt->pathCount(), 2);
    EXPECT_EQ(bolt->segments().size(), static_cast<size_t>(bolt->pathCount() - 1));
    // The same path for four frames, then a new one.
    std::vector<eng::Vec2> first(static_cast<size_t>(bolt->pathCount()));
    for (int i = 0; i < bolt->pathCount(); ++i) first[static_cast<size_t>(i)] = bolt->pathPoint(i);
    // The counts are compared first, both because a different length already means a new path and
    // because the loop would otherwise read past the end of the saved points.
    auto samePath = [&] {
        if (bolt->pathCount() != static_cast<int>(first.size())) return false;
        for (int i = 0; i < bolt->pathCount(); ++i)
            if (bolt->pathPoint(i) != first[static_cast<size_t>(i)]) return false;
        return true;
    };
    step(3);
    EXPECT_TRUE(samePath());
    // The fifth frame. The new path is told from the old by its random turns; its start and end
    // are the same.
    step(1);
    EXPECT_FALSE(samePath());
}

TEST_F(StormTest, AnEffectIsDrawnInTheFrameItsLifetimeCrossesZeroAndRemovedByTheNext) {
    // Loading the picture leaves a texture in the cache for good. Done after the count, that would
    // look like an object left behind by the effects.
    ASSERT_NE(MySprite::getTexttureCacle(STRIP), nullptr);  // cached before counting
    const int64_t before = eng::Ref::liveCount();
    {
        StormEfx* bolt = StormEfx::create(STRIP, 1, 8);
        StormEfxVertical* band = StormEfxVertical::create(STRIP, 1, 8);
        ASSERT_TRUE(bolt && band);
        bolt->initStorm({45, 240}, {675, 240}, 1.f, 80.f, 4, 80.f);
        band->initStorm({360, 195}, {360, 915}, 85, 0.3f, 80.f, 4, 100.f);
        for (StormNode* n : std::vector<StormNode*>{bolt, band}) {
            n->setLifeTime(0.03f);
            scene()->addChild(n, 20);
        }
        step(1);  // 0.03 -> 0.01
        step(1);  // 0.01 -> -0.01: still drawn in this frame
        EXPECT_EQ(bolt->getParent(), scene());
        EXPECT_EQ(band->getParent(), scene());
        EXPECT_FALSE(bolt->segments().empty());
        EXPECT_FALSE(band->segments().empty());
        // The update looks for a lifetime below zero before it takes time off, so the value that
        // went negative in the last frame removes the effect in this one. Nothing else holds the
        // two effects, so their pointers must not be used from here on.
        step(1);
        EXPECT_EQ(scene()->getChildrenCount(), 0u);
    }
    // A lifetime set below zero: gone at the first update, never laid out.
    StormEfx* late = StormEfx::create(STRIP, 1, 8);
    ASSERT_NE(late, nullptr);
    late->initStorm({0, 0}, {300, 0}, 1.f, 80.f, 4, 80.f);
    // With the lifetime already negative, the first update removes the bolt before building a
    // path.
    late->setLifeTime(-0.1f);
    scene()->addChild(late);
    step(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_EQ(eng::Ref::liveCount(), before) << "a removed effect left objects behind";

    // Effects still running when their layer goes (a screen change) go with it.
    eng::Node* layer = eng::Node::create();
    scene()->addChild(layer);
    layer->addChild(StormEfx::createStrike({45, 195}, {675, 825}, 3));
    layer->addChild(StormEfxHozirontal::createLineShow(600));
    layer->addChild(StormEfxVertical::createLineShow(360));
    // Ten frames are well short of the lifetimes of all three, so they are still running when the
    // layer is taken away.
    step(10);
    layer->removeFromParent();
    step(1);
    EXPECT_EQ(eng::Ref::liveCount(), before) << "effects removed with their layer left objects behind";
}

TEST_F(StormTest, TheLineShowAndTheStrikeUseTheirOwnNumbers) {
    StormEfxHozirontal* across = StormEfxHozirontal::createLineShow(420.f);
    StormEfxVertical* down = StormEfxVertical::createLineShow(225.f);
    ASSERT_TRUE(across && down);
    EXPECT_FLOAT_EQ(across->lifeTime(), 0.75f);
    EXPECT_FLOAT_EQ(across->jitter(), 0.3f);
    EXPECT_EQ(across->lineStart(1), eng::Vec2(0, 420));
    EXPECT_EQ(across->lineEnd(1), eng::Vec2(720, 420));
    EXPECT_FLOAT_EQ(down->lifeTime(), 0.75f);
    EXPECT_EQ(down->lineStart(1), eng::Vec2(225, 195));
    EXPECT_EQ(down->lineEnd(1), eng::Vec2(225, 915));
    EXPECT_FLOAT_EQ(down->frameHeight(), 100.f);

    StormEfx* strike = StormEfx::createStrike({135, 285}, {585, 735}, 3);
    ASSERT_NE(strike, nullptr);
    // The strike moves both ends up by 45 from the points it is given: 285 becomes 330 and 735
    // becomes 780, with x unchanged.
    EXPECT_EQ(strike->start(), eng::Vec2(135, 330));
    EXPECT_EQ(strike->end(), eng::Vec2(585, 780));

    struct Case {
        int targetsLeft;
        float life;
    };
    // Half a second plus 0.04 for each target left: 10 targets give 0.5 + 0.4 = 0.9 and 250 give
    // 10.5. Above 250 the extra time is dropped altogether and not held at its largest, so 251 is
    // back at 0.5.
    const Case cases[] = {{0, 0.5f}, {1, 0.54f}, {10, 0.9f}, {250, 10.5f}, {251, 0.5f}, {1000, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(StormEfx::strikeLifeTime(c.targetsLeft), c.life, 1e-4f) << c.targetsLeft;
}

}  // namespace
