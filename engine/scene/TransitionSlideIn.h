// The incoming scene starts beside the window on one side and slides in by one window width, pushing the
// running scene off the other side.
#pragma once

#include "engine/scene/TransitionFromSide.h"

namespace engine {

class TransitionSlideIn : public TransitionFromSide {
public:
    static TransitionSlideIn* create(float duration, Scene* incoming, TransitionSide from) {
        return createAutoreleased<TransitionSlideIn>(duration, incoming, from, Outgoing::Pushed);
    }
};

} // namespace engine
