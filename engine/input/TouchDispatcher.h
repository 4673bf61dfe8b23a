// Targeted touch dispatch by priority: a lower value is asked first, equal priorities in order of
// registration. A claim that swallows hides the touch from the delegates after it. Delegates added or removed
// during a dispatch: a removed delegate is not called again from that moment; additions and priority changes
// apply after the current dispatch. Delegates are not retained; they must unregister before they die.
//
// The dispatcher owns the life of every claimed touch: its holder hears the moves and then exactly one of
// end or cancel. The touch is cancelled for its holder, and never ended, when the holder is removed or
// becomes unreachable, when a modal delegate is registered ahead of it, when dispatch is switched off, and
// when cancelAllTouches() runs (the director does at every scene switch).
#pragma once

#include "engine/base/RefPtr.h"

#include <memory>
#include <vector>

namespace engine {

class Touch;
class TargetedTouchDelegate;

class TouchDispatcher {
public:
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    // A swallowing delegate that covers everything asked after it: the touches those delegates hold at
    // the moment of registration are cancelled for them.
    void addModalDelegate(TargetedTouchDelegate* delegate, int priority);
    // The touches the delegate holds are cancelled for it first.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    int getPriority(const TargetedTouchDelegate* delegate) const;

    // Off while a scene transition runs: every incoming touch is ignored and the held ones are cancelled.
    void setDispatchEvents(bool on);
    bool isDispatchEvents() const { return _dispatchEvents; }
    // While on, a touch that begins is offered to nobody; the touches already held go on.
    void setRefusingNewTouches(bool on) { _refusingNewTouches = on; }
    bool isRefusingNewTouches() const { return _refusingNewTouches; }

    // Every held touch is cancelled for its holder.
    void cancelAllTouches();
    // The touches of holders that report themselves unreachable are cancelled for them.
    void cancelUnreachableTouches();

    // The platform's entry points.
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
        // Retained, so a claim never outlives the platform's touch object.
        std::vector<RefPtr<Touch>> claimed;
        bool removed = false;
        bool holds(const Touch* touch) const;
        void release(const Touch* touch);
    };
    enum class Phase { Began, Moved, Ended, Cancelled };
    // Keeps the handler list stable (no erasing, no reordering) while delegates are called.
    class Pass;

    Handler* add(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void offer(Touch* touch);
    void deliver(Touch* touch, Phase phase);
    void cancelFor(Handler* handler);
    void cancelFor(Handler* handler, Touch* touch);
    void cancelEverywhere(Touch* touch);
    void applyPending();
    std::vector<std::unique_ptr<Handler>> _handlers; // sorted by priority, then order
    std::vector<std::unique_ptr<Handler>> _toAdd;
    unsigned _nextOrder = 0;
    int _dispatching = 0;
    bool _dispatchEvents = true;
    bool _refusingNewTouches = false;

public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
};

} // namespace engine
