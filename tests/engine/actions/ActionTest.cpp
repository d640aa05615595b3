// Timed actions under the fixed 0.02 s step: when they end, what they leave
// behind, and what happens when nodes go away under them.
#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Fades.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Progress.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/Headless.h"
#include "tests/support/ProbeNode.h"

using namespace eng;

namespace {

// Runs timed actions on one probe node in the running scene and checks them by counting steps. A
// test starts an action, steps the engine, then reads the node's state and the number of running
// actions. With 0.02 s per step a duration turns into a step count, so a test can name the very
// step on which something must happen. The node is shared by the rows of a table test, so such
// tests stop its actions and set its start values again before a row. Once a test removes the
// node, it must not touch it again, as the scene was its holder.
class ActionTest : public test::HeadlessTest {
protected:
    // The base set-up goes first because the probe is added to the running scene, and that pointer
    // is used unchecked. The probe has to be in the scene: actions of a node outside it do not
    // advance.
    void SetUp() override {
        HeadlessTest::SetUp();
        node = test::ProbeNode::create("probe");
        Engine::instance().runningScene()->addChild(node);
    }
    test::ProbeNode* node = nullptr;  // not owned: the scene holds it
};

// One row of the timing table. The start state must differ from the end value, or the check for an
// early end would fail. The action comes from a function so that it is made only when its row
// runs, after the steps of the rows before it.
struct TimingCase {
    const char* name;
    std::function<void(Node*)> prepare;  // start state
    std::function<Action*()> make;
    // Duration divided by 0.02 s: 0.3 s ends on step 15. A duration of zero still takes one step,
    // so its row says 1 and not 0.
    int endStep;                       // 1-based step on which the action ends
    // Compared without a tolerance, so the last step has to land on the target itself and not on
    // an interpolated value close to it.
    std::function<bool(Node*)> atEnd;  // the exact end value
    // Set for delays, whose end check is true from the start and so cannot show an early end.
    bool timeOnly = false;             // changes nothing on the node
};

TEST_F(ActionTest, EndsOnTheStepItsDurationIsReachedAtTheEndValue) {
    const TimingCase cases[] = {
        {"MoveTo 0.2", [](Node* n) { n->setPosition(0, 0); },
         [] { return MoveTo::create(0.2f, Vec2(100, 50)); }, 10,
         [](Node* n) { return n->getPosition() == Vec2(100, 50); }},
        {"MoveBy 0.3", [](Node* n) { n->setPosition(10, 10); },
         [] { return MoveBy::create(0.3f, Vec2(-7, 33)); }, 15,
         [](Node* n) { return n->getPosition() == Vec2(3, 43); }},
        {"ScaleTo 0.1", [](Node* n) { n->setScale(1.f); }, [] { return ScaleTo::create(0.1f, 2.5f); }, 5,
         [](Node* n) { return n->getScaleX() == 2.5f && n->getScaleY() == 2.5f; }},
        {"ScaleTo per axis 0.06", [](Node* n) { n->setScale(1.f); },
         [] { return ScaleTo::create(0.06f, 0.5f, 3.f); }, 3,
         [](Node* n) { return n->getScaleX() == 0.5f && n->getScaleY() == 3.f; }},
        {"FadeTo 0.5", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.5f, 77); }, 25,
         [](Node* n) { return n->getOpacity() == 77; }},
        {"FadeOut 0.04", [](Node* n) { n->setOpacity(255); }, [] { return FadeOut::create(0.04f); }, 2,
         [](Node* n) { return n->getOpacity() == 0; }},
        {"FadeIn 0.7", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.7f); }, 35,
         [](Node* n) { return n->getOpacity() == 255; }},
        {"ProgressTo 0.2", [](Node* n) { static_cast<test::ProbeNode*>(n)->percent = 100.f; },
         [] { return ProgressTo::create(0.2f, 25.f); }, 10,
         [](Node* n) { return static_cast<test::ProbeNode*>(n)->percent == 25.f; }},
        {"Delay 1.0", [](Node*) {}, [] { return Delay::create(1.f); }, 50, [](Node*) { return true; }, true},
        {"Delay 0", [](Node*) {}, [] { return Delay::create(0.f); }, 1, [](Node*) { return true; }, true},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what a failed row may have left running, so that the counts below speak of this
        // row's action alone.
        node->stopAllActions();
        c.prepare(node);
        node->runAction(c.make());
        // Stops one step short of the end. MoveTo 0.2 gets 9 steps, 0.18 s, and stands near (90,
        // 45), not yet at (100, 50).
        step(c.endStep - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended early";
        // With one step there has been no progress to judge yet, and a delay has no value to look
        // at.
        if (c.endStep > 1 && !c.timeOnly) {
            EXPECT_FALSE(c.atEnd(node)) << "end value reached early";
        }
        step(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running after its duration";
        EXPECT_TRUE(c.atEnd(node));
    }
}

