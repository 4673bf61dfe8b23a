/*
 * Wraps functions as instant actions: update() ignores the progress it is given and makes the
 * call, or does nothing when the function is empty.
 */
#include "engine/actions/InstantActions.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto action = adopt(new CallFunc());
    action->_fn = std::move(fn);
    return autoreleased(action);
}

void CallFunc::update(float) {
    if (_fn) _fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto action = adopt(new CallFuncN());
    action->_fn = std::move(fn);
    return autoreleased(action);
}

void CallFuncN::update(float) {
    if (_fn) _fn(_target);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto action = adopt(new CallFuncND());
    action->_fn = std::move(fn);
    // Only the pointer is kept; the caller must keep what it points to alive until the call-back
    // has run.
    action->_data = data;
    return autoreleased(action);
}

void CallFuncND::update(float) {
    if (_fn) _fn(_target, _data);
}

} // namespace engine
