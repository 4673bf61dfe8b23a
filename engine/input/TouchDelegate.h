// Receiver of targeted touches: asked one touch at a time; claiming a touch in touchBegan (returning true)
// delivers that touch's moves, end or cancel to this receiver.
#pragma once

namespace engine {

class Touch;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) = 0;
    virtual void touchEnded(Touch* touch) = 0;
    virtual void touchCancelled(Touch* touch) = 0;
};

} // namespace engine
