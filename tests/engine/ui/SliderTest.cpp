// The slider's value: clamped, drawn as a cut progress bar and a thumb, and
// reported on every change, whether set in code or dragged.
#include <gmock/gmock.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::Slider;
using eng::Vec2;
using testing::ElementsAre;
using testing::FloatNear;

namespace {

// A 200 x 20 track centred at (360, 600): x 260..460, y 590..610, with a 30 x 30 thumb.
class SliderTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        progress = test::sizedSprite(200, 20);
        progress->setTextureRect(eng::Rect(0.f, 0.f, 200.f, 20.f));
        slider = Slider::create(test::sizedSprite(200, 20), progress, test::sizedSprite(30, 30));
        slider->setPosition(360.f, 600.f);
        slider->setValueChanged([this](Slider* s) { values.push_back(s->getValue()); });
        test::scene()->addChild(slider);
    }
    eng::EventDispatcher& events() { return eng::Engine::instance().eventDispatcher(); }
    // What is drawn of the progress: its region's width, nothing when hidden.
    float progressWidth() const {
        return progress->isVisible() ? progress->getTextureRect().size.width : 0.f;
    }
    float thumbX() const {
        // The thumb is the slider's last child.
        return slider->getChildren().back()->getPositionX();
    }

    Slider* slider = nullptr;         // not owned: the scene holds it
    eng::Sprite* progress = nullptr;  // not owned: a child of the slider
    std::vector<float> values;
};

TEST_F(SliderTest, SetValueClampsLaysOutAndReportsChanges) {
    struct Case {
        float set, value;
        bool reported;
    } cases[] = {
        {0.5f, 0.5f, true}, {0.5f, 0.5f, false},  // the same value again: no event
        {2.f, 1.f, true},   {1.5f, 1.f, false},   // clamped to the top, which it already was
        {-3.f, 0.f, true},  {0.25f, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        values.clear();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value);
        EXPECT_EQ(values.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_FLOAT_EQ(values.back(), c.value) << "the callback sees the new value";
        }
        EXPECT_FLOAT_EQ(progressWidth(), 200.f * c.value);
        EXPECT_FLOAT_EQ(thumbX(), 200.f * c.value);
    }
}

TEST_F(SliderTest, DraggingFollowsTheFingerAndStaysInRange) {
    events().dispatchTouchBegan(0, Vec2(310.f, 600.f));
    events().dispatchTouchMoved(0, Vec2(410.f, 640.f));  // off the track sideways: still dragging
    events().dispatchTouchMoved(0, Vec2(900.f, 600.f));  // past the end
    events().dispatchTouchMoved(0, Vec2(950.f, 600.f));  // still past it: no new value
    events().dispatchTouchEnded(0, Vec2(100.f, 600.f));  // past the start
    EXPECT_THAT(values, ElementsAre(FloatNear(0.25f, 1e-5f), FloatNear(0.75f, 1e-5f), 1.f, 0.f));
    EXPECT_FLOAT_EQ(progressWidth(), 0.f);
}

TEST_F(SliderTest, TouchesOffTheSliderOrOnADisabledOneChangeNothing) {
    slider->setValue(0.5f);
    values.clear();
    events().dispatchTouchBegan(0, Vec2(300.f, 700.f));
    events().dispatchTouchMoved(0, Vec2(440.f, 600.f));
    events().dispatchTouchEnded(0, Vec2(440.f, 600.f));
    EXPECT_TRUE(values.empty());

    slider->setEnabled(false);
    events().dispatchTouchBegan(0, Vec2(300.f, 600.f));
    events().dispatchTouchEnded(0, Vec2(300.f, 600.f));
    EXPECT_TRUE(values.empty());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
}

TEST_F(SliderTest, TheThumbAboveTheTrackTakesTheTouch) {
    slider->setValue(0.5f);  // thumb at x 360, y 585..615, track only 590..610
    values.clear();
    events().dispatchTouchBegan(0, Vec2(360.f, 614.f));
    events().dispatchTouchMoved(0, Vec2(410.f, 614.f));
    events().dispatchTouchEnded(0, Vec2(410.f, 614.f));
    EXPECT_THAT(values, ElementsAre(FloatNear(0.75f, 1e-5f)));
}

TEST_F(SliderTest, RangeMapsTheTrack) {
    slider->setMaximumValue(10.f);
    slider->setMinimumValue(2.f);
    events().dispatchTouchBegan(0, Vec2(360.f, 600.f));
    events().dispatchTouchEnded(0, Vec2(360.f, 600.f));
    EXPECT_NEAR(slider->getValue(), 6.f, 1e-4f);
    EXPECT_NEAR(progressWidth(), 100.f, 1e-3f);
    // A minimum above the maximum pushes the maximum up instead of breaking the range.
    slider->setMinimumValue(20.f);
    EXPECT_GT(slider->getMaximumValue(), slider->getMinimumValue());
    EXPECT_FLOAT_EQ(slider->getValue(), 20.f);
}

}  // namespace
