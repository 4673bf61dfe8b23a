// Actions: timed changes of a node. A running action retains its target; a finished action is removed by
// the action manager and releases what it retained. Time is kept in seconds; an interval action finishes on
// the frame where its elapsed time reaches its duration (within 1e-5 s, so 30 frames of 1/60 s make 0.5 s).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <functional>
#include <initializer_list>
#include <vector>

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

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _end, _delta;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _from = 255, _to = 255;
};

// From transparent to opaque, whatever the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
};

// From opaque to transparent, whatever the opacity at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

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

// Runs actions one after the other; instant actions between two frames all run in the frame they fall in.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> _actions; // retained
    std::vector<double> _ends;               // end time of each action
    size_t _current = 0;
    bool _currentStarted = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    ActionInterval* _inner = nullptr; // retained
};

class EaseBounceOut : public ActionInterval {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    ~EaseBounceOut() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    static float bounceTime(float t);

protected:
    ActionInterval* _inner = nullptr; // retained
};

} // namespace engine
