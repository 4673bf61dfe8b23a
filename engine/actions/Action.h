// Actions: timed changes of a node. A running action retains its target; a finished action is removed by
// the action manager and releases what it retained. Time is kept in seconds; an interval action finishes on
// the frame where its elapsed time reaches its duration (within 1e-5 s, so 30 frames of 1/60 s make 0.5 s).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    // dt in seconds since the previous step.
    virtual void step(float dt);
    // t in [0, 1] for interval actions.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    double getElapsed() const { return _elapsed; }
    bool initWithDuration(float d);
    // An interval action finishes when its elapsed time is this close to its duration.
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    double _elapsed = 0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool _done = false;
};

} // namespace engine
