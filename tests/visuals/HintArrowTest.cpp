// The hint arrow is drawn pointing down: the hint shows it unturned above
// the gem and turned a quarter, a half and three quarters clockwise to its
// right, below and to its left, so that all four point at the gem.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Canvas.h"
#include "DrawGems.h"

namespace {

// Opaque pixels in row y.
int rowWidth(const Picture& p, int y) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) n += p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] > 128;
    return n;
}

TEST(HintArrowTest, ThePictureHasItsTipAtTheBottomAndItsTailAtTheTop) {
    Canvas c(44, 40);
    drawArrow(c);
    const Picture p = c.toPicture("play/arrow.png");
    int top = 0, bottom = p.height - 1;
    while (top < p.height && rowWidth(p, top) == 0) ++top;
    while (bottom >= 0 && rowWidth(p, bottom) == 0) --bottom;
    ASSERT_LT(top, bottom) << "nothing drawn";
    // The head tapers to its tip at the bottom; the shaft at the top keeps
    // its width.
    EXPECT_LE(rowWidth(p, bottom - 3) + 10, rowWidth(p, bottom - 10));
    EXPECT_LE(std::abs(rowWidth(p, top + 8) - rowWidth(p, top + 2)), 4);
}

}  // namespace
