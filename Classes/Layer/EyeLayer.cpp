/*
 * Turns finger movement into a small shift of one eye sprite around its rest position. touchMoved
 * hands its point to rollEyes, which scales and clamps both axes; an end or a cancel hands it a
 * zero point, which restores the rest position.
 */
#include "Classes/Layer/EyeLayer.h"

#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace {

float clampShift(float shift) {
    return std::clamp(shift, -EyeLayer::kMaxShift, EyeLayer::kMaxShift);
}

} // namespace

EyeLayer* EyeLayer::createOne() {
    return engine::createAutoreleased<EyeLayer>();
}

bool EyeLayer::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void EyeLayer::setEye(engine::Sprite* eye) {
    _eye = eye;
    // Rest is read once here, so place the sprite before handing it over.
    if (eye) _restPosition = eye->getPosition();
}

void EyeLayer::rollEyes(const engine::Vec2& point) {
    if (!_eye) return;
    if (point.x == 0) {
        _eye->setPosition(_restPosition);
        return;
    }
    // With rest x at 100, a point at x 164 shifts the eye by 1 unit, and from 420 on by 5.
    _eye->setPosition(_restPosition.x + clampShift((point.x - _restPosition.x) * kGainX),
                      _restPosition.y + clampShift((point.y - _restPosition.y) / kDivisorY));
}

void EyeLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               false);
}

void EyeLayer::touchMoved(engine::Touch* touch) {
    rollEyes(convertToWorldSpace(touch->getLocation()));
}

void EyeLayer::touchEnded(engine::Touch*) {
    rollEyes(engine::Vec2());
}

void EyeLayer::touchCancelled(engine::Touch*) {
    rollEyes(engine::Vec2());
}
