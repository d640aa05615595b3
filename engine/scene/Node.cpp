/*
 * Implements the scene tree. A node holds a reference to its children and a plain pointer to its
 * parent, and children_ is kept sorted by z, then by arrival. addChild() and removeChild() pass
 * onEnter() and onExit() down the subtree when the node is running. Actions and scheduled
 * callbacks live in the engine's managers under the node's pointer: entering resumes them, leaving
 * pauses them and cleanup() removes them. Drawing descends through visit(), which multiplies
 * transforms and opacity on the way.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

namespace {
// Order of arrival across the whole tree; breaks ties between equal z.
uint64_t g_arrival = 0;

constexpr double PI = 3.14159265358979323846;

// The children as they are now, each retained, so that a callback that adds
// or removes children while we walk them cannot free a node under us.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

// Runs a copy: the observer may clear or replace the stored callback (and
// with it what its closure holds) while it runs.
void runObserver(const std::function<void()>& stored) {
    if (!stored) return;
    std::function<void()> fn = stored;
    fn();
}
}  // namespace

Node* Node::create() {
    Node* n = new Node();
    // When init() fails, the reference from new is given back here, as no autorelease will do it.
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    return autoreleased(n);
}

bool Node::init() { return true; }

Node::Node() = default;

Node::~Node() {
    std::vector<Node*> children;
    // Emptied first, so that nothing reached from a child's release finds half-destroyed entries
    // in children_.
    children.swap(children_);
    for (Node* c : children) {
        // Others may still hold the child, so its pointer to this dying parent must go before the
        // release.
        c->parent_ = nullptr;
        c->release();
    }
    Engine& engine = Engine::instance();
    // The callback stored by scheduleUpdate() captures this, so leaving it registered would call
    // into a freed node.
    engine.scheduler().unscheduleAll(this);
    engine.actionManager().resumeTarget(this);  // drops this address from the paused list
    engine.eventDispatcher().removeListenersForNode(this);
}

// ---- transform ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    // Like the setters below, an unchanged value returns early and does not mark the engine dirty.
    if (p == position_) return;
    position_ = p;
    Engine::markDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == anchor_) return;
    anchor_ = a;
    Engine::markDirty();
}

void Node::setContentSize(const Size& s) {
    if (s == size_) return;
    size_ = s;
    Engine::markDirty();
}

void Node::setScale(float s) {
    if (s == scaleX_ && s == scaleY_) return;
    scaleX_ = scaleY_ = s;
    Engine::markDirty();
}

void Node::setScaleX(float s) {
    if (s == scaleX_) return;
    scaleX_ = s;
    Engine::markDirty();
}

void Node::setScaleY(float s) {
    if (s == scaleY_) return;
    scaleY_ = s;
    Engine::markDirty();
}

void Node::setRotation(float degreesClockwise) {
    if (degreesClockwise == rotation_) return;
    rotation_ = degreesClockwise;
    Engine::markDirty();
}

// ---- look ----------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    Engine::markDirty();
}

void Node::setColor(const Color3B& c) {
    if (c == color_) return;
    color_ = c;
    Engine::markDirty();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Engine::markDirty();
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // The parent's list must be sorted again, because visit() and addChild() rely on its order.
    if (parent_) parent_->sortChildren();
    Engine::markDirty();
}

// ---- children -------------------------------------------------------------------

void Node::addChild(Node* child) {
    ENG_ASSERT(child, "addChild: null child");
    addChild(child, child->z_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    ENG_ASSERT(child, "addChild: null child");
    addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    ENG_ASSERT(child, "addChild: null child");
    ENG_ASSERT(child != this, "addChild: a node cannot be its own child");
    for (const Node* p = parent_; p; p = p->parent_)
        ENG_ASSERT(p != child, "addChild: the child is an ancestor of this node");
    // Our reference first: the old parent may hold the only one.
    child->retain();
    // Moves without cleanup, so the child's actions and callbacks survive the change of parent. If
    // it was running, it gets onExit() here and onEnter() below.
    if (child->parent_) child->parent_->removeChild(child, false);
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    // A fresh number on each add, so a node added again counts as the newest among equals.
    child->arrival_ = ++g_arrival;
    // Newest arrival goes after every child of the same or lower z.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->z_; });
    // Among children with z 0, 0 and 1, a new child with z 0 goes in at index 2.
    children_.insert(at, child);
    Engine::markDirty();
    // Comes last, so that onEnter() already sees the parent, z, tag and place in the list.
    if (running_ && !child->running_) child->onEnter();
}

// Exit and cleanup run while the child is still attached, so their overrides can reach the parent.
// A null pointer or another node's child is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // An onExit() override may drop the list's reference; this one keeps the child alive until the
    // function returns.
    RefPtr<Node> hold(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit overrides may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Whoever took the child out also gave back the list's reference, so releasing it again would
    // be one too many.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
    Engine::markDirty();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) {
        removeChild(c, cleanup);
    } else {
        logDebug("Node: no child with tag %d to remove", tag);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (children_.empty()) return;
    std::vector<Node*> children;
    // The list is detached before any callback runs: a child added from onExit() lands in the new
    // list and is kept, and this loop is not disturbed.
    children.swap(children_);
    for (Node* c : children) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    // Released in a second pass, so that all the pointers stay valid while callbacks of their
    // siblings run.
    for (Node* c : children) c->release();
    Engine::markDirty();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only. When tags repeat, the first in draw order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

void Node::sortChildren() {
    // std::sort does not keep the order of equals, so the arrival number decides between them.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
}

// ---- space conversion -------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate(-rotation) * scale * translate(-anchor)
    float cs = 1.f, sn = 0.f;
    // Without a rotation the sine and cosine stay exactly 0 and 1, which saves the trigonometry
    // and any rounding.
    if (rotation_ != 0.f) {
        double rad = static_cast<double>(rotation_) * PI / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    Affine t;
    // Positive angles turn clockwise with y up: at 90 degrees cs is about 0 and sn is 1, so the x
    // axis (1, 0) maps to (0, -1).
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // Solves for the offset that puts the anchor point on position_. An unscaled, unrotated node
    // at (200, 100) with ap = (50, 25) gets an offset of (150, 75).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so its transform applies after those below it. The
    // chain is walked anew on every call.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// The result is in the parent's space and covers the node's own content box, not its children. All
// four corners are needed because rotation or a negative scale can make any of them the extreme
// one.
Rect Node::getBoundingBox() const {
    Affine t = nodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0.f, 0.f}), t.apply({size_.width, 0.f}), t.apply({0.f, size_.height}),
                             t.apply({size_.width, size_.height})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// ---- life cycle -------------------------------------------------------------

void Node::onEnter() {
    // Set before the children and the observer run, so that actions started and children added
    // from there begin at once.
    running_ = true;
    Engine& engine = Engine::instance();
    engine.scheduler().resumeTarget(this);
    engine.actionManager().resumeTarget(this);
    for (const RefPtr<Node>& c : snapshot(children_)) {
        // Skip a child that an earlier onEnter moved away or already entered.
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    runObserver(onEnterCallback_);
}

void Node::onExit() {
    for (const RefPtr<Node>& c : snapshot(children_)) {
        // Children leave before their parent, the reverse of onEnter(), so they still find it
        // running.
        if (c->parent_ == this && c->running_) c->onExit();
    }
    Engine& engine = Engine::instance();
    // Paused, not removed: a node that is added again later carries on where it stopped.
    engine.scheduler().pauseTarget(this);
    engine.actionManager().pauseTarget(this);
    // Cleared before the observer, so an action started from it waits for the next onEnter().
    running_ = false;
    runObserver(onExitCallback_);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Engine::instance().eventDispatcher().removeListenersForNode(this);
    // Reaches the whole subtree, whether or not the nodes are running.
    for (const RefPtr<Node>& c : snapshot(children_)) c->cleanup();
}

// ---- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENG_ASSERT(action, "runAction: null action");
    // A node outside the running scene keeps its actions waiting until it enters.
    Engine::instance().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Engine::instance().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left alone.
    if (action && action->getTarget() == this) Engine::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Engine::instance().actionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Engine::instance().actionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Engine::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Engine::instance().actionManager().numberOfRunningActionsInTarget(this);
}

// ---- callbacks --------------------------------------------------------------

void Node::scheduleUpdate() {
    Scheduler& s = Engine::instance().scheduler();
    s.scheduleUpdate(this, [this](float dt) { update(dt); });
    // Pausing must follow the registration, so that the new entry is covered too; onEnter()
    // resumes it.
    if (!running_) s.pauseTarget(this);
}

void Node::unscheduleUpdate() { Engine::instance().scheduler().unscheduleUpdate(this); }

void Node::update(float dt) {}

void Node::schedule(TickFn fn, float interval, const std::string& key) {
    Scheduler& s = Engine::instance().scheduler();
    s.schedule(this, key, interval, std::move(fn));
    if (!running_) s.pauseTarget(this);
}

void Node::unschedule(const std::string& key) { Engine::instance().scheduler().unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Engine::instance().scheduler().unscheduleAll(this); }

// ---- drawing ----------------------------------------------------------------

void Node::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const {
    if (!visible_) return;
    const Affine world = parentToWorld * nodeToParentTransform();
    // Opacity multiplies down the tree: a node at 128 under a parent at 0.5 passes on about 0.25.
    const float opacity = parentOpacity * static_cast<float>(opacity_) / 255.f;
    // Leaf nodes skip the snapshot and its allocation.
    if (children_.empty()) {
        draw(r, world, opacity);
        return;
    }
    const std::vector<RefPtr<Node>> children = snapshot(children_);
    size_t i = 0;
    // Children with a negative z are drawn behind the node itself: for z values -1, 0 and 2 the
    // order is -1, this node, 0, 2. Stopping at the first z of 0 or more works because the list is
    // sorted.
    for (; i < children.size() && children[i]->z_ < 0; ++i) children[i]->visit(r, world, opacity);
    draw(r, world, opacity);
    for (; i < children.size(); ++i) children[i]->visit(r, world, opacity);
}

// A plain node has no picture of its own; subclasses override this, and visit() supplies the
// combined transform and opacity.
void Node::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {}

}  // namespace eng
