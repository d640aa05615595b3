// The scene graph: child order, transforms, life cycle and drawing walk.
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Motion.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/ProbeNode.h"

using namespace eng;

namespace {

// Exercises the node tree: child order, moving between parents, transforms, enter and exit,
// drawing, dirty marking and removal. Probe nodes write their events to one shared journal, so the
// order of events is checked by comparing whole lists. Order and transforms are read back at once,
// while anything drawn, scheduled, animated or posted as a touch needs step() to run a frame
// first. Enter and exit come from joining or leaving the running scene, so tests that depend on
// them attach their nodes to it.
class NodeTest : public test::HeadlessTest {
protected:
    test::ProbeNode* probe(const std::string& name) { return test::ProbeNode::create(name, &journal); }
    Scene* scene() { return Engine::instance().runningScene(); }
    // Starts empty in each test, because gtest builds a new fixture object for every one.
    std::vector<std::string> journal;
};

std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* c : parent->getChildren()) names.push_back(c->getName());
    return names;
}

TEST_F(NodeTest, ChildrenStaySortedByZThenArrival) {
    Node* p = probe("p");
    p->addChild(probe("a"), 1);
    p->addChild(probe("b"), -1);
    p->addChild(probe("c"), 1);
    p->addChild(probe("d"), 0);
    p->addChild(probe("e"), -1);
    // Lower z comes first and equal z keeps arrival order: b and e at -1, d at 0, a and c at 1.
    EXPECT_EQ(namesOf(p), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
    p->getChildren()[0]->setLocalZOrder(1);  // b moves up and keeps its place by arrival, between a and c
    EXPECT_EQ(namesOf(p), (std::vector<std::string>{"e", "d", "a", "b", "c"}));
    p->addChild(probe("t"), 0, 42);
    EXPECT_EQ(p->getChildByTag(42)->getName(), "t");
    p->removeChildByTag(42);
    // A tag that no child carries gives null.
    EXPECT_EQ(p->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, AddingANodeWithAParentMovesItWithoutCleanup) {
    Node* from = probe("from");
    Node* to = probe("to");
    scene()->addChild(from);
    scene()->addChild(to);
    Node* child = probe("child");
    from->addChild(child);
    child->setPosition(0, 0);
    // The action is the witness: if the move to another parent cleaned the child up, the action
    // would be dropped and x would stay at 0. The five steps below must cover its 0.1 seconds.
    child->runAction(MoveTo::create(0.1f, Vec2(10, 0)));
    to->addChild(child);
    EXPECT_EQ(from->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), to);
    EXPECT_TRUE(child->isRunning());
    step(5);
    EXPECT_FLOAT_EQ(child->getPositionX(), 10.f);
}

TEST_F(NodeTest, TransformMapsLocalPointsToTheParent) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float sx, sy, rotation;
        Vec2 local, expected;
    };
    // The anchor point is subtracted first, then scale, rotation and position apply. In the scaled
    // row, (40, 20) less the anchor point (20, 10) is (20, 10), times (2, 3) is (40, 30), plus the
    // position is (140, 130). In the last row, (10, 0) from the anchor turns clockwise to (0,
    // -10), giving (50, 40).
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, {4, 4}, 1, 1, 0, {1, 2}, {11, 22}},
        {"anchor centre", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {20, 10}, {100, 100}},
        {"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {40, 20}, {140, 130}},
        {"rotated 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotated about the anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScaleX(c.sx);
        n->setScaleY(c.sy);
        n->setRotation(c.rotation);
        Vec2 got = n->nodeToParentTransform().apply(c.local);
        // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly
        // zero in floating point.
        EXPECT_NEAR(got.x, c.expected.x, 1e-4);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4);
    }
}

TEST_F(NodeTest, SpaceConversionAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    scene()->addChild(parent);
    Node* child = Node::create();
    child->setContentSize(Size(30, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);
    parent->addChild(child);

    Vec2 world = child->convertToWorldSpace(Vec2(15, 5));  // the child's centre
    // The child's centre lies at its position, (10, 10) in the parent; doubled and moved by (100,
    // 200) that is (120, 220).
    EXPECT_NEAR(world.x, 120.f, 1e-3);
    EXPECT_NEAR(world.y, 220.f, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 15.f, 1e-3);
    EXPECT_NEAR(back.y, 5.f, 1e-3);

    // Turned a quarter, the 30 x 10 box stands 10 wide and 30 tall around its position.
    Rect box = child->getBoundingBox();
    // The box is in the parent's space, so the parent's scale of 2 plays no part: (10, 10) less
    // half of 10 and half of 30 is (5, -5).
    EXPECT_NEAR(box.minX(), 5.f, 1e-3);
    EXPECT_NEAR(box.minY(), -5.f, 1e-3);
    EXPECT_NEAR(box.size.width, 10.f, 1e-3);
    EXPECT_NEAR(box.size.height, 30.f, 1e-3);
}

TEST_F(NodeTest, EnterParentsFirstExitChildrenFirst) {
    Node* a = probe("a");
    Node* b = probe("b");
    a->addChild(b);
    b->addChild(probe("c"));
    // The tree is built before it joins, so this one call must bring in all three nodes, and the
    // journal holds nothing from the building.
    scene()->addChild(a);
    a->removeFromParent();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter a", "enter b", "enter c", "exit c", "exit b", "exit a"}));
    // b is still a child of a, but stops running along with it.
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, EnterAndExitObserversSeeTheSceneChangeAndMayClearThemselves) {
    Node* a = probe("a");
    Node* b = probe("b");
    a->addChild(b);
    // The journal text depends on isRunning(), so an observer called before the node is running
    // would fail the comparison below.
    b->setOnEnterCallback([&] { journal.push_back(b->isRunning() ? "b joined" : "b joined early"); });
    // The exit observer clears both observers from inside itself, dropping the
    // closure that is running; the copy it runs from keeps it alive.
    auto token = std::make_shared<int>(7);
    b->setOnExitCallback([&, token] {
        journal.push_back("b left " + std::to_string(*token) + (b->isRunning() ? " running" : ""));
        b->setOnEnterCallback(nullptr);
        b->setOnExitCallback(nullptr);
    });
    // From here only the closure keeps the number alive, so "b left 7" shows that its captures
    // still existed when it ran.
    token.reset();
    scene()->addChild(a);  // the observer runs for an ancestor's arrival too
    // No cleanup, because the same tree goes back into the scene on the next line.
    a->removeFromParentAndCleanup(false);
    scene()->addChild(a);  // cleared: no observer this time
    a->removeFromParent();
    // "b left 7" has no " running" after it: the exit observer finds b already stopped, yet runs
    // before "exit b" is recorded.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "enter b", "b joined", "b left 7", "exit b",
                                                 "exit a", "enter a", "enter b", "exit b", "exit a"}));
}

