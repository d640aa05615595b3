// The lightning as the software renderer draws it: each bolt's light stays
// along its path (a segment turned or stretched the wrong way would light
// up pixels across it), and both ends are reached. To look at the bolts over
// a board in play: build/bench/effects_bench --shot FILE.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Res.h"
#include "App/ResIds.h"
#include "Effects/StormEfx.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "tests/support/SoftwareCanvas.h"

namespace {

class StormDrawTest : public test::SoftwareCanvasTest {
protected:
    void SetUp() override {
        SoftwareCanvasTest::SetUp();
        Res::getInstance()->initRes(0);
    }
    // The bounds of a path, widened by `margin` on every side.
    template <class Point>
    static eng::Rect around(int count, Point point, float margin) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < count; ++i) {
            const eng::Vec2 p = point(i);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return eng::Rect(x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin);
    }
    // Some pixel within two pixels of the point is bright.
    bool litNear(const eng::Vec2& p) const {
        for (float dx = -4.f; dx <= 4.f; dx += 2.f)
            for (float dy = -4.f; dy <= 4.f; dy += 2.f)
                if (at(p.x + dx, p.y + dy).r > 160) return true;
        return false;
    }
    static bool inside(const eng::Rect& lit, const eng::Rect& box) {
        return lit.minX() >= box.minX() && lit.maxX() <= box.maxX() && lit.minY() >= box.minY() &&
               lit.maxY() <= box.maxY();
    }
};

// Half a frame's width (32 pixels) at the largest stretch of a segment of
// the walks below, plus a pixel of rounding.
constexpr float HALF_WIDTH = 16.f * 1.3f + 2.f;

TEST_F(StormDrawTest, EachBoltLightsOnlyAlongItsPathFromEndToEnd) {
    struct Case {
        const char* what;
        eng::Vec2 from, to;
    };
    const Case cases[] = {
        {"up and to the right", {90, 300}, {630, 900}},
        {"straight down", {360, 1000}, {360, 250}},
        {"to the left", {650, 600}, {70, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        StormEfx* bolt = StormEfx::create(ResId::IMG_THUNDER, 1, 8);
        ASSERT_NE(bolt, nullptr);
        bolt->initStorm(c.from, c.to, 1.f, 80.f, 4, 80.f);
        scene()->addChild(bolt);
        for (int frame = 0; frame < 6; ++frame) {
            drawFrame();
            const eng::Rect box = around(
                bolt->pathCount(), [&](int i) { return bolt->pathPoint(i); }, HALF_WIDTH);
            eng::Rect lit;
            ASSERT_TRUE(litBounds(lit)) << "the bolt drew nothing";
            EXPECT_TRUE(inside(lit, box))
                << "light at (" << lit.minX() << ", " << lit.minY() << ") " << lit.size.width << " x "
                << lit.size.height << " outside the path";
            // The bolt runs through the points of its path: each frame enters
            // at its top centre and leaves at its bottom centre. (A short
            // segment is drawn thin as well as short, too faint to check.)
            const int n = bolt->pathCount();
            auto longSegment = [&](int i) {
                return i >= 0 && i + 1 < n && bolt->pathPoint(i).distance(bolt->pathPoint(i + 1)) >= 60.f;
            };
            int checked = 0;
            for (int i = 0; i < n; ++i) {
                if (!longSegment(i - 1) && !longSegment(i)) continue;
                const eng::Vec2 p = bolt->pathPoint(i);
                EXPECT_TRUE(litNear(p)) << "dark at path point " << i << " (" << p.x << ", " << p.y << ")";
                ++checked;
            }
            EXPECT_GE(checked, n / 2);
        }
    }
}

TEST_F(StormDrawTest, TheLineShowsBandsStayInsideTheirEdgesAndCrossTheBoard) {
    StormEfxHozirontal* across = StormEfxHozirontal::createLineShow(645.f);
    ASSERT_NE(across, nullptr);
    scene()->addChild(across, StormBand::Z_LINE_SHOW);
    drawFrame();
    eng::Rect lit;
    ASSERT_TRUE(litBounds(lit));
    // Edges 603 and 708; the strides are held 15 inside them.
    EXPECT_GE(lit.minY(), 603.f - HALF_WIDTH);
    EXPECT_LE(lit.maxY(), 708.f + HALF_WIDTH);
    EXPECT_LE(lit.minX(), 10.f);
    EXPECT_GE(lit.maxX(), 710.f);
    across->removeFromParent();

    StormEfxVertical* down = StormEfxVertical::createLineShow(225.f);
    ASSERT_NE(down, nullptr);
    scene()->addChild(down, StormBand::Z_LINE_SHOW);
    drawFrame();
    ASSERT_TRUE(litBounds(lit));
    EXPECT_GE(lit.minX(), 183.f - HALF_WIDTH);
    EXPECT_LE(lit.maxX(), 288.f + HALF_WIDTH);
    EXPECT_LE(lit.minY(), 205.f);
    EXPECT_GE(lit.maxY(), 905.f);
}

}  // namespace
