// Base of transitions that move both scenes by one window width: the incoming scene starts beside the
// window and pushes the outgoing one off the other side.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionSlide : public TransitionScene {
protected:
    // -1: the incoming scene comes in from the left; +1: from the right.
    virtual float fromSide() const = 0;
    void startAnimation() override;
    bool isInSceneOnTop() const override { return false; }
};

} // namespace engine
