/*
 * Keeps registered objects in the order they were added and searches them from the end when the
 * Back key arrives. The first KeypadDelegate found handles the key alone.
 */
#include "Classes/KeypadDispatchCenter.h"

#include "Classes/KeypadDelegate.h"
#include "engine/base/Log.h"

KeypadDispatchCenter* KeypadDispatchCenter::getInstance() {
    // Created on first use and never deleted.
    static KeypadDispatchCenter* instance = new KeypadDispatchCenter();
    return instance;
}

KeypadDispatchCenter::KeypadDispatchCenter() : _delegates(engine::Array::create()) {}

void KeypadDispatchCenter::addDelegate(engine::Ref* object) {
    if (!object) {
        engine::log("KeypadDispatchCenter::addDelegate ignores an empty object");
        return;
    }
    _delegates->addObject(object);
}

void KeypadDispatchCenter::removeDelegate(engine::Ref* object) {
    _delegates->removeObject(object);
}

void KeypadDispatchCenter::keyBackClicked() {
    // The index is tested before it is decremented, so an empty array ends the unsigned loop at
    // once.
    for (size_t i = _delegates->count(); i-- > 0;) {
        // Held for the call: the scene may unregister itself (its last reference) while handling the key.
        engine::RefPtr<engine::Ref> object = _delegates->objectAtIndex(i);
        if (auto* delegate = dynamic_cast<KeypadDelegate*>(object.get())) {
            delegate->onKeyBack();
            return;
        }
    }
}
