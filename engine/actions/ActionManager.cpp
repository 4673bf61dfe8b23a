// Runs every node's actions. An entry holds one reference to its action and one to its target; entries
// removed during update() are only marked and let go after the pass, so call-backs may stop anything.
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

// An action may be live only once across both lists. An entry marked as removed does not count, so
// an action stopped during a pass can be added again in that same pass.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    auto running = [action](const Entry& e) { return e.action == action && !e.removed; };
    if (std::any_of(_entries.begin(), _entries.end(), running) ||
        std::any_of(_added.begin(), _added.end(), running)) {
        log("ActionManager: the action is running already");
        return;
    }
    action->startWithTarget(target);
    // Added during a pass: first step in the next one.
    (_updating ? _added : _entries).push_back({action, target, paused, false});
}

// Marks and stops each match in both lists, then purges. During update() the purge returns at
// once, so the entries keep their places and their references until the pass is over.
template <class Pred> void ActionManager::removeWhere(Pred pred) {
    for (auto* list : {&_entries, &_added}) {
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.removed || !pred(e)) continue;
            // Marked before stop(), so a removal triggered from inside stop() skips this entry.
            e.removed = true;
            e.action->stop();
        }
    }
    purge();
}

void ActionManager::removeAction(Action* action) {
    removeWhere([action](const Entry& e) { return e.action == action; });
}

// Removes one action at most: after the first match the predicate refuses the rest, so others with
// the same tag keep running. Entries already in the main list are tried before newly added ones.
void ActionManager::removeActionByTag(int tag, Node* target) {
    bool done = false;
    removeWhere([&](const Entry& e) {
        if (done || e.target != target || e.action->getTag() != tag) return false;
        done = true;
        return true;
    });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeWhere([target](const Entry& e) { return e.target == target; });
}

void ActionManager::removeAllActions() {
    removeWhere([](const Entry&) { return true; });
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const auto* list : {&_entries, &_added}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
        }
    }
    return nullptr;
}

// Paused actions count too, as do those added during the current pass; entries marked as removed
// do not.
unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    unsigned n = 0;
    for (const auto* list : {&_entries, &_added}) {
        for (const Entry& e : *list) n += !e.removed && e.target == target;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    setPaused(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    setPaused(target, false);
}

// The flag sits on each entry, not on the target: an action added later follows its own paused
// argument. A paused entry is not stepped, so it resumes from where it stood.
void ActionManager::setPaused(Node* target, bool paused) {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            if (e.target == target) e.paused = paused;
        }
    }
}

void ActionManager::update(float dt) {
    _updating = true;
    // Goes by index over a list that keeps its size during the pass: additions go to _added and
    // removals only set a mark.
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].removed || _entries[i].paused) continue;
        // The plain pointer stays valid even if step() removes this action, because the marked
        // entry holds its reference until the purge.
        Action* action = _entries[i].action.get();
        action->step(dt);
        // step() may have led to this entry's removal, which has already stopped the action; the
        // check keeps it from being stopped twice.
        if (!_entries[i].removed && action->isDone()) {
            _entries[i].removed = true;
            action->stop();
        }
    }
    // Cleared before the purge, which does nothing while the flag is set.
    _updating = false;
    purge();
    for (Entry& e : _added) _entries.push_back(std::move(e));
    _added.clear();
    purge();
}

void ActionManager::purge() {
    if (_updating) return;
    // Holds copies of the erased entries, so their references outlast the erasing and no
    // destructor of an action or node runs in the middle of it.
    std::vector<Entry> gone;
    for (auto* list : {&_entries, &_added}) {
        std::erase_if(*list, [&gone](const Entry& e) {
            if (!e.removed) return false;
            gone.push_back(e);
            return true;
        });
    }
    // Letting go may destroy nodes whose clean-up comes back here: only once the lists are consistent.
    gone.clear();
}

} // namespace engine
