// Scrolling stays inside the container's bounds, whether dragged, flicked or
// switched off.
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::ScrollDirection;
using eng::ScrollView;
using eng::Size;
using eng::Vec2;

namespace {

const Vec2 CENTRE(250.f, 200.f);  // of the 300 x 200 view at (100, 100)

class ScrollViewTest : public test::HeadlessTest {
protected:
    ScrollView* makeView(ScrollDirection d, const Size& container) {
        ScrollView* v = ScrollView::create(Size(300.f, 200.f));
        v->setPosition(100.f, 100.f);
        v->setDirection(d);
        v->setContainerSize(container);
        test::scene()->addChild(v);
        return v;
    }
    void drag(const Vec2& delta, int frames, bool flick) {
        // The step is passed in as a callback so that frames run during the drag, which gives the
        // finger a speed for a flick to use.
        test::drag(CENTRE, CENTRE + delta, frames, flick, [this] { step(); });
    }
};

// The offset runs from 0 down to view size minus container size: 300 - 900 = -600 across and 200 -
// 500 = -300 along y. A container smaller than the view has no room to scroll and stays at 0.
TEST_F(ScrollViewTest, DragScrollsWithinTheBounds) {
    const ScrollDirection H = ScrollDirection::Horizontal, V = ScrollDirection::Vertical;
    struct Case {
        const char* name;
        ScrollDirection dir;
        Size container;
        Vec2 delta, offset;
    } cases[] = {
        {"left a little", H, {900, 200}, {-150, 0}, {-150, 0}},
        {"left past the end", H, {900, 200}, {-1000, 0}, {-600, 0}},
        {"right past the start", H, {900, 200}, {300, 0}, {0, 0}},
        {"across the direction", H, {900, 200}, {0, -150}, {0, 0}},
        {"down past the end", V, {300, 500}, {0, -1000}, {0, -300}},
        {"up past the start", V, {300, 500}, {0, 100}, {0, 0}},
        {"container smaller than the view", H, {200, 200}, {-100, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* v = makeView(c.dir, c.container);
        drag(c.delta, 10, false);
        // Lets more frames pass after the finger lifts, so that any drift after a drag without a
        // flick would show in the offset.
        step(30);
        EXPECT_NEAR(v->getContentOffset().x, c.offset.x, 1e-3f);
        EXPECT_NEAR(v->getContentOffset().y, c.offset.y, 1e-3f);
        // Each case puts its view in the same place, so the old one has to go before it can take
        // the next case's touches.
        v->removeFromParent();
    }
}

TEST_F(ScrollViewTest, FlickGlidesOnButNeverPastTheEnd) {
    ScrollView* v = makeView(ScrollDirection::Horizontal, Size(900.f, 200.f));
    drag(Vec2(-150.f, 0.f), 5, true);
    float last = v->getContentOffset().x;
    for (int i = 0; i < 100; ++i) {
        step();
        const float x = v->getContentOffset().x;
        // The throw is to the left, so the offset may only fall or stay as it is from frame to
        // frame.
        ASSERT_LE(x, last) << "a glide only goes on the way it was thrown";
        ASSERT_GE(x, -600.f);
        last = x;
    }
    // The drag itself accounts for at most 150, so anything below -200 must come from the glide.
    EXPECT_LT(last, -200.f) << "the list travelled on after the finger lifted";
    EXPECT_FALSE(v->isGliding());

    // A hard flick stops at the end exactly.
    drag(Vec2(-250.f, 0.f), 2, true);
    step(100);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -600.f);

    // A finger put down stops a glide.
    drag(Vec2(250.f, 0.f), 5, true);
    step(2);
    // Makes sure the view is still moving, as otherwise the hold below would prove nothing.
    ASSERT_TRUE(v->isGliding());
    eng::Engine::instance().eventDispatcher().dispatchTouchBegan(0, CENTRE);
    // Read after the touch lands, so the 20 frames that follow are measured from the point where
    // the finger caught the view.
    const float held = v->getContentOffset().x;
    step(20);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, held);
    eng::Engine::instance().eventDispatcher().dispatchTouchEnded(0, CENTRE);
}

TEST_F(ScrollViewTest, SwitchedOffOrTouchedOutsideItDoesNotScroll) {
    ScrollView* v = makeView(ScrollDirection::Horizontal, Size(900.f, 200.f));
    v->setTouchEnabled(false);
    // A drag of 200 lies well within the 600 of travel, so an offset of 0 can only mean that the
    // touch was ignored.
    drag(Vec2(-200.f, 0.f), 10, false);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0.f);

    v->setTouchEnabled(true);
    // The view spans x 100..400. The finger starts at 500 and crosses it on the way to 100, so it
    // is where the touch begins that decides. Touch is switched on again first, so that it cannot
    // be the reason for standing still.
    test::drag(Vec2(500.f, 200.f), Vec2(100.f, 200.f), 10, false,
               [this] { step(); });  // begins right of the view
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0.f);
}

}  // namespace
