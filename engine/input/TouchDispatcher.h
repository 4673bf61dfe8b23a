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
#include "engine/base/Types.h"

#include <memory>
#include <optional>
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
    // A second touch that begins within this time of a touch's end, and this close to where it ended, is the
    // second tap of a double tap: Android's double-tap timeout, and about its slop on a phone (design units).
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr float kDoubleTapDistance = 100;
    // While on, a touch that begins is offered to nobody; the touches already held go on.
    void setRefusingNewTouches(bool on) { _refusingNewTouches = on; }
    bool isRefusingNewTouches() const { return _refusingNewTouches; }
    // The time touches are told apart by, in seconds (the director's game time, set every frame).
    void setTime(double seconds) { _now = seconds; }

    // Every held touch is cancelled for its holder.
    void cancelAllTouches();
    // At a scene switch: every held touch is cancelled, and what continues the gesture that switched reaches
    // nobody: the fingers down now, until they lift, and a second tap of a double tap on the tap that ended
    // last (or on the lift of a finger down now). Every other touch reaches the new scene at once.
    void switchScenes();
    // Forgets every finger and lift: a fresh dispatcher for Director::reset.
    void forgetFingers();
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
    // Where and when a finger lifted.
    struct Lift {
        Vec2 at;
        double time = 0;
    };
    // Keeps count of the fingers down and of the last lift; false for a touch that reaches nobody.
    bool follow(Touch* touch, Phase phase);
    bool isSecondTapOf(const std::optional<Lift>& lift, const Touch* touch) const;
    std::vector<std::unique_ptr<Handler>> _handlers; // sorted by priority, then order
    std::vector<std::unique_ptr<Handler>> _toAdd;
    unsigned _nextOrder = 0;
    int _dispatching = 0;
    bool _dispatchEvents = true;
    bool _refusingNewTouches = false;
    double _now = 0;
    // Every finger down, claimed or not; those that were down at the last scene switch; the second taps
    // that followed a switch. The last two reach nobody.
    std::vector<RefPtr<Touch>> _down;
    std::vector<RefPtr<Touch>> _carried;
    std::vector<RefPtr<Touch>> _secondTaps;
    std::optional<Lift> _lastLift;
    // The lift a second tap would follow, until the next touch begins.
    std::optional<Lift> _switchingTap;

public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
};

} // namespace engine
