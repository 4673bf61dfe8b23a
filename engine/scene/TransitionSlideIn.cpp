/*
 * Stores the side at creation and turns it into a start position and a shift shared by both
 * scenes.
 */
#include "engine/scene/TransitionSlideIn.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"

namespace engine {

TransitionSlideIn* TransitionSlideIn::create(float duration, Scene* incoming, TransitionSide from) {
    return createAutoreleased<TransitionSlideIn>(duration, incoming, from);
}

bool TransitionSlideIn::init(float duration, Scene* incoming, TransitionSide from) {
    // Stored before the base init, so the side is already known whenever the base calls
    // startAnimation().
    _from = from;
    return TransitionScene::init(duration, incoming);
}

void TransitionSlideIn::startAnimation() {
    const float width = Director::getInstance()->getWinSize().width;
    const float side = sideSign(_from);
    const Vec2 shift(-side * width, 0);
    getInScene()->setPosition(Vec2(side * width, 0));
    // finish() comes after the move in the sequence, and the outgoing scene's move has the same
    // duration.
    getInScene()->runAction(
        Sequence::create({MoveBy::create(getDuration(), shift), CallFunc::create([this] { finish(); })}));
    getOutScene()->runAction(MoveBy::create(getDuration(), shift));
}

} // namespace engine
