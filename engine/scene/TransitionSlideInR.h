// The incoming scene slides in from the right, pushing the running scene off to the left.
#pragma once

#include "engine/scene/TransitionSlide.h"

namespace engine {

class TransitionSlideInR : public TransitionSlide {
public:
    static TransitionSlideInR* create(float duration, Scene* incoming);

protected:
    float fromSide() const override { return 1; }
};

} // namespace engine
