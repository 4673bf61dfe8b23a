// Timed changes of a node. Interval actions keep their elapsed time in double so frame counts come out exact.
#include "engine/actions/Action.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() {
    _target = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    // A negative duration becomes 0, and such an action is done on its first step.
    _duration = std::max(d, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration - kTimeEpsilon;
}

void ActionInterval::step(float dt) {
    _elapsed = _firstTick ? dt : _elapsed + dt;
    _firstTick = false;
    // Asking isDone() first avoids dividing by a zero duration and makes the last update exactly
    // 1: 0.499995 s of 0.5 s gives 1, not 0.99999.
    double t = isDone() ? 1.0 : std::clamp(_elapsed / _duration, 0.0, 1.0);
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update(), so code called from there already sees the action as done.
    _done = true;
    update(1);
}

} // namespace engine
