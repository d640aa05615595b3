// The lightning as the software renderer draws it: each bolt's light stays
// along its path (a segment turned or stretched the wrong way would light
// up pixels across it), and both ends are reached.
//
// With ZAFIREL_SHOT_DIR set, the line show and a colour strike are also
// drawn over a dealt board and written there as storm_board.png, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "Effects/StormEfx.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "engine/core/Random.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/media/SoftwareCanvas.h"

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
            // Both ends lit: within a few points of the start and the end.
            const eng::Rect ends[] = {{c.from.x - 8, c.from.y - 8, 16, 16}, {c.to.x - 8, c.to.y - 8, 16, 16}};
            for (const eng::Rect& e : ends) EXPECT_TRUE(lit.intersects(e)) << "an end is dark";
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

TEST_F(StormDrawTest, TheShowOverABoardCanBeWrittenToLookAt) {
    const char* dir = std::getenv("ZAFIREL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set ZAFIREL_SHOT_DIR to write the picture";
    eng::Sprite* bg = MySprite::create(ResId::IMG_PLAY_BG_FIRST);
    bg->setPosition(360, 600);
    bg->setScale(1.5f);
    scene()->addChild(bg, -10);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const int type = eng::Random::range(0, 6);
            eng::Sprite* gem = MySprite::create(ResId::IMG_GEM_STRIP, eng::Rect(90.f * type, 0, 90, 90));
            gem->setAnchorPoint(eng::Vec2(0.5f, 0.f));
            gem->setPosition(90.f * col + 45.f, 90.f * row + 195.f);
            scene()->addChild(gem);
        }
    // A line gem at (row 4, column 2) and a colour gem at (1, 6) striking five gems.
    scene()->addChild(StormEfxHozirontal::createLineShow(4 * 90 + 195 + 45), StormBand::Z_LINE_SHOW);
    scene()->addChild(StormEfxVertical::createLineShow(2 * 90 + 45), StormBand::Z_LINE_SHOW);
    const eng::Vec2 colourGem(6 * 90 + 45, 1 * 90 + 195);
    const eng::Vec2 targets[] = {{45, 195}, {135, 825}, {405, 555}, {675, 735}, {315, 285}};
    int left = 5;
    for (const eng::Vec2& t : targets)
        scene()->addChild(StormEfx::createStrike(colourGem, t, --left), StormEfx::Z_STRIKE);
    for (int i = 0; i < 3; ++i) drawFrame();
    const std::string path = std::string(dir) + "/storm_board.png";
    EXPECT_TRUE(sdl_->saveScreenshot(path)) << path;
}

}  // namespace
