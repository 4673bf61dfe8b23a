// The incoming scene starts beside the window on one side and comes in by one window width; the running
// scene stays in place under it (TransitionMoveIn) or is pushed off the other side (TransitionSlideIn).
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFromSide : public TransitionScene {
public:
    enum class Outgoing { Stays, Pushed };
    using TransitionScene::init;
    bool init(float duration, Scene* incoming, TransitionSide from, Outgoing outgoing);

protected:
    void startAnimation() override;
    // A scene that stays is covered by the incoming one; a pushed one never overlaps it.
    bool isInSceneOnTop() const override { return _outgoing == Outgoing::Stays; }

private:
    TransitionSide _from = TransitionSide::Right;
    Outgoing _outgoing = Outgoing::Stays;
};

} // namespace engine
