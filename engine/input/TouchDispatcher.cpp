// Targeted touch dispatch. While a pass runs (a dispatch, or a round of cancels), handlers are never erased
// or reordered: removals mark the handler (it is skipped from then on), additions and priority changes wait
// in applyPending(). A claim is released before its holder hears the end or the cancel, so a holder that
// removes itself or others from inside a call is never called twice for one touch.
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace engine {

class TouchDispatcher::Pass {
public:
    explicit Pass(TouchDispatcher& dispatcher) : _dispatcher(dispatcher) { ++_dispatcher._dispatching; }
    ~Pass() {
        --_dispatcher._dispatching;
        _dispatcher.applyPending();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    TouchDispatcher& _dispatcher;
};

bool TouchDispatcher::Handler::holds(const Touch* touch) const {
    return std::any_of(claimed.begin(), claimed.end(),
                       [touch](const RefPtr<Touch>& t) { return t == touch; });
}

void TouchDispatcher::Handler::release(const Touch* touch) {
    std::erase_if(claimed, [touch](const RefPtr<Touch>& t) { return t == touch; });
}

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher::Handler* TouchDispatcher::add(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return nullptr;
    if (isRegistered(delegate)) {
        log("TouchDispatcher: delegate registered twice; keeping the first registration");
        return nullptr;
    }
    _toAdd.push_back(
        std::make_unique<Handler>(Handler{delegate, priority, swallows, _nextOrder++, {}, false}));
    Handler* handler = _toAdd.back().get();
    applyPending();
    return handler;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    add(delegate, priority, swallowsTouches);
}

void TouchDispatcher::addModalDelegate(TargetedTouchDelegate* delegate, int priority) {
    Handler* modal = add(delegate, priority, true);
    if (!modal) return;
    Pass pass(*this);
    // Equal priorities registered earlier are asked before the new delegate, so only higher ones are covered.
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (h != modal && !h->removed && h->priority > priority) cancelFor(h);
    }
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    Pass pass(*this);
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (h->delegate != delegate || h->removed) continue;
        h->removed = true;
        cancelFor(h);
    }
    std::erase_if(_toAdd, [delegate](const std::unique_ptr<Handler>& h) { return h->delegate == delegate; });
}

void TouchDispatcher::removeAllDelegates() {
    Pass pass(*this);
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (h->removed) continue;
        h->removed = true;
        cancelFor(h);
    }
    _toAdd.clear();
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    for (auto* list : {&_handlers, &_toAdd}) {
        for (const std::unique_ptr<Handler>& h : *list) {
            if (h->delegate == delegate && !h->removed) h->priority = priority;
        }
    }
    applyPending();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    auto matches = [delegate](const std::unique_ptr<Handler>& h) {
        return h->delegate == delegate && !h->removed;
    };
    return std::any_of(_handlers.begin(), _handlers.end(), matches) ||
           std::any_of(_toAdd.begin(), _toAdd.end(), matches);
}

int TouchDispatcher::getPriority(const TargetedTouchDelegate* delegate) const {
    for (const auto* list : {&_handlers, &_toAdd}) {
        for (const std::unique_ptr<Handler>& h : *list) {
            if (h->delegate == delegate && !h->removed) return h->priority;
        }
    }
    return 0;
}

void TouchDispatcher::setDispatchEvents(bool on) {
    const bool wasOn = _dispatchEvents;
    _dispatchEvents = on;
    if (wasOn && !on) cancelAllTouches();
}

void TouchDispatcher::cancelAllTouches() {
    Pass pass(*this);
    for (size_t i = 0; i < _handlers.size(); ++i) {
        if (!_handlers[i]->removed) cancelFor(_handlers[i].get());
    }
}

void TouchDispatcher::switchScenes() {
    cancelAllTouches();
    _carried = _down;
    _switchingTap = _lastLift;
}

void TouchDispatcher::cancelUnreachableTouches() {
    Pass pass(*this);
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (!h->removed && !h->claimed.empty() && !h->delegate->isTouchReachable()) cancelFor(h);
    }
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Began);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Moved);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Ended);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Cancelled);
}

