// Receiver of targeted touches: asked one touch at a time; claiming a touch in touchBegan (returning true)
// delivers that touch's moves and then either its end or its cancel, once, to this receiver.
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
    // False while the receiver cannot be reached by a finger (hidden, disabled, off the stage): the
    // dispatcher then cancels the touches it holds instead of delivering their moves or ends.
    virtual bool isTouchReachable() const { return true; }
};

} // namespace engine
