// Timed changes of a node. Interval actions keep their elapsed time in double so frame counts come out exact.
#include "engine/actions/Action.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

constexpr double kTimeEpsilon = 1e-5;

// Exact at both ends, so a finished action lands on its end value.
float lerp(float from, float to, float t) {
    return from * (1 - t) + to * t;
}

template <class T> T* make() {
    auto* action = new T();
    action->autorelease();
    return action;
}

} // namespace

// --- Action ---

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

// --- ActionInterval ---

bool ActionInterval::initWithDuration(float d) {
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
    double t = isDone() ? 1.0 : std::clamp(_elapsed / _duration, 0.0, 1.0);
    update(static_cast<float>(t));
}

// --- ActionInstant ---

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

// --- MoveTo / MoveBy ---

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = make<MoveTo>();
    action->initWithDuration(duration);
    action->_end = position;
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _delta = _end - _start;
}

void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = make<MoveBy>();
    action->initWithDuration(duration);
    action->_delta = delta;
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    if (_target) _target->setPosition(_start + _delta * t);
}

// --- ScaleTo ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = make<ScaleTo>();
    action->initWithDuration(duration);
    action->_endX = scaleX;
    action->_endY = scaleY;
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

// --- Fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = make<FadeTo>();
    action->initWithDuration(duration);
    action->_to = opacity;
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(static_cast<uint8_t>(lerp(_from, _to, t)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = make<FadeIn>();
    action->initWithDuration(duration);
    action->_to = 255;
    return action;
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    _from = 0;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = make<FadeOut>();
    action->initWithDuration(duration);
    action->_to = 0;
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    _from = 255;
}

DelayTime* DelayTime::create(float duration) {
    auto* action = make<DelayTime>();
    action->initWithDuration(duration);
    return action;
}

// --- Call-backs ---

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = make<CallFunc>();
    action->_fn = std::move(fn);
    return action;
}

void CallFunc::update(float) {
    if (_fn) _fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* action = make<CallFuncN>();
    action->_fn = std::move(fn);
    return action;
}

void CallFuncN::update(float) {
    if (_fn) _fn(_target);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* action = make<CallFuncND>();
    action->_fn = std::move(fn);
    action->_data = data;
    return action;
}

void CallFuncND::update(float) {
    if (_fn) _fn(_target, _data);
}

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = make<Sequence>();
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("Sequence: skipping a missing action");
            continue;
        }
        action->retain();
        sequence->_actions.push_back(action);
        end += action->getDuration();
        sequence->_ends.push_back(end);
    }
    sequence->initWithDuration(static_cast<float>(end));
    return sequence;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : _actions) action->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double total = _ends.empty() ? 0.0 : _ends.back();
    const double now = t >= 1 ? total : static_cast<double>(t) * total;
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current];
        const double start = _current == 0 ? 0 : _ends[_current - 1];
        const double end = _ends[_current];
        if (!_currentStarted) {
            if (now < start - kTimeEpsilon) return;
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        if (now < end - kTimeEpsilon) {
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

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    auto* action = make<RepeatForever>();
    if (inner) {
        inner->retain();
        action->_inner = inner;
        action->initWithDuration(inner->getDuration());
    } else {
        log("RepeatForever: no action to repeat");
    }
    return action;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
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
    if (!_target || !_inner->isDone()) return;
    // Carry the time past the end of this cycle into the next one.
    double overshoot = _inner->getElapsed() - _inner->getDuration();
    _inner->startWithTarget(_target);
    if (_inner->getDuration() > 0) _inner->step(static_cast<float>(overshoot));
}

// --- EaseBounceOut ---

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    auto* action = make<EaseBounceOut>();
    if (inner) {
        inner->retain();
        action->_inner = inner;
        action->initWithDuration(inner->getDuration());
    } else {
        log("EaseBounceOut: no action to ease");
    }
    return action;
}

EaseBounceOut::~EaseBounceOut() {
    if (_inner) _inner->release();
}

void EaseBounceOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void EaseBounceOut::stop() {
    if (_inner && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void EaseBounceOut::update(float t) {
    if (_inner) _inner->update(bounceTime(t));
}

float EaseBounceOut::bounceTime(float t) {
    if (t <= 0 || t >= 1) return std::clamp(t, 0.0f, 1.0f);
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace engine
