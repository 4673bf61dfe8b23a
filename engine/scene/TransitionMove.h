// Base of transitions where the incoming scene moves in over the outgoing one, which stays in place.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionMove : public TransitionScene {
protected:
    // -1: the incoming scene comes in from the left; +1: from the right.
    virtual float fromSide() const = 0;
    void startAnimation() override;
};

} // namespace engine