TEST_F(ActionTest, FirstStepCountsAndProgressIsLinear) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.2f, Vec2(100, 0)));
    step();
    // One step is 0.02 of 0.2 s, a tenth of the way. An action that spent its first frame only on
    // starting would still be at 0 here.
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    step(4);
    // Five steps are 0.1 s, half the time and half the way.
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);
}

// Both actions change the same position, so each must add its own share. If they wrote start plus
// progress instead, the later one would wipe out the other's movement.
TEST_F(ActionTest, TwoMoveBysOnOneNodeAddUp) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.2f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.1f, Vec2(0, 40)));
    step(3);
    // After 0.06 s the first is at 0.06 / 0.2 of 100, which is 30, and the second at 0.06 / 0.1 of
    // 40, which is 24.
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 24.f, 1e-3);
    // Ten steps in all: the second action ended on step 5 and its 40 must stay while the first
    // goes on to 100.
    step(7);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40.f, 1e-3);
}

TEST_F(ActionTest, CallInSequenceRunsOnTheStepThePreviousActionEnds) {
    std::vector<int> calledAt;
    int current = 0;
    node->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(5, 5)),
                                     Call::create([&] { calledAt.push_back(current); }), Delay::create(0.2f),
                                     Call::create([&] { calledAt.push_back(current); })));
    // The callbacks read the loop variable by reference, so it holds the 1-based number of the
    // step being run. The move ends on step 5 and the delay ten steps later, on 15; the steps up
    // to 20 would show a call made twice.
    for (current = 1; current <= 20; ++current) step();
    EXPECT_EQ(calledAt, (std::vector<int>{5, 15}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveTo::create(0.03f, Vec2(30, 0)), MoveTo::create(0.03f, Vec2(60, 0))));
    step(2);  // 0.04 s: the first ended 0.01 s ago, the second has run that long
    // The second move goes from 30 to 60 in 0.03 s, and 0.01 s of that is a third: 30 + 10 = 40.
    // Were the leftover dropped, the node would still be at 30.
    EXPECT_NEAR(node->getPositionX(), 40.f, 1e-3);
    step();
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongFrameRunsEveryCallItCovers) {
    int calls = 0;
    node->runAction(Sequence::create(Delay::create(0.1f), Call::create([&] { ++calls; }), Delay::create(0.1f),
                                     Call::create([&] { ++calls; }), Delay::create(1.f),
                                     Call::create([&] { ++calls; })));
    // A single frame of 0.5 s passes the calls due at 0.1 s and 0.2 s. The third is due at 1.2 s
    // and must not run.
    step(1, 0.5f);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, CallWithNodeArgumentGetsTheTarget) {
    Node* seen = nullptr;
    node->runAction(Call::create([&](Node* n) { seen = n; }));
    step();
    EXPECT_EQ(seen, node);
}

TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    node->setPosition(0, 0);
    node->setOpacity(255);
    bool after = false;
    node->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.1f, Vec2(10, 0)), FadeTo::create(0.2f, 0)),
                         Call::create([&] { after = true; })));
    // At 0.1 s the move is over while the fade is half way, so the spawn as a whole is still
    // running.
    step(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_GT(node->getOpacity(), 0);
    // Step 9 is 0.18 s, short of the fade's 0.2 s, so the call after the spawn has to wait. It
    // runs on step 10, the one that ends the fade.
    step(4);
    EXPECT_FALSE(after);
    step();
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_TRUE(after);
}

