// The design's picture in windows of every shape: bars at the sides of a wide
// window, above and below a tall one; clicks mapped through the bars; the
// size a resized window snaps back to; a window fitted to its screen.
#include <gtest/gtest.h>

#include "engine/platform/WindowFit.h"

namespace {

using eng::PixelBox;
using eng::Size;
namespace windowfit = eng::windowfit;

// The ratio is 3:5, so the 432 x 720 window used in the cases below is the design at scale 0.6 and
// needs no bars.
const Size DESIGN(720.f, 1200.f);

TEST(WindowFit, ThePictureKeepsTheDesignsProportionsWithBarsWhereTheWindowIsWider) {
    struct Case {
        const char* what;
        int w, h;
        PixelBox box;
    };
    // The smaller scale decides and the space left over is halved. For 1920 x 1080 that is
    // min(2.67, 0.9) = 0.9, so a 648 x 1080 picture with (1920 - 648) / 2 = 636 to its left. At
    // width 433 the one spare pixel halves to 0.
    const Case cases[] = {
        {"the design's own proportions", 432, 720, {0, 0, 432, 720}},
        {"a wide screen: bars at the sides", 1920, 1080, {636, 0, 648, 1080}},
        {"a tall window: bars above and below", 720, 1600, {0, 200, 720, 1200}},
        {"a pixel too wide", 433, 720, {0, 0, 432, 720}},
        {"a tiny window", 3, 5, {0, 0, 3, 5}},
        {"no window", 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(windowfit::letterbox(c.w, c.h, DESIGN), c.box) << c.what;
}

TEST(WindowFit, ClicksLandOnThePictureAndABarIsNotThePicture) {
    struct Case {
        const char* what;
        float x, y;
        int w, h;
        bool inside;
        eng::Vec2 design;
    };
    // Window y runs down and design y runs up. In the wide screen (960, 540) becomes (960 - 636) /
    // 0.9 = 360 and (1080 - 540) / 0.9 = 600. The picture's bottom edge, y = 1080, still counts as
    // inside.
    const Case cases[] = {
        {"the middle of a plain window", 216.f, 360.f, 432, 720, true, {360.f, 600.f}},
        {"its top left corner is the design's top left", 0.f, 0.f, 432, 720, true, {0.f, 1200.f}},
        {"the middle of a wide screen", 960.f, 540.f, 1920, 1080, true, {360.f, 600.f}},
        {"the left edge of the picture there", 636.f, 1080.f, 1920, 1080, true, {0.f, 0.f}},
        {"in the left bar", 100.f, 540.f, 1920, 1080, false, {0.f, 600.f}},
        {"in the right bar", 1900.f, 0.f, 1920, 1080, false, {720.f, 1200.f}},
        {"below the picture of a tall window", 360.f, 1500.f, 720, 1600, false, {360.f, 0.f}},
    };
    // The point is checked for clicks in a bar too: it is held to the nearest edge of the picture,
    // so x = 100 gives 0 and x = 1900 gives 720.
    for (const Case& c : cases) {
        eng::Vec2 p;
        EXPECT_EQ(windowfit::toDesign(c.x, c.y, c.w, c.h, DESIGN, p), c.inside) << c.what;
        EXPECT_NEAR(p.x, c.design.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.design.y, 0.01f) << c.what;
    }
}

TEST(WindowFit, AResizedWindowSnapsToTheDesignsProportionsAlongTheSidePulled) {
    struct Case {
        const char* what;
        int fromW, fromH, w, h;
        int snappedW, snappedH;
    };
    // The side that changed more is kept and the other follows from 3:5. From 432 x 720 to 500 x
    // 1000 the width grew by 68 and the height by 280, so 1000 stays and the width becomes 600.
    // Shrinking counts by its size as well.
    const Case cases[] = {
        {"pulled wider", 432, 720, 600, 730, 600, 1000},
        {"pulled taller", 432, 720, 440, 900, 540, 900},
        {"a corner pulled both ways: the larger change wins", 432, 720, 500, 1000, 600, 1000},
        {"already in proportion", 432, 720, 540, 900, 540, 900},
        {"made narrower", 432, 720, 300, 700, 300, 500},
        {"made shorter", 432, 720, 420, 600, 360, 600},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        windowfit::snap(c.fromW, c.fromH, w, h, DESIGN);
        EXPECT_EQ(w, c.snappedW) << c.what;
        EXPECT_EQ(h, c.snappedH) << c.what;
    }
}

TEST(WindowFit, AWindowNeverOpensLargerThanItsScreen) {
    struct Case {
        const char* what;
        int w, h, maxW, maxH;
        int fitW, fitH;
    };
    // The window keeps its own proportions, not the design's: 4000 x 2000 is scaled by 0.25 to
    // 1000 x 500. A smaller window is not enlarged, and a screen of 0 x 0 sets no limit.
    const Case cases[] = {
        {"fits as it is", 432, 720, 1920, 1080, 432, 720},
        {"too tall for a laptop", 720, 1200, 1366, 740, 444, 740},
        {"too wide and too tall", 4000, 2000, 1000, 1000, 1000, 500},
        {"no screen known", 720, 1200, 0, 0, 720, 1200},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        windowfit::fitInside(w, h, c.maxW, c.maxH);
        EXPECT_EQ(w, c.fitW) << c.what;
        EXPECT_EQ(h, c.fitH) << c.what;
    }
}

}  // namespace
