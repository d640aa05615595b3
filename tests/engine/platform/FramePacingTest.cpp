// The frame loop's pure decisions: when a frame is due and how long it
// lasts, and when the sound device put off at the start opens. (When a
// still window wakes is held by the still loop's suite, beside the loop
// that waits.)
#include <gtest/gtest.h>

#include "engine/platform/FramePacing.h"

namespace {

using namespace eng::framepacing;

// Ticks of a millisecond, so that times read as milliseconds.
constexpr double MS = 1000.0;

TEST(FramePacingTest, AFrameIsSleptForToTheMillisecondAndNeverSpunFor) {
    struct Case {
        const char* name;
        double due, now, perSecond;
        uint32_t sleep;
    };
    const Case cases[] = {
        {"a frame 16.7 ms off: 16 whole milliseconds", 116.7, 100.0, MS, 16},
        {"less than a millisecond off: due already", 100.6, 100.0, MS, 0},
        {"due at this very moment", 100.0, 100.0, MS, 0},
        {"due in the past", 90.0, 100.0, MS, 0},
        {"a nanosecond counter, 5 ms off", 1.005e9, 1e9, 1e9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sleepBefore(c.due, c.now, c.perSecond), c.sleep);
    }
}

TEST(FramePacingTest, TheScheduleIsAbsoluteAndStartsAfreshAfterAWholeLateInterval) {
    struct Case {
        const char* name;
        double due, now;
        double next;
        bool restarted;
    };
    const Case cases[] = {
        {"taken early (a sleep rounded down): the slot after", 100.0, 99.5, 110.0, false},
        {"taken a little late: the slot after, not later", 100.0, 105.0, 110.0, false},
        {"taken exactly a slot late: still on the schedule", 100.0, 110.0, 110.0, false},
        {"taken more than a slot late: afresh from then", 100.0, 111.0, 121.0, true},
        {"after a long stall: afresh, the missed slots dropped", 100.0, 5000.0, 5010.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NextSlot slot = nextSlot(c.due, c.now, 10.0);
        EXPECT_DOUBLE_EQ(slot.due, c.next);
        EXPECT_EQ(slot.restarted, c.restarted);
    }
    // Slots a sleep reached a little late do not add up: the tenth slot is
    // where it was planned.
    double due = 0.0;
    for (int i = 0; i < 10; ++i) due = nextSlot(due, due + 0.9, 10.0).due;
    EXPECT_DOUBLE_EQ(due, 100.0);
}

TEST(FramePacingTest, AFrameStepsTheFixedStepOrTheTimeSinceTheLastAtMostATenth) {
    struct Case {
        const char* name;
        double now, last;
        float fixedStep;
        float dt;
    };
    const Case cases[] = {
        {"a fixed step, whatever the clock says", 5000.0, 0.0, 0.02f, 0.02f},
        {"the time since the last frame", 1016.0, 1000.0, 0.f, 0.016f},
        {"a stall counts as a tenth of a second", 6000.0, 1000.0, 0.f, 0.1f},
        {"the first frame of a schedule", 1000.0, 1000.0, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(frameStep(c.now, c.last, MS, c.fixedStep), c.dt);
    }
}

TEST(FramePacingTest, TheSoundDevicePutOffOpensOnceTheStartHasSettled) {
    struct Case {
        const char* name;
        bool deferred, afterFirstInput, window;
        int stillFrames;
        long long frame;
        bool opens;
    };
    const Case cases[] = {
        {"already open", false, false, true, 10, 100, false},
        {"headless: nothing drawn to wait for", true, false, false, 0, 1, true},
        {"the first screens still showing", true, false, true, 5, 20, false},
        {"a tenth of a second with nothing new drawn", true, false, true, 6, 20, true},
        {"a second in, whatever shows", true, false, true, 0, 60, true},
        {"a frame before that", true, false, true, 0, 59, false},
        {"a page waits for the player's first input", true, true, true, 30, 600, false},
        {"a page headless waits too", true, true, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opensDeferredSound(c.deferred, c.afterFirstInput, c.window, c.stillFrames, c.frame),
                  c.opens);
    }
}

}  // namespace
