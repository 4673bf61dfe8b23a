/*
 * Builds a transition for a side chosen by the caller. On entering the stage it puts the incoming
 * scene one window width away on that side, moves it to the origin and then calls finish().
 */
#include "engine/scene/TransitionMoveIn.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"

namespace engine {

TransitionMoveIn* TransitionMoveIn::create(float duration, Scene* incoming, TransitionSide from) {
    return createAutoreleased<TransitionMoveIn>(duration, incoming, from);
}

bool TransitionMoveIn::init(float duration, Scene* incoming, TransitionSide from) {
    // Only stored here; startAnimation() reads it once the transition enters.
    _from = from;
    return TransitionScene::init(duration, incoming);
}

void TransitionMoveIn::startAnimation() {
    const float width = Director::getInstance()->getWinSize().width;
    getInScene()->setPosition(Vec2(sideSign(_from) * width, 0));
    getInScene()->runAction(Sequence::create(
        {MoveTo::create(getDuration(), Vec2(0, 0)), CallFunc::create([this] { finish(); })}));
}

} // namespace engine
