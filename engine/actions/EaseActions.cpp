/*
 * Plays an inner action along a bounce curve. The wrapper takes over the inner duration and keeps
 * the clock itself, passing each progress value through bounceTime() to the inner update(); it
 * starts and stops the inner action along with itself.
 */
#include "engine/actions/EaseActions.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    auto action = adopt(new EaseBounceOut());
    if (inner) {
        action->_inner = inner;
        action->initWithDuration(inner->getDuration());
    } else {
        log("EaseBounceOut: no action to ease");
    }
    return autoreleased(action);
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
    // Neighbouring parabolas meet at 1: for t = 2 / 2.75 this one gives 0.25 + 0.75 and the next
    // 0.0625 + 0.9375.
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
