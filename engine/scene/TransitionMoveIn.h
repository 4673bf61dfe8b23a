// The incoming scene starts beside the window on one side and moves in over the running scene, which stays
// in place.
#pragma once

#include "engine/scene/TransitionFromSide.h"

namespace engine {

class TransitionMoveIn : public TransitionFromSide {
public:
    static TransitionMoveIn* create(float duration, Scene* incoming, TransitionSide from) {
        return createAutoreleased<TransitionMoveIn>(duration, incoming, from, Outgoing::Stays);
    }
};

} // namespace engine
