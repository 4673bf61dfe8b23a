/*
 * Each action reads the node's state in startWithTarget() and works out every later value from
 * that start and the progress, not from the node's current value. Frames therefore add up no
 * rounding error, and an action started again sets out from where the node is then. The fades in
 * and out replace the start they read with a fixed one.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Exact at both ends, so a finished action lands on its end value.
float lerp(float from, float to, float t) {
    // The shorter from + (to - from) * t could miss the end by a rounding step.
    return from * (1 - t) + to * t;
}

} // namespace

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto action = adopt(new MoveTo());
    action->initWithDuration(duration);
    action->_end = position;
    return autoreleased(action);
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
    auto action = adopt(new MoveBy());
    action->initWithDuration(duration);
    action->_delta = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The move is relative to this position, so a repeated MoveBy goes on from where the last
    // cycle ended.
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    // This overwrites the position: two MoveBy actions running on one node do not add up, the
    // later write wins.
    if (_target) _target->setPosition(_start + _delta * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto action = adopt(new ScaleTo());
    action->initWithDuration(duration);
    action->_endX = scaleX;
    action->_endY = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // From 1 to 3 at t = 0.25 the scale is 0.75 + 0.75 = 1.5.
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto action = adopt(new FadeTo());
    action->initWithDuration(duration);
    action->_to = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // The cast cuts off the fraction: halfway from 0 to 255 is 127. Progress must stay within 0
    // and 1, as a float outside the byte's range has no defined conversion.
    if (_target) _target->setOpacity(static_cast<uint8_t>(lerp(_from, _to, t)));
}

FadeIn* FadeIn::create(float duration) {
    auto action = adopt(new FadeIn());
    action->initWithDuration(duration);
    action->_to = 255;
    return autoreleased(action);
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Must follow the base call, which sets _from to the node's current opacity.
    _from = 0;
}

FadeOut* FadeOut::create(float duration) {
    auto action = adopt(new FadeOut());
    action->initWithDuration(duration);
    action->_to = 0;
    return autoreleased(action);
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Set after the base call for the same reason as in FadeIn.
    _from = 255;
}

// Only takes up time; within a Sequence it puts off the actions after it.
DelayTime* DelayTime::create(float duration) {
    auto action = adopt(new DelayTime());
    action->initWithDuration(duration);
    return autoreleased(action);
}

} // namespace engine
