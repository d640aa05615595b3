// Runs every action of every node once per frame. Holds a reference to each
// action and to each target that has actions, so nothing is freed under a
// running action. Adding and removing actions (also of other targets, also
// the running one) from inside an action's step or callback is safe; a removed
// action is never stepped again.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);      // first match
    void removeAllActionsByTag(int tag, Node* target);  // every match
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    // The actions that step: those of paused targets (a node off the
    // scene, a game that stands) change nothing and are not counted.
    size_t totalRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every unpaused target; finished actions are
    // stopped and removed.
    void update(float dt);

private:
    struct Item {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool dead;
    };
    std::vector<Item> items_;
    std::vector<Node*> paused_;
    bool updating_ = false;
    bool isPaused(const Node* target) const;
    void compact();
};

}  // namespace eng
