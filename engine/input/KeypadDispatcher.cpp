// Keys and the wheel to every listener; listeners removed while a key is dispatched are skipped at once and
// dropped after the dispatch.
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

// Turns each key or wheel turn into a call that deliver() makes on the listeners in turn. Outside
// that walk removals edit the list directly; during it they collect in _pendingRemoval, so
// positions stay put. Adding a listener again withdraws its pending removal and keeps its old
// place.
void KeypadDispatcher::addDelegate(KeypadListener* listener) {
    if (!listener) return;
    std::erase(_pendingRemoval, listener);
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void KeypadDispatcher::removeDelegate(KeypadListener* listener) {
    if (_dispatching)
        _pendingRemoval.push_back(listener);
    else
        std::erase(_listeners, listener);
}

void KeypadDispatcher::removeAllDelegates() {
    // Copies the whole list, so listeners added earlier in this dispatch go too.
    if (_dispatching)
        _pendingRemoval = _listeners;
    else
        _listeners.clear();
}

void KeypadDispatcher::dispatchKey(Key key) {
    deliver([key](KeypadListener* listener) {
        if (key == Key::Back)
            listener->keyBackClicked();
        else if (key == Key::Menu)
            listener->keyMenuClicked();
        else
            listener->keyNavigated(key);
    });
}

void KeypadDispatcher::dispatchWheel(float notches) {
    deliver([notches](KeypadListener* listener) { listener->wheelScrolled(notches); });
}

void KeypadDispatcher::deliver(const std::function<void(KeypadListener*)>& call) {
    // A nested walk would clear the flag and erase entries while the outer one still indexes the
    // list.
    if (_dispatching) {
        log("KeypadDispatcher: key sent while a key is being dispatched; ignored");
        return;
    }
    _dispatching = true;
    // Listeners added during the dispatch hear the next key.
    const size_t count = _listeners.size();
    // By index, since a listener added from a callback may reallocate the vector.
    for (size_t i = 0; i < count; ++i) {
        KeypadListener* listener = _listeners[i];
        // Checked before each call: with A, B, C registered, if A removes B, C is called next.
        if (std::find(_pendingRemoval.begin(), _pendingRemoval.end(), listener) != _pendingRemoval.end())
            continue;
        call(listener);
    }
    _dispatching = false;
    for (KeypadListener* listener : _pendingRemoval) std::erase(_listeners, listener);
    _pendingRemoval.clear();
}

} // namespace engine
