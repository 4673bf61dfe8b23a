// Root of a displayed tree: window-sized, anchor in the centre, placed by its lower-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // True for scenes that animate between two others (see Director).
    virtual bool isTransition() const { return false; }
};

} // namespace engine
