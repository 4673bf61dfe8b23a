// Actions that run an inner action on an eased clock. They own their inner action.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

class EaseBounceOut : public ActionInterval {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    static float bounceTime(float t);

protected:
    RefPtr<ActionInterval> _inner;
};

} // namespace engine
