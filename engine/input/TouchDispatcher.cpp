// Targeted touch dispatch. While a dispatch runs, handlers are never erased or reordered: removals mark the
// handler (it is skipped from then on and loses its claims), additions and priority changes wait in
// applyPending().
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>

namespace engine {

TouchDispatcher::~TouchDispatcher() {
    for (Handler* h : _handlers) delete h;
    for (Handler* h : _toAdd) delete h;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    if (isRegistered(delegate)) {
        log("TouchDispatcher: delegate registered twice; keeping the first registration");
        return;
    }
    auto* handler = new Handler{delegate, priority, swallowsTouches, _nextOrder++, {}, false};
    _toAdd.push_back(handler);
    applyPending();
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    for (Handler* h : _handlers) {
        if (h->delegate == delegate && !h->removed) {
            h->removed = true;
            h->claimed.clear();
        }
    }
    std::erase_if(_toAdd, [delegate](Handler* h) {
        if (h->delegate != delegate) return false;
        delete h;
        return true;
    });
    applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : _handlers) {
        h->removed = true;
        h->claimed.clear();
    }
    for (Handler* h : _toAdd) delete h;
    _toAdd.clear();
    applyPending();
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    for (auto* list : {&_handlers, &_toAdd}) {
        for (Handler* h : *list) {
            if (h->delegate == delegate && !h->removed) h->priority = priority;
        }
    }
    applyPending();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    auto matches = [delegate](const Handler* h) { return h->delegate == delegate && !h->removed; };
    return std::any_of(_handlers.begin(), _handlers.end(), matches) ||
           std::any_of(_toAdd.begin(), _toAdd.end(), matches);
}

int TouchDispatcher::getPriority(const TargetedTouchDelegate* delegate) const {
    for (const auto* list : {&_handlers, &_toAdd}) {
        for (const Handler* h : *list) {
            if (h->delegate == delegate && !h->removed) return h->priority;
        }
    }
    return 0;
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
    if (!_dispatchEvents) return;
    ++_dispatching;
    for (Touch* touch : touches) {
        if (!touch) continue;
        // A new finger may reuse the object of one whose end was never delivered (dispatch was off).
        if (phase == Phase::Began) forgetClaims(touch);
        // Index loop: the list is stable during a dispatch (see applyPending).
        for (size_t i = 0; i < _handlers.size(); ++i) {
            Handler* h = _handlers[i];
            if (h->removed) continue;
            if (phase == Phase::Began) {
                bool claimed = h->delegate->touchBegan(touch);
                if (!claimed || h->removed) continue;
                h->claimed.insert(touch);
                if (h->swallows) break;
                continue;
            }
            if (!h->claimed.contains(touch)) continue;
            if (phase == Phase::Moved) {
                h->delegate->touchMoved(touch);
            } else {
                h->claimed.erase(touch);
                if (phase == Phase::Ended)
                    h->delegate->touchEnded(touch);
                else
                    h->delegate->touchCancelled(touch);
            }
            if (h->swallows) break;
        }
        // A finished finger leaves no claim behind, even with a claimer hidden behind a swallowing one.
        if (phase == Phase::Ended || phase == Phase::Cancelled) forgetClaims(touch);
    }
    --_dispatching;
    applyPending();
}

void TouchDispatcher::forgetClaims(Touch* touch) {
    for (Handler* h : _handlers) h->claimed.erase(touch);
}

void TouchDispatcher::applyPending() {
    if (_dispatching > 0) return;
    std::erase_if(_handlers, [](Handler* h) {
        if (!h->removed) return false;
        delete h;
        return true;
    });
    _handlers.insert(_handlers.end(), _toAdd.begin(), _toAdd.end());
    _toAdd.clear();
    std::stable_sort(_handlers.begin(), _handlers.end(), [](const Handler* a, const Handler* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
}

} // namespace engine
