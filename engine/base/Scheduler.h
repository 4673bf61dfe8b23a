// Per-target timers on the frame clock. Targets are identified by pointer; pausing a target pauses all of
// its timers. Timers added or removed during update() take effect safely.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionManager;

constexpr unsigned kRepeatForever = 0xfffffffe;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // Runs `callback` every `interval` seconds (0 = every frame) after `delay`, `repeat` + 1 times
    // (kRepeatForever for ever). A second schedule with the same target and key replaces the interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Time scale applied to dt (1 = real time).
    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    // Runs the due timers, then steps the action manager (when one is attached) with the same scaled dt.
    void update(float dt);
    void setActionManager(ActionManager* manager) { _actionManager = manager; }

private:
    struct Timer;
    struct TargetEntry;
    std::vector<std::unique_ptr<TargetEntry>> _targets;
    float _timeScale = 1;
    bool _updating = false;
    ActionManager* _actionManager = nullptr;
    TargetEntry* find(void* target) const;
    TargetEntry* findOrAdd(void* target, bool paused);
    void purgeDead();

public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
};

} // namespace engine