TEST_F(NodeTest, VisitDrawsBelowSelfAboveAndCascadesOpacity) {
    auto* root = probe("root");
    root->setOpacity(128);
    auto* above = probe("above");
    above->setOpacity(128);
    auto* below = probe("below");
    auto* hidden = probe("hidden");
    hidden->setVisible(false);
    hidden->addChild(probe("under-hidden"));
    root->addChild(above, 1);
    root->addChild(below, -1);
    root->addChild(hidden, 2);
    scene()->addChild(root);
    // Drops the enter entries so that only the drawing of the next frame is compared.
    journal.clear();
    step();
    // A child with negative z is drawn before its parent and one with positive z after it. A
    // hidden node takes its whole subtree out of the walk.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw below", "draw root", "draw above"}));
    EXPECT_NEAR(root->lastDrawOpacity, 128.f / 255.f, 1e-6);
    // Opacity multiplies down the tree: 128/255 is about 0.502, and its square about 0.252. The
    // node below has full opacity of its own, so it shows just the root's.
    EXPECT_NEAR(above->lastDrawOpacity, (128.f / 255.f) * (128.f / 255.f), 1e-6);
    EXPECT_NEAR(below->lastDrawOpacity, 128.f / 255.f, 1e-6);
}

TEST_F(NodeTest, SettersMarkDirtyOnlyOnRealChange) {
    Node* n = Node::create();
    n->setPosition(5, 5);
    n->setOpacity(100);
    uint64_t before = Engine::revision();
    n->setPosition(5, 5);
    n->setOpacity(100);
    // Visible and scale 1 are what a new node starts with, so setting them must not count as a
    // change either.
    n->setVisible(true);
    n->setScale(1.f);
    EXPECT_EQ(Engine::revision(), before);
    n->setRotation(10);
    EXPECT_GT(Engine::revision(), before);
}

TEST_F(NodeTest, RemoveAllChildrenCleansThemUp) {
    Node* p = probe("p");
    scene()->addChild(p);
    bool destroyed = false;
    int ticks = 0;
    auto* c = test::ProbeNode::create("c", &journal, &destroyed);
    p->addChild(c);
    // An interval of 0 ticks on the next step, as the self-removal test relies on, so a count of 0
    // shows that the removal also cancelled the schedule.
    c->schedule([&](float) { ++ticks; }, 0.f, "t");
    p->removeAllChildren();
    EXPECT_EQ(p->getChildrenCount(), 0u);
    // This step gives a leftover schedule its chance to tick and lets go of the reference left
    // from creation, so the destroyed flag can be read after it.
    step();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(destroyed);
}

}  // namespace

namespace {

// Run under the sanitizer build, a use after free here is a failure.
TEST_F(NodeTest, NodeMayRemoveItselfFromItsOwnTickAndTouch) {
    bool tickGone = false, touchGone = false;
    int seenTag = 0;
    Node* ticking = test::ProbeNode::create("ticking", nullptr, &tickGone);
    Node* touched = test::ProbeNode::create("touched", nullptr, &touchGone);
    ticking->setTag(11);
    touched->setTag(12);
    scene()->addChild(ticking);
    scene()->addChild(touched);
    // Without this step, references left from creation would keep both nodes alive, and removing
    // them inside a callback would put nothing to the test.
    step();  // now only the scene holds them
    ticking->schedule(
        [&, ticking](float) {
            ticking->removeFromParent();
            // Read after the removal on purpose: the node must outlive its own callback even
            // though the scene has let go of it.
            seenTag += ticking->getTag();
        },
        0.f, "t");
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&, touched](Touch*, Event*) {
        touched->removeFromParent();
        seenTag += touched->getTag();
        return true;
    };
    Engine::instance().eventDispatcher().addTouchListener(l, touched);
    Engine::instance().eventDispatcher().post(EventDispatcher::Kind::Began, 0, Vec2());
    step();
    // 11 + 12 = 23 shows that the tick and the touch each ran once in that single step; both nodes
    // must also be gone by its end.
    EXPECT_EQ(seenTag, 23);
    EXPECT_TRUE(tickGone);
    EXPECT_TRUE(touchGone);
}

}  // namespace
