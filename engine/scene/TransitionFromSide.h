// The incoming scene starts beside the window on one side and comes in by one window width; the running
// scene stays in place under it (move in) or is pushed off the other side (slide in).
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFromSide : public TransitionScene {
public:
    enum class Outgoing { Stays, Pushed };
    // The incoming scene moves in over the running scene, which stays in place.
    static TransitionFromSide* moveIn(float duration, Scene* incoming, TransitionSide from);
    // The incoming scene slides in, pushing the running scene off the other side.
    static TransitionFromSide* slideIn(float duration, Scene* incoming, TransitionSide from);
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
