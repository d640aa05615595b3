// Touch claiming and delivery order, and key delivery.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/ProbeNode.h"

using namespace eng;

namespace {

// Sends touches and keys through the dispatcher and compares what the listeners logged with the
// expected sequence. listen() attaches a listener that writes its name and the event into the
// shared log, and tap() plays one whole touch through it. Most tests dispatch directly and see the
// result at once; queued events wait for step(). Nodes must be in the running scene to receive
// anything, and the test bodies build their own small trees there. The last test counts live
// objects instead, to show that listeners and nodes are really let go of.
class EventDispatcherTest : public test::HeadlessTest {
protected:
    EventDispatcher& events() { return Engine::instance().eventDispatcher(); }
    Scene* scene() { return Engine::instance().runningScene(); }

    // A listener on `node` that writes "<name> began/moved/ended/cancelled".
    TouchListener* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        TouchListener* l = TouchListener::create();
        // Swallowing counts only together with a claim: a listener that declines the touch lets it
        // through even with this set.
        l->setSwallowTouches(swallows);
        // The return value is the claim, and it decides whether moved, ended and cancelled follow.
        // The name is captured by value because the parameter is gone by the time the callback
        // runs.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        events().addTouchListener(l, node);
        return l;
    }
    // Dispatches at once, without the queue, so no step() is needed to see the result in the log.
    void tap() {
        events().dispatchTouchBegan(0, Vec2(10, 10));
        events().dispatchTouchMoved(0, Vec2(12, 10));
        events().dispatchTouchEnded(0, Vec2(12, 10));
    }
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, TopmostFirstAndOnlyClaimersFollowTheTouch) {
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // The bottom listener claims in each row, so its silence in the first row can only mean that
    // the top one swallowed the touch. In the third row the top asks to swallow but declines, so
    // it gets "began" alone and the bottom follows the touch to its end.
    const Case cases[] = {
        {"swallowed by the top", true, true, {"top began", "top moved", "top ended"}},
        {"claimed, not swallowed",
         true,
         false,
         {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {"top declines", false, true, {"top began", "bottom began", "bottom moved", "bottom ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        log.clear();
        Node* bottom = Node::create();
        Node* top = Node::create();
        // Added first but drawn later: z decides, not the order of adding.
        scene()->addChild(top, 5);
        scene()->addChild(bottom, 1);
        // Listeners are added bottom first, while the nodes were added top first; neither order
        // may influence the outcome beyond z.
        listen(bottom, "bottom", true, true);
        listen(top, "top", c.topClaims, c.topSwallows);
        tap();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventDispatcherTest, ChildDrawnAboveItsParentAndLaterListenerOnOneNodeComeFirst) {
    Node* parent = Node::create();
    Node* behind = Node::create();
    Node* front = Node::create();
    scene()->addChild(parent);
    // A negative z draws the child before its parent and a positive one after it, so the drawing
    // order is behind, parent, front. Touches go through it backwards.
    parent->addChild(behind, -1);
    parent->addChild(front, 1);
    // None of the four claims, so "began" travels through all of them and the log shows the full
    // order.
    listen(parent, "parent", false, false);
    listen(behind, "behind", false, false);
    listen(front, "front", false, false);
    listen(front, "front2", false, false);
    events().dispatchTouchBegan(0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"front2 began", "front began", "parent began", "behind began"}));
}

TEST_F(EventDispatcherTest, NodesOutsideTheSceneAndDisabledListenersGetNothing) {
    RefPtr<Node> loose(Node::create());
    Node* shown = Node::create();
    scene()->addChild(shown);
    listen(loose.get(), "loose", true, true);
    // It shares its node with the enabled listener below, which does not swallow, so if disabling
    // had no effect "disabled began" would appear in the log.
    listen(shown, "disabled", true, true)->setEnabled(false);
    listen(shown, "shown", true, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"shown began", "shown moved", "shown ended"}));
}

TEST_F(EventDispatcherTest, OneTouchAtATime) {
    Node* n = Node::create();
    scene()->addChild(n);
    listen(n, "n", true, true);
    // Touch 1 becomes the current one. Everything from touch 2 is dropped until it ends, not
    // queued for later.
    events().dispatchTouchBegan(1, Vec2());
    events().dispatchTouchBegan(2, Vec2());  // a second finger
    events().dispatchTouchMoved(2, Vec2());
    events().dispatchTouchEnded(1, Vec2());
    events().dispatchTouchEnded(1, Vec2());  // nothing is down any more
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n ended"}));

    // The same finger beginning again means its end was lost: the old touch
    // is cancelled rather than leaving input stuck.
    log.clear();
    // No end arrives for touch 3, so its second beginning first cancels the old touch and then
    // starts a new one.
    events().dispatchTouchBegan(3, Vec2());
    events().dispatchTouchBegan(3, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n cancelled", "n began"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchGetsNothingMore) {
    Node* top = Node::create();
    Node* bottom = Node::create();
    scene()->addChild(bottom);
    scene()->addChild(top);
    TouchListener* lower = listen(bottom, "bottom", true, false);
    TouchListener* upper = TouchListener::create();
    upper->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top began");
        // The lower listener leaves while the same "began" is still on its way to it, so the
        // dispatcher has to check before each delivery rather than trust the list it started with.
        events().removeListener(lower);
        return true;
    };
    upper->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("top ended");
        bottom->removeFromParent();  // removing nodes from a callback is fine too
    };
    events().addTouchListener(upper, top);
    tap();
    // Both callbacks run again and repeat their removals. No step() may come between the taps: the
    // pool would be emptied, and `bottom`, already out of the scene, would be destroyed while the
    // callback still uses it.
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top ended", "top began", "top ended"}));
    // Only the upper listener is left.
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, NodeCleanupAndDestructionRemoveTheirListeners) {
    Node* n = Node::create();
    scene()->addChild(n);
    listen(n, "n", true, true);
    {
        RefPtr<Node> gone(Node::create());
        // A listener does not keep its node alive, so the closing brace still destroys the node,
        // and the destructor removes the listener.
        listen(gone.get(), "gone", true, true);
        EXPECT_EQ(events().listenerCount(), 2u);
        step();  // the pool lets go of the node; only our handle holds it
    }
    EXPECT_EQ(events().listenerCount(), 1u);
    // Here it is the clean-up that removes the listener: the pool has already let go, but no
    // further frame is needed.
    n->removeFromParent();
    EXPECT_EQ(events().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, QueuedEventsAreDispatchedAtTheStartOfTheFrame) {
    Node* n = Node::create();
    scene()->addChild(n);
    listen(n, "n", true, true);
    int keys = 0;
    KeyListener* k = KeyListener::create();
    // Counts 1 for the expected key and 0 for another one.
    k->onKeyPressed = [&](int key, Event*) { keys += key == KEY_BACK ? 1 : 0; };
    events().addKeyListener(k, n);
    RefPtr<Node> loose(Node::create());
    KeyListener* ignored = KeyListener::create();
    // Adds 100 so that a key reaching a node outside the scene stands out: the total of 1 below
    // means one press here and none there.
    ignored->onKeyPressed = [&](int, Event*) { keys += 100; };
    events().addKeyListener(ignored, loose.get());

    events().post(EventDispatcher::Kind::Began, 0, Vec2(1, 1));
    events().post(EventDispatcher::Kind::Ended, 0, Vec2(1, 1));
    // For keys the second argument is the key code, where touches pass the touch number.
    events().post(EventDispatcher::Kind::KeyDown, KEY_BACK);
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n ended"}));
    EXPECT_EQ(keys, 1);
}

// However a listener leaves, the dispatcher lets go of it, even when its own
// callbacks hold the last reference to its node, whose destructor then comes
// back to the dispatcher.
TEST_F(EventDispatcherTest, ListenersAreLetGoOfHoweverTheyLeave) {
    struct LeaveCase {
        const char* name;
        // Given the node and its listener, makes the listener leave.
        std::function<void(Node*, TouchListener*)> leave;
    };
    // The rows differ in who removes the listener and when: from outside, from its own running
    // callback, through its node, or with a touch still open. Each one replaces only callbacks
    // other than onTouchBegan, which holds the node for the test.
    const LeaveCase cases[] = {
        {"removed", [this](Node*, TouchListener* l) { events().removeListener(l); }},
        {"removed by its own callback",
         [this](Node*, TouchListener* l) {
             // The listener is removed while the function stored in it is still running.
             l->onTouchEnded = [this, l](Touch*, Event*) { events().removeListener(l); };
             tap();
         }},
        {"its node removed with clean-up", [](Node* n, TouchListener*) { n->removeFromParent(); }},
        {"its node removed during the touch",
         [this](Node* n, TouchListener* l) {
             // A plain pointer is enough, as the copy of `keep` in onTouchBegan holds the node.
             // After this the "ended" part of the tap finds no listener.
             l->onTouchMoved = [n](Touch*, Event*) { n->removeFromParent(); };
             tap();
         }},
        {"all at once during the touch",
         [this](Node*, TouchListener* l) {
             l->onTouchEnded = [this](Touch*, Event*) { events().removeAllListeners(); };
             tap();
         }},
        {"reset with a touch under way",
         [this](Node*, TouchListener*) {
             // The touch is never ended, so reset() has to forget it along with the listeners.
             events().dispatchTouchBegan(0, Vec2(10, 10));
             events().reset();
         }},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the pool first, so objects left from the row before do not count in the
        // baseline.
        step();
        const int64_t before = Ref::liveCount();
        {
            Node* n = Node::create();
            scene()->addChild(n);
            TouchListener* l = TouchListener::create();
            RefPtr<Node> keep(n);
            // The callback holds the node, and the dispatcher holds the listener for that node.
            // The node's destructor therefore cannot be what frees the listener; the dispatcher
            // has to drop it before either can go.
            l->onTouchBegan = [keep](Touch*, Event*) { return true; };
            events().addTouchListener(l, n);
            KeyListener* k = KeyListener::create();
            // A second listener with the same hold, so key listeners must be let go of as well. In
            // the "removed" row it stays behind and is dropped by the clean-up below.
            k->onKeyPressed = [keep](int, Event*) {};
            events().addKeyListener(k, n);
            c.leave(n, l);
        }
        // What the case left in place goes now; a listener that was never let
        // go of keeps its node alive, and the count shows both.
        scene()->removeAllChildren();
        events().removeAllListeners();
        // The pool still has its references to objects created in this row; they go at the end of
        // the frame, and only then can the count be compared.
        step();
        EXPECT_EQ(events().listenerCount(), 0u);
        // One surviving listener would keep its node too, leaving the count at least 2 too high.
        EXPECT_EQ(Ref::liveCount(), before);
    }
}

}  // namespace
