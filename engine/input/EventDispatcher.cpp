/*
 * Routes touches and keys to listeners tied to nodes, topmost node first. A touch's beginning is
 * offered to the touch listeners, and those that claim it are the ones that get its moves and its
 * end or cancellation; keys have no claims. Input can be dispatched at once or posted and
 * dispatched later in order. While a dispatch runs, removed listeners are only marked dead,
 * because the loops hold indices into the entry list; the outermost dispatch erases them when it
 * finishes.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

// ---- Touch and listeners ----------------------------------------------------

void Touch::setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    // Saved before the overwrite, so previous and current location span exactly one update; the
    // start point is left alone.
    previous_ = location_;
    location_ = location;
}

void Touch::begin(int id, const Vec2& location) {
    id_ = id;
    // All three points start equal, so the first move is measured from where the touch began.
    location_ = previous_ = start_ = location;
}

TouchListener* TouchListener::create() { return autoreleased(new TouchListener()); }

KeyListener* KeyListener::create() { return autoreleased(new KeyListener()); }

// ---- EventDispatcher --------------------------------------------------------

namespace {
// Numbers the running scene in draw order (children below, the node, the
// children above), so that a larger number means drawn later, nearer the eye.
void numberDrawOrder(Node* node, int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child with z of 0 or more, so it relies on the children being in
    // ascending z order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberDrawOrder(children[i], next);
    node->setDrawOrderIndex(next++);
    for (; i < children.size(); ++i) numberDrawOrder(children[i], next);
}

// The casts are unchecked: `touch` must match the kind the listener was added as.
bool isEnabled(const Ref* listener, bool touch) {
    return touch ? static_cast<const TouchListener*>(listener)->isEnabled()
                 : static_cast<const KeyListener*>(listener)->isEnabled();
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllListeners(); }

void EventDispatcher::addTouchListener(TouchListener* l, Node* node) {
    ENG_ASSERT(l && node, "addTouchListener needs a listener and its node");
    entries_.push_back(Entry{l, node, true, false, false, 0});
}

void EventDispatcher::addKeyListener(KeyListener* l, Node* node) {
    ENG_ASSERT(l && node, "addKeyListener needs a listener and its node");
    entries_.push_back(Entry{l, node, false, false, false, 0});
}

// Marks every entry of the listener, should it have been added for several nodes.
void EventDispatcher::removeListener(Ref* listener) {
    for (Entry& e : entries_) {
        if (e.listener == listener) e.dead = true;
    }
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeListenersForNode(Node* node) {
    bool any = false;
    for (Entry& e : entries_) {
        if (e.node == node && !e.dead) e.dead = any = true;
    }
    if (any && dispatching_ == 0) compact();
}

void EventDispatcher::removeAllListeners() {
    for (Entry& e : entries_) e.dead = true;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::reset() {
    removeAllListeners();
    queue_.clear();
    touchActive_ = false;
    touch_ = Touch();
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.dead ? 0 : 1;
    return n;
}

void EventDispatcher::compact() {
    // A listener's functions may hold the last reference to a node whose
    // destructor comes back here: the dead listeners are let go only when
    // the list is whole again, as `dead` goes out of scope.
    std::vector<RefPtr<Ref>> dead;
    for (Entry& e : entries_) {
        // Leaves the entry without a listener, so nothing may use it between here and the erase
        // below.
        if (e.dead) dead.push_back(std::move(e.listener));
    }
    if (dead.empty()) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

// Returns indices instead of pointers because a callback may add a listener and make the entry
// list reallocate; appended entries do not shift the older ones.
std::vector<size_t> EventDispatcher::listenerOrder(bool touch) const {
    std::vector<size_t> order;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.dead && e.isTouch == touch && e.node->isRunning() && isEnabled(e.listener.get(), touch)) {
            order.push_back(i);
        }
    }
    // Spares the walk through the whole scene when nobody listens.
    if (order.empty()) return order;
    if (Scene* scene = Engine::instance().runningScene()) {
        int next = 0;
        // Renumbered for each dispatch, so nodes added or reordered since the last one are ranked
        // by their present place.
        numberDrawOrder(scene, next);
    }
    // Topmost node first; on one node the listener added last goes first.
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        // Draw index 5 goes before 2; on equal indices entry 7 goes before entry 4, as later
        // additions sit further back in the list.
        int da = entries_[a].node->drawOrderIndex(), db = entries_[b].node->drawOrderIndex();
        return da != db ? da > db : a > b;
    });
    return order;
}

std::vector<size_t> EventDispatcher::touchOrder() const { return listenerOrder(true); }

// Sorted by claim rank, so that moves and ends reach the claimers in the order in which they
// accepted the touch, not the order in which they were added.
std::vector<size_t> EventDispatcher::claimers() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].claimed && !entries_[i].dead) out.push_back(i);
    }
    std::sort(out.begin(), out.end(),
              [this](size_t a, size_t b) { return entries_[a].claimRank < entries_[b].claimRank; });
    return out;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& designPoint) {
    if (touchActive_) {
        // One touch at a time: a second finger is ignored. The same id again
        // means its end was lost (focus change): finish it for the claimers first.
        if (id != touch_.getId()) return;
        // Runs before touch_.begin, so the claimers still see the old touch's last position.
        deliverToClaimers(Kind::Cancelled, true);
    }
    touch_.begin(id, designPoint);
    // Set even if nobody claims the touch: other fingers stay ignored until this one ends.
    touchActive_ = true;
    // From here on removals only mark entries dead, which keeps the indices in the loop valid.
    ++dispatching_;
    Event event;
    int rank = 0;
    for (size_t i : touchOrder()) {
        // Earlier callbacks may have removed, disabled or detached this one.
        if (entries_[i].dead || !entries_[i].node->isRunning()) continue;
        RefPtr<TouchListener> l(static_cast<TouchListener*>(entries_[i].listener.get()));
        RefPtr<Node> node(entries_[i].node);  // a node may remove itself from its own callback
        if (!l->isEnabled() || !l->onTouchBegan) continue;
        bool claimed = l->onTouchBegan(&touch_, &event);
        // A listener that removed itself in its callback gets no claim and swallows nothing, so
        // the ones below are still asked.
        if (claimed && !entries_[i].dead) {
            entries_[i].claimed = true;
            entries_[i].claimRank = rank++;
            // Without swallowing, listeners further down may claim the same touch too, with ranks
            // 0, 1 and so on.
            if (l->isSwallowTouches()) break;
        }
        // Stopping the event ends the search whether or not this listener claimed; claims already
        // made stand.
        if (event.isStopped()) break;
    }
    // A callback can start another dispatch; only the outermost one may erase, since the outer
    // loops still use their indices.
    if (--dispatching_ == 0) compact();
}

// Sends one event to the claimers of the current touch; `finish` also ends the touch and drops all
// claims.
void EventDispatcher::deliverToClaimers(Kind kind, bool finish) {
    std::vector<size_t> targets = claimers();
    if (finish) {
        // Cleared before the calls, so that a callback may start a new touch.
        for (size_t i : targets) entries_[i].claimed = false;
        touchActive_ = false;
    }
    ++dispatching_;
    Event event;
    for (size_t i : targets) {
        // A claimer that is dead, off the running scene or disabled is skipped, and with `finish`
        // its claim is gone all the same.
        if (entries_[i].dead || !entries_[i].node->isRunning()) continue;
        RefPtr<TouchListener> l(static_cast<TouchListener*>(entries_[i].listener.get()));
        RefPtr<Node> node(entries_[i].node);  // a node may remove itself from its own callback
        if (!l->isEnabled()) continue;
        const auto& fn = kind == Kind::Moved   ? l->onTouchMoved
                         : kind == Kind::Ended ? l->onTouchEnded
                                               : l->onTouchCancelled;
        if (fn) fn(&touch_, &event);
        if (event.isStopped()) break;
    }
    if (--dispatching_ == 0) compact();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& designPoint) {
    // Ignores other fingers, and events that arrive when no touch is active.
    if (!touchActive_ || id != touch_.getId()) return;
    touch_.setTouchInfo(id, designPoint);
    deliverToClaimers(Kind::Moved, false);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& designPoint) {
    if (!touchActive_ || id != touch_.getId()) return;
    // Updated first, so that the handlers see the final position.
    touch_.setTouchInfo(id, designPoint);
    deliverToClaimers(Kind::Ended, true);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& designPoint) {
    if (!touchActive_ || id != touch_.getId()) return;
    touch_.setTouchInfo(id, designPoint);
    deliverToClaimers(Kind::Cancelled, true);
}

void EventDispatcher::dispatchKeyPressed(int key) { dispatchKey(key, true); }

void EventDispatcher::dispatchKeyReleased(int key) { dispatchKey(key, false); }

// Press and release are looked up independently: stopping a press does not hold back the release,
// and a listener enabled in between gets only the release.
void EventDispatcher::dispatchKey(int key, bool pressed) {
    ++dispatching_;
    Event event;
    for (size_t i : listenerOrder(false)) {
        if (entries_[i].dead || !entries_[i].node->isRunning()) continue;
        RefPtr<KeyListener> l(static_cast<KeyListener*>(entries_[i].listener.get()));
        RefPtr<Node> node(entries_[i].node);
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        // Enabled is tested again because an earlier handler may have switched this listener off
        // after the order was made.
        if (l->isEnabled() && handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    if (--dispatching_ == 0) compact();
}

// `idOrKey` holds the touch id or the key code; key events ignore the point. The queue has no
// lock, so posting and dispatching must not overlap across threads.
void EventDispatcher::post(Kind kind, int idOrKey, const Vec2& designPoint) {
    queue_.push_back(Queued{kind, idOrKey, designPoint});
}

void EventDispatcher::dispatchQueued() {
    std::vector<Queued> events;
    // Events posted by a handler land in the emptied queue and wait for the next call, so this
    // loop runs over a fixed list.
    events.swap(queue_);
    for (const Queued& q : events) {
        switch (q.kind) {
            case Kind::Began:
                dispatchTouchBegan(q.id, q.p);
                break;
            case Kind::Moved:
                dispatchTouchMoved(q.id, q.p);
                break;
            case Kind::Ended:
                dispatchTouchEnded(q.id, q.p);
                break;
            case Kind::Cancelled:
                dispatchTouchCancelled(q.id, q.p);
                break;
            case Kind::KeyDown:
                dispatchKeyPressed(q.id);
                break;
            case Kind::KeyUp:
                dispatchKeyReleased(q.id);
                break;
        }
    }
}

}  // namespace eng
