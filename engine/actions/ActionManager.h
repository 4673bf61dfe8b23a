// Runs the actions of every node. Adding or removing actions (also from inside an action's call-back) is
// safe: removed actions stop at once and are purged after the current step.
#pragma once

#include "engine/base/RefPtr.h"

#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and the target while the action runs.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    // Holds the action and its target until the entry is purged.
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool paused;
        bool removed;
    };
    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    bool _updating = false;
    void setPaused(Node* target, bool paused);
    // Stops the matching actions at once; their entries go in purge().
    template <class Pred> void removeWhere(Pred pred);
    void purge();
};

} // namespace engine
