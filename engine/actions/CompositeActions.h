// Actions made of other actions: one after the other, or one repeated for ever. They own their
// inner actions.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Node;

// Runs actions one after the other; instant actions between two frames all run in the frame they fall in.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _ends; // end time of each action
    size_t _current = 0;
    bool _currentStarted = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    RefPtr<ActionInterval> _inner;
};

} // namespace engine
