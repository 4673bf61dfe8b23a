// Routes the device's Back key (and the desktop's paging keys and wheel) to the most recently registered
// scene or overlay. Registered objects are retained while
// registered; objects that are not a KeypadDelegate are skipped. A process-wide singleton, main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/input/KeypadDispatcher.h"

#include <functional>

class KeypadDelegate;

class KeypadDispatchCenter : public engine::Ref, public engine::KeypadListener {
public:
    static KeypadDispatchCenter* getInstance();

    // Appends without a duplicate check.
    void addDelegate(engine::Ref* object);
    // Removes the first occurrence; absent objects are ignored.
    void removeDelegate(engine::Ref* object);
    size_t count() const { return _delegates->count(); }

    void keyBackClicked() override;
    void keyNavigated(engine::Key key) override;
    void wheelScrolled(float notches) override;

private:
    KeypadDispatchCenter();
    // Calls `call` on the most recently registered KeypadDelegate, held for the call.
    void toFront(const std::function<void(KeypadDelegate*)>& call);

    engine::RefPtr<engine::Array> _delegates;
};
