// The device's Back and Menu keys, and on the desktop the keys that page through lists and the mouse wheel,
// delivered to every registered listener in order of registration.
#pragma once

#include <functional>
#include <vector>

namespace engine {

enum class Key { Back, Menu, Up, Down, Left, Right, PageUp, PageDown, Home, End };

class KeypadListener {
public:
    virtual ~KeypadListener() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // The arrows, Page Up and Down, Home and End.
    virtual void keyNavigated(Key) {}
    // The wheel turned by `notches`: positive towards the user, to show what lies further down.
    virtual void wheelScrolled(float) {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadListener* listener);
    void removeDelegate(KeypadListener* listener);
    void removeAllDelegates();
    void dispatchKey(Key key);
    void dispatchWheel(float notches);

private:
    void deliver(const std::function<void(KeypadListener*)>& call);

    std::vector<KeypadListener*> _listeners;
    std::vector<KeypadListener*> _pendingRemoval;
    bool _dispatching = false;
};

} // namespace engine
