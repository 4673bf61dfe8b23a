// The incoming scene moves in from the right over the running scene.
#pragma once

#include "engine/scene/TransitionMove.h"

namespace engine {

class TransitionMoveInR : public TransitionMove {
public:
    static TransitionMoveInR* create(float duration, Scene* incoming);

protected:
    float fromSide() const override { return 1; }
};

} // namespace engine
