/*
 * Places the incoming scene one window width to the side given by fromSide(), moves it to the
 * origin, then calls finish().
 */
#include "engine/scene/TransitionMove.h"

#include "engine/actions/Action.h"
#include "engine/base/Director.h"

namespace engine {

void TransitionMove::startAnimation() {
    const float width = Director::getInstance()->getWinSize().width;
    getInScene()->setPosition(Vec2(fromSide() * width, 0));
    getInScene()->runAction(Sequence::create(
        {MoveTo::create(getDuration(), Vec2(0, 0)), CallFunc::create([this] { finish(); })}));
}

} // namespace engine
