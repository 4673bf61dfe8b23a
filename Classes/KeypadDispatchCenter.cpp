/*
 * Keeps the registered objects in order of registration and gives each key press or wheel turn to
 * a single one. The three input methods wrap their call in a lambda for toFront, which searches
 * from the end of the list; if it finds no KeypadDelegate, the input is dropped.
 */
#include "Classes/KeypadDispatchCenter.h"

#include "Classes/KeypadDelegate.h"
#include "engine/base/Log.h"

KeypadDispatchCenter* KeypadDispatchCenter::getInstance() {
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

// An object added twice must be removed twice; the entry left over keeps it alive and still
// receiving input.
void KeypadDispatchCenter::removeDelegate(engine::Ref* object) {
    _delegates->removeObject(object);
}

void KeypadDispatchCenter::keyBackClicked() {
    toFront([](KeypadDelegate* delegate) { delegate->onKeyBack(); });
}

void KeypadDispatchCenter::keyNavigated(engine::Key key) {
    toFront([key](KeypadDelegate* delegate) { delegate->onKeyNavigate(key); });
}

void KeypadDispatchCenter::wheelScrolled(float notches) {
    toFront([notches](KeypadDelegate* delegate) { delegate->onWheel(notches); });
}

void KeypadDispatchCenter::toFront(const std::function<void(KeypadDelegate*)>& call) {
    // The test comes before the decrement: three entries give 2, 1, 0, and an empty list never
    // enters the loop.
    for (size_t i = _delegates->count(); i-- > 0;) {
        // Held for the call: the scene may unregister itself (its last reference) while handling the key.
        engine::RefPtr<engine::Ref> object = _delegates->objectAtIndex(i);
        if (auto* delegate = dynamic_cast<KeypadDelegate*>(object.get())) {
            call(delegate);
            return;
        }
    }
}