TEST_F(ActionTest, RepeatForeverRestartsWithTheExcess) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(MoveBy::create(0.03f, Vec2(30, 0))));
    // Step 2 ends the first round 0.01 s late and gives that time to the second, so the node is at
    // 40. Without the carry it would be at 30 then, and at 50 after this step.
    step(3);  // 0.06 s: exactly two rounds
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3);

    int rounds = 0;
    node->stopAllActions();
    node->runAction(
        RepeatForever::create(Sequence::create(Delay::create(0.1f), Call::create([&] { ++rounds; }))));
    // 50 steps make 1.0 s, ten rounds of 0.1 s. Time lost at a restart would lower the count.
    step(50);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EaseOutStartsFastAndEndsExactly) {
    node->setPosition(0, 0);
    node->runAction(EaseOut::create(MoveTo::create(0.2f, Vec2(100, 0)), 2.f));
    step(5);
    // At half time the eased progress is 0.5 to the power 1/2, about 0.707, so x is near 70.7
    // where a linear move would be at 50.
    EXPECT_NEAR(node->getPositionX(), 100.f * std::sqrt(0.5f), 0.01);
    // Step 9 gives the root of 0.9, about 94.9: the curve nears the target but must not reach it
    // before the last step.
    step(4);
    EXPECT_LT(node->getPositionX(), 100.f);
    step();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StopAllOneOrByTag) {
    struct StopCase {
        const char* name;
        std::function<void(Node*, Action* first)> stop;
        // How many of the four actions started for a row are still running after its stop.
        size_t left;
    };
    const StopCase cases[] = {
        {"all", [](Node* n, Action*) { n->stopAllActions(); }, 0},
        {"one", [](Node* n, Action* first) { n->stopAction(first); }, 3},
        {"first by tag", [](Node* n, Action*) { n->stopActionByTag(7); }, 3},
        {"all by tag", [](Node* n, Action*) { n->stopAllActionsByTag(7); }, 2},
        {"unknown tag", [](Node* n, Action*) { n->stopAllActionsByTag(99); }, 4},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        // Two actions share tag 7, so stopping the first by tag leaves 3 and stopping all by tag
        // leaves 2. The untagged one must outlive both.
        const int tags[] = {7, 7, 8, Action::INVALID_TAG};
        Action* first = nullptr;
        for (int tag : tags) {
            Action* a = MoveBy::create(1.f, Vec2(10, 0));
            a->setTag(tag);
            node->runAction(a);
            if (!first) first = a;
        }
        step();
        // Read after a step that all four took part in, so the difference below counts only the
        // actions that survived the stop.
        float before = node->getPositionX();
        c.stop(node, first);
        EXPECT_EQ(node->getNumberOfRunningActions(), c.left);
        step();
        // Each MoveBy still running adds 0.2 per step; a stopped one adds nothing.
        EXPECT_NEAR(node->getPositionX() - before, 0.2f * static_cast<float>(c.left), 1e-3);
    }
    node->stopAllActions();
    Action* tagged = node->runAction(Delay::create(1.f));
    // The tag is set after the action has started, so the lookup must read the tag as it is now,
    // not as it was at the start.
    tagged->setTag(3);
    EXPECT_EQ(node->getActionByTag(3), tagged);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
}

TEST_F(ActionTest, RemovedWithCleanupMidSequenceNeverCallsBack) {
    bool called = false;
    node->runAction(Sequence::create(Delay::create(0.1f), Call::create([&] { called = true; })));
    step(2);
    // At 0.04 s the delay is still waiting. The 20 steps that follow go well past its end at 0.1
    // s, where the call would have come.
    node->removeFromParent();
    step(20);
    EXPECT_FALSE(called);
}

