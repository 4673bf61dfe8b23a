// Routes the device's Back key to the most recently registered scene. Registered objects are retained while
// registered; objects that are not a KeypadDelegate are skipped. A process-wide singleton, main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/input/KeypadDispatcher.h"

class KeypadDispatchCenter : public engine::Ref, public engine::KeypadListener {
public:
    static KeypadDispatchCenter* getInstance();

    // Appends without a duplicate check.
    void addDelegate(engine::Ref* object);
    // Removes the first occurrence; absent objects are ignored.
    void removeDelegate(engine::Ref* object);
    size_t count() const { return _delegates->count(); }

    void keyBackClicked() override;

private:
    KeypadDispatchCenter();

    engine::RefPtr<engine::Array> _delegates;
};
