/*
 * Both scenes move by the same shift for the same time, so their edges stay together; from the
 * right at width 800, the incoming scene goes from x 800 to 0.
 */
#include "engine/scene/TransitionSlide.h"

#include "engine/actions/Action.h"
#include "engine/base/Director.h"

namespace engine {

void TransitionSlide::startAnimation() {
    const float width = Director::getInstance()->getWinSize().width;
    const Vec2 shift(-fromSide() * width, 0);
    getInScene()->setPosition(Vec2(fromSide() * width, 0));
    getInScene()->runAction(
        Sequence::create({MoveBy::create(getDuration(), shift), CallFunc::create([this] { finish(); })}));
    getOutScene()->runAction(MoveBy::create(getDuration(), shift));
}

} // namespace engine