TEST_F(ActionTest, RemovedWithCleanupEarlierInTheSameFrameNeverRuns) {
    // Both sequences end on step 5; the first removes the second's node.
    Node* other = test::ProbeNode::create("other");
    Engine::instance().runningScene()->addChild(other);
    bool called = false;
    node->runAction(
        Sequence::create(Delay::create(0.1f), Call::create([other] { other->removeFromParent(); })));
    // Started second, so that the removal happens first within step 5. In the other order this
    // call would already have run when its node was removed.
    other->runAction(Sequence::create(Delay::create(0.1f), Call::create([&] { called = true; })));
    step(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(Engine::instance().actionManager().totalRunningActions(), 0u);
}

TEST_F(ActionTest, NodeRemovedFromItsOwnCallbackStopsAndIsFreed) {
    bool destroyed = false;
    bool nextCalled = false;
    auto* doomed = test::ProbeNode::create("doomed", nullptr, &destroyed);
    Engine::instance().runningScene()->addChild(doomed);
    // Both calls take no time and fall due on step 2. The removal in the first has to stop the
    // sequence before it moves on to the second within the same step.
    doomed->runAction(Sequence::create(Delay::create(0.04f),
                                       Call::create([](Node* n) { n->removeFromParent(); }),
                                       Call::create([&] { nextCalled = true; })));
    step(2);
    EXPECT_FALSE(nextCalled);
    EXPECT_EQ(Engine::instance().runningScene()->getChildrenCount(), 1u);  // only the fixture's probe
    // One more frame, so the test asks only that the node is freed by the end of the frame after
    // its removal.
    step();
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionTest, RemovingOtherActionsFromACallbackIsSafe) {
    node->setPosition(0, 0);
    Action* slide = MoveBy::create(1.f, Vec2(100, 0));
    // Started before the slide, so it runs first and changes the node's actions while they are
    // being stepped. The slide is stopped before its first step and x stays 0; the added move
    // needs one step to reach y = 5.
    node->runAction(Call::create([this, slide] {
        node->stopAction(slide);
        node->runAction(MoveBy::create(0.02f, Vec2(0, 5)));
    }));
    node->runAction(slide);
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5.f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    // Held by the test itself, since no parent keeps the node alive through the first ten steps.
    RefPtr<test::ProbeNode> loose(test::ProbeNode::create("loose"));
    loose->setPosition(0, 0);
    loose->runAction(MoveTo::create(0.1f, Vec2(50, 0)));
    // Twice the move's duration. None of it may count, so the full 0.1 s is still to run once the
    // node enters.
    step(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f);
    Engine::instance().runningScene()->addChild(loose.get());
    step(5);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50.f);
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameForItsDelayAndKeepsTheLast) {
    // The frames are told apart by address alone, so empty ones will do.
    struct Frame : SpriteFrame {};
    RefPtr<SpriteFrame> a(autoreleased(new Frame())), b(autoreleased(new Frame())),
        c(autoreleased(new Frame()));
    // Three frames shown twice make six, at 0.04 s each 0.24 s, or 12 steps.
    node->runAction(FrameAnimation::create(Animation::create({a.get(), b.get(), c.get()}, 0.04f, 2)));
    std::vector<SpriteFrame*> shown;
    for (int i = 0; i < 14; ++i) {
        step();
        // The last frame handed to the node. Step 1 is 0.02 s, still in the first frame; step 2
        // reaches 0.04 s and shows the second, so the first appears once and later ones twice.
        // Steps 13 and 14 come after the end and must still find the last frame.
        shown.push_back(node->frames.back());
    }
    // 0.04 s per frame = two steps each; the sixth frame ends the run at 0.24 s.
    const std::vector<SpriteFrame*> expected = {a.get(), b.get(), b.get(), c.get(), c.get(),
                                                a.get(), a.get(), b.get(), b.get(), c.get(),
                                                c.get(), c.get(), c.get(), c.get()};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// However an action's life ends, it lets go of what it holds (the steps of a
// sequence or spawn, the eased or repeated action, an animation and its
// frames) and of its node, and nothing is let go of twice.
TEST_F(ActionTest, NothingIsLeftBehindHoweverAnActionEnds) {
    struct Frame : SpriteFrame {};
    // 0.14 s: seven steps.
    auto nested = [] {
        return Sequence::create(
            Spawn::create(EaseOut::create(MoveBy::create(0.1f, Vec2(5, 0)), 2.f), FadeTo::create(0.06f, 10)),
            Call::create([] {}), Delay::create(0.04f));
    };
    // A new node for a case that removes it, so the fixture's probe lives on for the next case.
    auto child = [this] {
        Node* c = test::ProbeNode::create("child");
        node->addChild(c);
        return c;
    };
    struct LeakCase {
        const char* name;
        std::function<void()> run;
    };
    const LeakCase cases[] = {
        {"runs to its end",
         [&] {
             node->runAction(nested());
             step(10);
         }},
        {"stopped halfway",
         [&] {
             node->runAction(nested());
             // 0.06 s: the fade inside the spawn has just ended while the eased move goes on, so
             // finished and unfinished parts are dropped together.
             step(3);
             node->stopAllActions();
         }},
        {"its node removed with clean-up halfway",
         [&] {
             child()->runAction(nested());
             step(3);
             node->removeAllChildren();
         }},
        {"its node removed by its own callback",
         [&] {
             child()->runAction(Sequence::create(
                 Delay::create(0.02f), Call::create([](Node* n) { n->removeFromParent(); }), nested()));
             // The node goes on the first step, before the nested sequence behind the callback has
             // started; its unused steps must be freed too.
             step(4);
         }},
        {"repeated until stopped",
         [&] {
             node->runAction(RepeatForever::create(nested()));
             // Two full rounds of seven steps and two steps of a third, so the stop comes after
             // restarts and inside a round.
             step(16);
             node->stopAllActions();
         }},
        {"a copy runs, the original never does",
         [&] {
             // Held only until this case returns. The copy must own its inner actions, and the
             // original must free its own without ever having run.
             RefPtr<Action> original(RepeatForever::create(nested()));
             node->runAction(original->clone());
             step(9);
             node->stopAllActions();
         }},
        {"an animation stopped halfway",
         [&] {
             // The vector holds plain pointers, so past the end of this frame only the animation
             // keeps the frames alive.
             std::vector<SpriteFrame*> frames = {autoreleased(new Frame()), autoreleased(new Frame())};
             node->runAction(RepeatForever::create(FrameAnimation::create(Animation::create(frames, 0.04f))));
             step(3);
             node->stopAllActions();
         }},
    };
    for (const LeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends a frame first, so that objects waiting for the end of the frame are not counted in
        // the number taken next.
        step();
        const int64_t before = Ref::liveCount();
        c.run();
        step();
        EXPECT_EQ(Engine::instance().actionManager().totalRunningActions(), 0u);
        // A higher number means something was kept, a lower one that something was let go of once
        // too often.
        EXPECT_EQ(Ref::liveCount(), before);
    }
}

}  // namespace
