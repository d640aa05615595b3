// The frame: its phases in order (with and without drawing), object
// lifetimes across frames, work posted from other threads, and the driven
// clock.
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/ProbeNode.h"

using namespace eng;

namespace {

using EngineTest = test::HeadlessTest;

// Drives the engine one frame at a time and checks what happens in it, and in which order. Probe
// nodes and callbacks write into a journal or set flags, and the tests compare these after a step.
// Objects not retained die at the end of a frame, after its tasks have run, and a task posted by a
// task waits for the next frame. Journals and flags are locals of the test, so a probe that writes
// to them must leave the scene before they go out of scope.
TEST_F(EngineTest, OneFrameRunsInputTicksActionsDrawingThenTasks) {
    std::vector<std::string> journal;
    auto* probe = test::ProbeNode::create("probe", &journal);
    Engine::instance().runningScene()->addChild(probe);
    journal.clear();

    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("input");
        return true;
    };
    Engine::instance().eventDispatcher().addTouchListener(l, probe);
    Engine::instance().eventDispatcher().post(EventDispatcher::Kind::Began, 0, Vec2());
    probe->schedule([&](float) { journal.push_back("tick"); }, 0.02f, "tick");
    probe->runAction(Call::create([&] { journal.push_back("action"); }));
    Engine::instance().performInMainThread([&] { journal.push_back("task"); });
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "tick", "action", "draw probe", "task"}));
    EXPECT_EQ(Engine::instance().frameCount(), 1u);
    probe->removeFromParent();  // it writes into the journal until it leaves
}

TEST_F(EngineTest, AFrameWithoutDrawingRunsEveryOtherPhase) {
    std::vector<std::string> journal;
    auto* probe = test::ProbeNode::create("probe", &journal);
    Engine::instance().runningScene()->addChild(probe);
    journal.clear();
    // The interval equals the step, so the tick falls due in this one frame.
    probe->schedule([&](float) { journal.push_back("tick"); }, 0.02f, "tick");
    probe->runAction(Call::create([&] { journal.push_back("action"); }));
    Engine::instance().performInMainThread([&] { journal.push_back("task"); });
    // Only the drawing entry may go missing from the journal; the order of the others stays.
    Engine::instance().setSceneDrawn(false);
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"tick", "action", "task"}));
    // Drawing comes back with a reset, as every test starts.
    Engine::instance().reset();
    EXPECT_TRUE(Engine::instance().isSceneDrawn());
}

TEST_F(EngineTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    bool freed = false, kept = false;
    auto* loose = test::ProbeNode::create("loose", nullptr, &freed);
    auto* held = test::ProbeNode::create("held", nullptr, &kept);
    // A second reference. The end of the frame takes away the one from creation and leaves a count
    // of 1, so the release below destroys the node at once, without waiting for another frame.
    held->retain();
    step();  // anything created during the frame may still be used until it ends
    EXPECT_TRUE(freed);
    EXPECT_FALSE(kept);
    EXPECT_EQ(held->referenceCount(), 1);
    held->release();
    EXPECT_TRUE(kept);
    (void)loose;

    // Created inside a frame callback: still usable after the callback, gone after the frame.
    bool made = false, gone = false;
    // Tasks are the last entry in a frame's journal, so an object made in one shows that the
    // clearing comes after them.
    Engine::instance().performInMainThread([&] {
        test::ProbeNode::create("inner", nullptr, &gone);
        made = true;
    });
    step();
    EXPECT_TRUE(made);
    EXPECT_TRUE(gone);
}

TEST_F(EngineTest, TasksFromAnotherThreadRunOnTheFrameThreadNextFrame) {
    const std::thread::id frameThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    int later = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            Engine::instance().performInMainThread([&] {
                ranOn.push_back(std::this_thread::get_id());
                // Posted by a task: waits for the next frame.
                Engine::instance().performInMainThread([&] { ++later; });
            });
        }
    });
    // The worker has posted all three tasks before the frame starts. The list and the counter need
    // no lock, since only tasks on the frame thread write to them.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    step();
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, frameThread);
    // Had the new tasks run in the same frame, this would be 3, and a task that always posts
    // another would never let the frame end.
    EXPECT_EQ(later, 0);
    step();
    EXPECT_EQ(later, 3);
}

TEST_F(EngineTest, DrivenClockMovesByEachStep) {
    const int64_t start = Clock::nowMs();
    step(50);
    EXPECT_EQ(Clock::nowMs() - start, 1000);
    // Three steps of 16.67 ms make 50 ms. Rounding each step to whole milliseconds would give 48
    // or 51, so the fraction has to be carried along.
    step(3, 1.f / 60.f);
    EXPECT_EQ(Clock::nowMs() - start, 1050);
}

TEST_F(EngineTest, ResetLeavesNothingBehind) {
    bool freed = false;
    auto* probe = test::ProbeNode::create("probe", nullptr, &freed);
    Engine::instance().runningScene()->addChild(probe);
    probe->runAction(RepeatForever::create(Delay::create(0.1f)));
    probe->scheduleUpdate();
    Engine::instance().eventDispatcher().addTouchListener(TouchListener::create(), probe);
    // Ends the engine before the reset, so that isRunning() below proves the reset starts it
    // again.
    Engine::instance().end();
    step();
    // Posted after the last step so that it is still waiting when the reset comes. If it survived,
    // the frame at the end of the test would run it and fail.
    Engine::instance().performInMainThread([] { FAIL() << "a task survived the reset"; });

    Engine::instance().reset();
    EXPECT_TRUE(freed);
    EXPECT_EQ(Engine::instance().runningScene(), nullptr);
    EXPECT_EQ(Engine::instance().actionManager().totalRunningActions(), 0u);
    EXPECT_EQ(Engine::instance().scheduler().entryCount(), 0u);
    EXPECT_EQ(Engine::instance().eventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(Engine::instance().frameCount(), 0u);
    EXPECT_TRUE(Engine::instance().isRunning());
    // Runs with no scene set, which a frame has to cope with.
    Engine::instance().stepFrame(0.02f);  // and frames still run
}

}  // namespace
