// The device's Back and Menu keys, delivered to every registered listener in order of registration.
#pragma once

#include <vector>

namespace engine {

class KeypadListener {
public:
    virtual ~KeypadListener() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

enum class Key { Back, Menu };

class KeypadDispatcher {
public:
    void addDelegate(KeypadListener* listener);
    void removeDelegate(KeypadListener* listener);
    void removeAllDelegates();
    void dispatchKey(Key key);

private:
    std::vector<KeypadListener*> _listeners;
    std::vector<KeypadListener*> _pendingRemoval;
    bool _dispatching = false;
};

} // namespace engine
