/*
 * Steps running actions once per update and holds a reference to each action and its target while
 * their item is in the list. Removal has two stages: an item is marked dead and its action
 * stopped, then compact() drops the dead items, at once or, if an update is walking the list, when
 * that walk ends. Paused targets are kept in a separate list of bare pointers, so pausing touches
 * no item and holds no node.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Assert.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

bool ActionManager::isPaused(const Node* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENG_ASSERT(action && target, "addAction needs an action and a target");
    for (const Item& it : items_) {
        // A dead item may still hold this action until compact() runs, so an action stopped during
        // an update can be added again in the same frame.
        ENG_ASSERT(it.dead || it.action != action, "addAction: the action is already running");
    }
    items_.push_back(Item{action, target, false});
    if (paused) pauseTarget(target);
    // Comes last, so the item is already listed, and paused if asked, when the action's start code
    // runs. A paused action is bound and reset here too; it just gets no step until its target
    // resumes.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].dead && items_[i].action == action) {
            // Marked before stop(), so a removal made from inside stop() skips this item and does
            // not stop it twice.
            items_[i].dead = true;
            action->stop();
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (!it.dead && it.target == target && it.action->getTag() == tag) {
            it.dead = true;
            it.action->stop();
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    // By index: a stop() may add actions and grow the list.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].dead && items_[i].target == target && items_[i].action->getTag() == tag) {
            items_[i].dead = true;
            items_[i].action->stop();
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].dead && items_[i].target == target) {
            items_[i].dead = true;
            items_[i].action->stop();
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].dead) {
            items_[i].dead = true;
            items_[i].action->stop();
        }
    }
    paused_.clear();
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Item& it : items_) {
        if (!it.dead && it.target == target && it.action->getTag() == tag) return it.action.get();
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Item& it : items_) n += (!it.dead && it.target == target) ? 1 : 0;
    return n;
}

size_t ActionManager::totalRunningActions() const {
    size_t n = 0;
    // The conditional covers the whole "dead or paused" test, so either one counts 0.
    for (const Item& it : items_) n += it.dead || isPaused(it.target.get()) ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (!isPaused(target)) paused_.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
}

void ActionManager::update(float dt) {
    ENG_ASSERT(!updating_, "ActionManager::update is not reentrant");
    updating_ = true;
    // Actions started by a step begin stepping on the next frame. Nothing is
    // released while we walk: removals only mark the item, compact() frees.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        if (items_[i].dead || isPaused(items_[i].target.get())) continue;
        // A step may add actions and move the list's storage, so the item is looked up by index
        // again afterwards; the action itself stays put.
        Action* action = items_[i].action.get();
        action->step(dt);
        // An action removed during its own step has already been stopped, so it is skipped here.
        if (!items_[i].dead && action->isDone()) {
            items_[i].dead = true;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    std::vector<Item> dead;
    for (Item& it : items_) {
        if (it.dead) dead.push_back(std::move(it));
    }
    if (dead.empty()) return;
    // Moving an item out leaves its dead flag set, so the emptied entries are still found. The
    // list is whole again before the first release below.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.dead; }),
                 items_.end());
    // Let go last, each action before its target: freeing a node or an
    // action may call back into us.
    for (Item& it : dead) {
        it.action.reset();
        it.target.reset();
    }
}

}  // namespace eng
