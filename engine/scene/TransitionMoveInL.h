// The incoming scene moves in from the left over the running scene.
#pragma once

#include "engine/scene/TransitionMove.h"

namespace engine {

class TransitionMoveInL : public TransitionMove {
public:
    static TransitionMoveInL* create(float duration, Scene* incoming);

protected:
    float fromSide() const override { return -1; }
};

} // namespace engine
