// Sets a flag when destroyed, so tests can see exactly when the last reference went.
#pragma once

#include "engine/scene/Node.h"

class LifeProbe : public engine::Node {
public:
    static LifeProbe* create(bool* destroyed) {
        auto node = engine::adopt(new LifeProbe());
        node->_destroyed = destroyed;
        return engine::autoreleased(node);
    }
    ~LifeProbe() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};