void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    // Fingers are counted while dispatch is off too: one down through a transition is still down after it.
    std::vector<Touch*> reaching;
    for (Touch* touch : touches)
        if (touch && follow(touch, phase)) reaching.push_back(touch);
    if (!_dispatchEvents) return;
    Pass pass(*this);
    // A holder hidden or disabled since the last event hears the cancel before anything new.
    cancelUnreachableTouches();
    for (Touch* touch : reaching) {
        if (phase != Phase::Began) {
            deliver(touch, phase);
            continue;
        }
        // A new finger may reuse the object of one whose end never came: that one is over.
        cancelEverywhere(touch);
        if (!_refusingNewTouches) offer(touch);
    }
}

bool TouchDispatcher::follow(Touch* touch, Phase phase) {
    const auto same = [touch](const RefPtr<Touch>& t) { return t == touch; };
    const bool carried = std::any_of(_carried.begin(), _carried.end(), same);
    const bool unheard = carried || std::any_of(_secondTaps.begin(), _secondTaps.end(), same);
    if (phase == Phase::Moved) return !unheard;
    // A began touch may reuse the object of a finger whose end never came: that finger is over.
    for (auto* list : {&_down, &_carried, &_secondTaps}) std::erase_if(*list, same);
    if (phase == Phase::Began) {
        const bool secondTap = isSecondTapOf(_switchingTap, touch);
        _switchingTap.reset();
        _down.emplace_back(touch);
        if (secondTap) _secondTaps.emplace_back(touch);
        return !secondTap;
    }
    if (phase == Phase::Ended) {
        _lastLift = Lift{touch->getLocation(), _now};
        if (carried) _switchingTap = _lastLift;
    }
    return !unheard;
}

void TouchDispatcher::forgetFingers() {
    _down.clear();
    _carried.clear();
    _secondTaps.clear();
    _lastLift.reset();
    _switchingTap.reset();
    _now = 0;
}

bool TouchDispatcher::isSecondTapOf(const std::optional<Lift>& lift, const Touch* touch) const {
    // Within 1e-5 s, as the director counts time: 18 frames of 1/60 s make the 0.3 s.
    return lift && _now - lift->time <= kDoubleTapSeconds + 1e-5 &&
           touch->getLocation().distance(lift->at) <= kDoubleTapDistance;
}

void TouchDispatcher::offer(Touch* touch) {
    // Index loop: the list is stable during a pass.
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        // A delegate that could not keep the touch does not get to claim it (a hidden grid over a photo).
        if (h->removed || !h->delegate->isTouchReachable()) continue;
        const bool claimed = h->delegate->touchBegan(touch);
        if (!claimed || h->removed) continue;
        h->claimed.emplace_back(touch);
        if (h->swallows) break;
    }
}

void TouchDispatcher::deliver(Touch* touch, Phase phase) {
    RefPtr<Touch> keep(touch);
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (h->removed || !h->holds(touch)) continue;
        if (!h->delegate->isTouchReachable() || phase == Phase::Cancelled) {
            cancelFor(h, touch);
        } else if (phase == Phase::Moved) {
            h->delegate->touchMoved(touch);
        } else {
            h->release(touch);
            h->delegate->touchEnded(touch);
        }
    }
}

void TouchDispatcher::cancelFor(Handler* handler) {
    while (!handler->claimed.empty()) {
        RefPtr<Touch> touch = handler->claimed.front();
        cancelFor(handler, touch.get());
    }
}

void TouchDispatcher::cancelFor(Handler* handler, Touch* touch) {
    RefPtr<Touch> keep(touch);
    handler->release(touch);
    handler->delegate->touchCancelled(touch);
}

void TouchDispatcher::cancelEverywhere(Touch* touch) {
    for (size_t i = 0; i < _handlers.size(); ++i) {
        Handler* h = _handlers[i].get();
        if (!h->removed && h->holds(touch)) cancelFor(h, touch);
    }
}

void TouchDispatcher::applyPending() {
    if (_dispatching > 0) return;
    std::erase_if(_handlers, [](const std::unique_ptr<Handler>& h) { return h->removed; });
    _handlers.insert(_handlers.end(), std::make_move_iterator(_toAdd.begin()),
                     std::make_move_iterator(_toAdd.end()));
    _toAdd.clear();
    std::stable_sort(_handlers.begin(), _handlers.end(),
                     [](const std::unique_ptr<Handler>& a, const std::unique_ptr<Handler>& b) {
                         return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
                     });
}

} // namespace engine
