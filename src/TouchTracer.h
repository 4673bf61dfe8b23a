// --trace-touches: a touch receiver asked before every other one that claims nothing for itself but logs each
// touch as the engine delivers it ("touch began 0 320.0 568.9", world coordinates).
#pragma once

#include "engine/input/TouchDelegate.h"

class TouchTracer : public engine::TargetedTouchDelegate {
public:
    // Below every priority the game uses; it claims without swallowing, so the others still get the touch.
    static constexpr int kPriority = -100000;

    void install();
    void uninstall();

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
};
