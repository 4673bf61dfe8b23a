/*
 * Sequence turns its progress into a time within the whole run, looks that up in a table of end
 * times and drives its children from update(), so one call may finish several of them.
 * RepeatForever overrides step() instead, because it needs real time to carry over, and restarts
 * its inner action whenever that is done. Both check _target again after calling a child, since
 * the child may have stopped them.
 */
#include "engine/actions/CompositeActions.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto sequence = adopt(new Sequence());
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("Sequence: skipping a missing action");
            continue;
        }
        // Null entries are skipped before this point, so _actions and _ends keep the same length
        // and share indexes.
        sequence->_actions.emplace_back(action);
        end += action->getDuration();
        // Durations 1, 0 and 2 give the ends 1, 1 and 3.
        sequence->_ends.push_back(end);
    }
    sequence->initWithDuration(static_cast<float>(end));
    return autoreleased(sequence);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // _current equals the size once the last action has finished, so there may be nothing left to
    // stop.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double total = _ends.empty() ? 0.0 : _ends.back();
    const double now = t >= 1 ? total : static_cast<double>(t) * total;
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current].get();
        const double start = _current == 0 ? 0 : _ends[_current - 1];
        const double end = _ends[_current];
        if (!_currentStarted) {
            if (now < start - kTimeEpsilon) return;
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        if (now < end - kTimeEpsilon) {
            // With ends 1, 1 and 3 and t = 0.5, now is 1.5: the first two actions finish in this
            // call and the third gets (1.5 - 1) / (3 - 1) = 0.25. An action of no length goes
            // straight to update(1), which keeps the division off zero.
            action->update(static_cast<float>((now - start) / (end - start)));
            return;
        }
        action->update(1);
        // The call may have stopped this sequence (and with it the current action).
        if (!_target) return;
        action->stop();
        _currentStarted = false;
        ++_current;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    auto action = adopt(new RepeatForever());
    if (inner) {
        action->_inner = inner;
        action->initWithDuration(inner->getDuration());
    } else {
        log("RepeatForever: no action to repeat");
    }
    return autoreleased(action);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_inner || !_target) return;
    _inner->step(dt);
    // Restarting the inner action after a stop would set it running without a target.
    if (!_target || !_inner->isDone()) return;
    // Carry the time past the end of this cycle into the next one.
    double overshoot = _inner->getElapsed() - _inner->getDuration();
    _inner->startWithTarget(_target);
    // An inner action of 1 s that has reached 1.25 starts its next cycle 0.25 s in. One without
    // length waits for the next frame instead of being stepped again here.
    if (_inner->getDuration() > 0) _inner->step(static_cast<float>(overshoot));
}

} // namespace engine
