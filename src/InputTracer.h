// --trace-input: logs every touch and key as the engine delivers them ("touch began 0 320.0 568.9" in world
// coordinates, "key back", "key menu"). It is asked before every other touch receiver and claims touches
// without swallowing them, so the game still gets each one.
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDelegate.h"

class InputTracer : public engine::TargetedTouchDelegate, public engine::KeypadListener {
public:
    // Below every priority the game uses.
    static constexpr int kPriority = -100000;

    void install();
    void uninstall();

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
};
