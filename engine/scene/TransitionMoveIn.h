// The incoming scene starts beside the window on one side and moves in over the running scene, which stays
// in place.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionMoveIn : public TransitionScene {
public:
    static TransitionMoveIn* create(float duration, Scene* incoming, TransitionSide from);
    using TransitionScene::init;
    bool init(float duration, Scene* incoming, TransitionSide from);

protected:
    void startAnimation() override;

private:
    TransitionSide _from = TransitionSide::Right;
};

} // namespace engine
