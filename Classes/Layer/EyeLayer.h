// An invisible layer that watches every touch and shifts one eye sprite a few units towards the finger,
// back to rest when the finger lifts. It claims touches at -130 without swallowing, so every other listener
// still gets them.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}

class EyeLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -130;
    // Furthest the eye moves from rest on either axis.
    static constexpr float kMaxShift = 5;
    // Horizontal gain 1/64; vertical gain 1/96, applied as a division so that 96 units give exactly 1.
    static constexpr float kGainX = 0.015625f;
    static constexpr float kDivisorY = 96;

    static EyeLayer* createOne();
    bool init() override;

    // Not owned; records the sprite's current position as the rest position.
    void setEye(engine::Sprite* eye);
    // A world point; x exactly 0 means the finger lifted.
    void rollEyes(const engine::Vec2& point);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch*) override { return true; }
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    engine::Sprite* _eye = nullptr;
    engine::Vec2 _restPosition;
};
