// Instant actions: call-backs that run once, in the frame where the action starts.
#pragma once

#include "engine/actions/Action.h"

#include <functional>

namespace engine {

class Node;

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

protected:
    std::function<void()> _fn;
};

// Calls back with the node running the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

protected:
    std::function<void(Node*)> _fn;
};

// Calls back with the node running the action and an opaque pointer given at creation.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    void update(float t) override;

protected:
    std::function<void(Node*, void*)> _fn;
    void* _data = nullptr;
};

} // namespace engine
