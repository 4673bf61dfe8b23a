// Targeted touch dispatch by priority: a lower value is asked first, equal priorities in order of
// registration. A claim that swallows hides the touch from the delegates after it. Delegates added or removed
// during a dispatch: a removed delegate is not called again from that moment; additions and priority changes
// apply after the current dispatch. Delegates are not retained; they must unregister before they die.
#pragma once

#include <set>
#include <vector>

namespace engine {

class Touch;
class TargetedTouchDelegate;

class TouchDispatcher {
public:
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    int getPriority(const TargetedTouchDelegate* delegate) const;

    // Off while a scene transition runs: every incoming touch is ignored.
    void setDispatchEvents(bool on) { _dispatchEvents = on; }
    bool isDispatchEvents() const { return _dispatchEvents; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

private:
    struct Handler {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned order;
        std::set<Touch*> claimed;
        bool removed = false;
    };
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void applyPending();
    void forgetClaims(Touch* touch);
    std::vector<Handler*> _handlers; // sorted by priority, then order
    std::vector<Handler*> _toAdd;
    unsigned _nextOrder = 0;
    int _dispatching = 0;
    bool _dispatchEvents = true;

public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
};

} // namespace engine
