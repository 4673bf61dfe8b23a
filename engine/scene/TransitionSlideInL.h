// The incoming scene slides in from the left, pushing the running scene off to the right.
#pragma once

#include "engine/scene/TransitionSlide.h"

namespace engine {

class TransitionSlideInL : public TransitionSlide {
public:
    static TransitionSlideInL* create(float duration, Scene* incoming);

protected:
    float fromSide() const override { return -1; }
};

} // namespace engine
