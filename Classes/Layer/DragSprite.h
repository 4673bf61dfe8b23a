// A picture that one finger drags around: it jumps under the finger and, when return home is set, back to
// its home position when the finger lifts. It handles its own touches while it is on the stage.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <string>

class DragSprite : public engine::Sprite, public engine::TargetedTouchDelegate {
public:
    // `path` is a full picture path; null when the picture cannot be loaded.
    static DragSprite* initDragSpriteWithFile(const std::string& path);

    // Takes effect at the next registration, so set it before the sprite goes on the stage.
    virtual void setTouchDown(bool swallow) { _touchDown = swallow; }
    void setCanDrag(bool enable);
    bool isRegistered() const { return _registered; }

    void onEnter() override;
    void onExit() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    bool isTouchReachable() const override { return isRunning() && isVisibleOnStage(); }

    // Where the sprite jumps when released, when returnHome is set.
    engine::Vec2 home;
    bool returnHome = true;
    // Hears the sprite let go of (lifted or cancelled), after any jump home.
    std::function<void(DragSprite* sprite)> dropped;

private:
    void letGo();

    bool _registered = false;
    float _touchPriority = -20;
    bool _touchDown = true;
};
