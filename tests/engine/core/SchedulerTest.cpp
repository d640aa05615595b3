// Per-frame and interval callbacks: accumulated time, order, changes made
// from inside a callback, and pausing with the node's life cycle.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/ProbeNode.h"

using namespace eng;

namespace {

// Tests callbacks on the driven clock, where a default step is 0.02 s, by counting calls or
// recording the time each call receives. Most tests schedule through a node, which ties the
// callback to the node's place in the scene; others call the scheduler directly. The fixture puts
// one node into the running scene before each test, so its callbacks are live from the first step.
// Callbacks capture test locals by reference, so they must be unscheduled, or never stepped again,
// once those locals are gone.
class SchedulerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Must come first, since the node below is added to the running scene.
        HeadlessTest::SetUp();
        node = test::ProbeNode::create("ticker");
        Engine::instance().runningScene()->addChild(node);
    }
    Scheduler& scheduler() { return Engine::instance().scheduler(); }
    test::ProbeNode* node = nullptr;  // not owned: the scene holds it
};

TEST_F(SchedulerTest, IntervalCallbackGetsTheTimeAccumulatedSinceItsLastCall) {
    struct Case {
        float dt, interval;
        int frames;
        std::vector<float> received;
    };
    // In the first row 0.015 is short of 0.02, the second frame brings 0.03 and fires, and
    // counting restarts from zero, so four frames give two calls of 0.03. The excess of 0.01 is
    // not carried over, or the third frame would fire too.
    const Case cases[] = {
        {0.015f, 0.02f, 4, {0.03f, 0.03f}},
        {0.02f, 0.02f, 3, {0.02f, 0.02f, 0.02f}},  // the fixed tick fires every frame
        {0.02f, 0.05f, 6, {0.06f, 0.06f}},
        {0.02f, 0.1f, 10, {0.1f, 0.1f}},  // five float steps sum a hair under 0.1
        {0.02f, 0.f, 2, {0.02f, 0.02f}},
        {0.1f, 0.02f, 2, {0.1f, 0.1f}},  // a long frame fires once with all of it
        {1.f / 60.f, 0.02f, 6, {2.f / 60.f, 2.f / 60.f, 2.f / 60.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " interval " << c.interval);
        std::vector<float> got;
        node->schedule([&](float acc) { got.push_back(acc); }, c.interval, "tick");
        step(c.frames, c.dt);
        // Ends the case before `got` goes out of scope, and lets the next case start its count
        // from zero.
        node->unschedule("tick");
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.received.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.received[i], 1e-5);
    }
}

TEST_F(SchedulerTest, PerFrameCallbacksRunBeforeIntervalOnesEachInOrderOfScheduling) {
    std::vector<std::string> order;
    Ref* a = node;
    // This node never joins the scene, yet its callbacks run: scheduling directly on the scheduler
    // does not pause them. The RefPtr keeps the node after the pool lets go.
    RefPtr<Node> other(Node::create());
    // The two kinds are scheduled alternately, so the result shows the grouping and not just the
    // order of these calls.
    scheduler().schedule(a, "i1", 0.f, [&](float) { order.push_back("i1"); });
    scheduler().scheduleUpdate(a, [&](float) { order.push_back("u1"); });
    scheduler().schedule(other.get(), "i2", 0.f, [&](float) { order.push_back("i2"); });
    scheduler().scheduleUpdate(other.get(), [&](float) { order.push_back("u2"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"u1", "u2", "i1", "i2"}));
}

TEST_F(SchedulerTest, ChangesFromInsideACallbackTakeEffectNextFrame) {
    int late = 0, added = 0;
    bool once = false;
    // The first callback removes the second before it runs, and adds a third.
    node->schedule(
        [&](float) {
            // With interval 0 this callback runs again in the second frame; the guard keeps it
            // from scheduling "added" anew.
            if (once) return;
            once = true;
            node->unschedule("late");
            node->schedule([&](float) { ++added; }, 0.f, "added");
        },
        0.f, "first");
    node->schedule([&](float) { ++late; }, 0.f, "late");
    step();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(added, 0);
    step();
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(scheduler().isScheduled(node, "late"));
}

TEST_F(SchedulerTest, RescheduleReplacesTheFunctionAndRestartsTheCount) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0.1f, "k");
    step(3);
    // Three frames have built up 0.06 s. If that were kept, the second of the next four frames
    // would reach 0.1 and fire; starting over, they reach only 0.08 and the fifth fires.
    node->schedule([&](float) { ++second; }, 0.1f, "k");
    step(4);
    EXPECT_EQ(first + second, 0);
    step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The same target and key share one entry, so rescheduling does not add a second.
    EXPECT_EQ(scheduler().entryCount(), 1u);
}

TEST_F(SchedulerTest, NodeOutsideTheSceneIsPausedAndTimeDoesNotPile) {
    std::vector<float> got;
    RefPtr<test::ProbeNode> loose(test::ProbeNode::create("loose"));
    loose->schedule([&](float acc) { got.push_back(acc); }, 0.04f, "tick");
    step(10);
    EXPECT_TRUE(got.empty());
    Engine::instance().runningScene()->addChild(loose.get());
    step(2);
    ASSERT_EQ(got.size(), 1u);
    // Two frames in the scene give 0.04; the ten spent outside would have made it 0.24.
    EXPECT_NEAR(got[0], 0.04f, 1e-5);
    loose->removeFromParentAndCleanup(false);  // exits, keeps its callbacks
    step(10);
    EXPECT_EQ(got.size(), 1u);
    Engine::instance().runningScene()->addChild(loose.get());
    step(2);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[1], 0.04f, 1e-5);
}

TEST_F(SchedulerTest, CleanupAndDestructionUnschedule) {
    int ticks = 0;
    node->scheduleUpdate();
    node->schedule([&](float) { ++ticks; }, 0.f, "tick");
    EXPECT_EQ(scheduler().entryCount(), 2u);
    node->removeFromParent();
    // Leaving with clean-up drops both the per-frame entry and the interval one at once, without
    // waiting for a frame.
    EXPECT_EQ(scheduler().entryCount(), 0u);
    step();
    EXPECT_EQ(ticks, 0);

    {
        RefPtr<Node> shortLived(Node::create());
        Engine::instance().runningScene()->addChild(shortLived.get());
        shortLived->schedule([&](float) { ++ticks; }, 0.f, "tick");
        // Passing false skips the clean-up, so the entry outlives the removal and only the node's
        // destructor can take it away.
        Engine::instance().runningScene()->removeChild(shortLived.get(), false);
        step();  // the pool lets go; our handle still holds it
        EXPECT_EQ(scheduler().entryCount(), 1u);
    }
    // The handle held the last reference, so the closing brace destroyed the node and its entry
    // with it.
    EXPECT_EQ(scheduler().entryCount(), 0u);
}

}  // namespace
