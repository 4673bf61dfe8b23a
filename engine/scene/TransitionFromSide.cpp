/*
 * Runs a scene change as horizontal moves one window width long: the factories choose whether the
 * outgoing scene moves too, init stores that choice, and startAnimation turns it into actions,
 * finishing after the incoming scene's move.
 */
#include "engine/scene/TransitionFromSide.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"

namespace engine {

TransitionFromSide* TransitionFromSide::moveIn(float duration, Scene* incoming, TransitionSide from) {
    return createAutoreleased<TransitionFromSide>(duration, incoming, from, Outgoing::Stays);
}

TransitionFromSide* TransitionFromSide::slideIn(float duration, Scene* incoming, TransitionSide from) {
    return createAutoreleased<TransitionFromSide>(duration, incoming, from, Outgoing::Pushed);
}

bool TransitionFromSide::init(float duration, Scene* incoming, TransitionSide from, Outgoing outgoing) {
    _from = from;
    _outgoing = outgoing;
    return TransitionScene::init(duration, incoming);
}

void TransitionFromSide::startAnimation() {
    const float width = Director::getInstance()->getWinSize().width;
    const float side = sideSign(_from);
    // With a width of 480 and the right side, the incoming scene starts at x = 480 and moves by
    // -480, ending at 0.
    const Vec2 shift(-side * width, 0);
    getInScene()->setPosition(Vec2(side * width, 0));
    getInScene()->runAction(
        Sequence::create({MoveBy::create(getDuration(), shift), CallFunc::create([this] { finish(); })}));
    // Sharing the shift and duration keeps the two scenes edge to edge.
    if (_outgoing == Outgoing::Pushed) getOutScene()->runAction(MoveBy::create(getDuration(), shift));
}

} // namespace engine
