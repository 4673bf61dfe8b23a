// The incoming scene starts beside the window on one side and slides in by one window width, pushing the
// running scene off the other side.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionSlideIn : public TransitionScene {
public:
    static TransitionSlideIn* create(float duration, Scene* incoming, TransitionSide from);
    using TransitionScene::init;
    bool init(float duration, Scene* incoming, TransitionSide from);

protected:
    void startAnimation() override;
    bool isInSceneOnTop() const override { return false; }

private:
    TransitionSide _from = TransitionSide::Right;
};

} // namespace engine
