// Timers live in per-target entries. While update() runs, removals only mark timers and entries; they are
// deleted once the pass is over, and timers added meanwhile first run in the next pass.
#include "engine/base/Scheduler.h"

#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
// Same tolerance as the actions: 30 frames of 1/60 s make 0.5 s.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

// One scheduled callback. `elapsed` counts toward the delay first, if there is one, and then
// toward each interval.
struct Scheduler::Timer {
    Callback callback;
    std::string key;
    float interval;
    unsigned repeat;
    float delay;
    double elapsed = 0;
    unsigned fired = 0;
    bool waitingForDelay;
    bool removed = false;

    // A sum of frame times may fall a hair short of the span and still count; the small negative
    // remainder carries into the next span, so early firing does not add up.
    bool due(double span) const { return elapsed >= span - kTimeEpsilon; }

    // Returns false once the timer has fired its last time.
    bool tick(float dt) {
        elapsed += dt;
        // The end of the delay is itself the first firing: delay 2 and interval 0.5 fire at about
        // 2, 2.5 and 3 seconds.
        if (waitingForDelay) {
            if (!due(delay)) return true;
            waitingForDelay = false;
            return fire(delay);
        }
        if (!due(interval)) return true;
        return fire(interval);
    }

    bool fire(double span) {
        // Read before the span is subtracted, so the callback gets the whole time counted, carry
        // included.
        float since = static_cast<float>(elapsed);
        elapsed -= span;
        // A small overshoot is kept: interval 0.5 reached at 0.52 leaves 0.02 for the next round,
        // while 1.3 would leave 0.8 and is dropped to 0. With interval 0 this clears each frame's
        // time.
        if (elapsed > interval) elapsed = 0; // a long frame fires once, not in a burst
        ++fired;
        // With repeat 2, firings 1 and 2 return true and the third ends the timer.
        bool more = repeat == kRepeatForever || fired <= repeat;
        // Marked before the call, so the call may schedule its key afresh.
        if (!more) removed = true;
        // Safe to call in place: timers are only deleted once the update pass is over.
        callback(since);
        return more;
    }
};

// The target is only compared by address, never retained. Timers are held by pointer so that they
// stay put when a callback makes the vector grow.
struct Scheduler::TargetEntry {
    void* target;
    bool paused;
    bool dead = false;
    std::vector<std::unique_ptr<Timer>> timers;

    // Skips removed timers, so a key can be scheduled again before the old timer is purged.
    Timer* find(const std::string& key) const {
        for (const std::unique_ptr<Timer>& t : timers) {
            if (!t->removed && t->key == key) return t.get();
        }
        return nullptr;
    }
    bool empty() const {
        return std::all_of(timers.begin(), timers.end(),
                           [](const std::unique_ptr<Timer>& t) { return t->removed; });
    }
};

// Defined here because destroying the entries needs the complete nested types, which the header
// only declares.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::find(void* target) const {
    for (const std::unique_ptr<TargetEntry>& e : _targets) {
        if (!e->dead && e->target == target) return e.get();
    }
    return nullptr;
}

// `paused` applies to a new entry only; an existing one keeps its state.
Scheduler::TargetEntry* Scheduler::findOrAdd(void* target, bool paused) {
    if (TargetEntry* e = find(target)) return e;
    _targets.push_back(std::make_unique<TargetEntry>(TargetEntry{target, paused, false, {}}));
    return _targets.back().get();
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    TargetEntry* entry = findOrAdd(target, paused);
    // Only the interval changes: the new callback, repeat and delay are dropped, and the elapsed
    // time runs on.
    if (Timer* existing = entry->find(key)) {
        existing->interval = interval;
        return;
    }
    entry->timers.push_back(
        std::make_unique<Timer>(Timer{std::move(callback), key, interval, repeat, delay, 0, 0, delay > 0}));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    if (Timer* t = entry->find(key)) t->removed = true;
    // A dead entry is invisible to find(), so scheduling this target again during the pass creates
    // a new entry at the end.
    if (entry->empty()) entry->dead = true;
    purgeDead();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    for (const std::unique_ptr<Timer>& t : entry->timers) t->removed = true;
    entry->dead = true;
    purgeDead();
}

void Scheduler::unscheduleAll() {
    for (const std::unique_ptr<TargetEntry>& e : _targets) {
        for (const std::unique_ptr<Timer>& t : e->timers) t->removed = true;
        e->dead = true;
    }
    purgeDead();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TargetEntry* entry = find(target);
    return entry && entry->find(key);
}

// Nothing is remembered for a target without timers.
void Scheduler::pauseTarget(void* target) {
    if (TargetEntry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetEntry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetEntry* e = find(target);
    return e && e->paused;
}

void Scheduler::update(float dt) {
    dt *= _timeScale;
    _updating = true;
    // Both counts are taken up front, which keeps timers added by callbacks out of this pass.
    const size_t targetCount = _targets.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetEntry* entry = _targets[i].get();
        const size_t timerCount = entry->timers.size();
        // Checked before each timer, since a callback may pause or unschedule its own target.
        for (size_t j = 0; j < timerCount && !entry->dead && !entry->paused; ++j) {
            Timer* timer = entry->timers[j].get();
            if (timer->removed) continue;
            if (!timer->tick(dt)) timer->removed = true;
        }
        if (entry->empty()) entry->dead = true;
    }
    _updating = false;
    purgeDead();
    // Runs after the purge with `_updating` off, so removals made by actions take effect at once.
    if (_actionManager) _actionManager->update(dt);
}

void Scheduler::purgeDead() {
    // A callback may be unscheduling its own timer; deleting it now would destroy the function
    // while it runs.
    if (_updating) return;
    for (const std::unique_ptr<TargetEntry>& e : _targets)
        std::erase_if(e->timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    std::erase_if(_targets,
                  [](const std::unique_ptr<TargetEntry>& e) { return e->dead || e->timers.empty(); });
}

} // namespace engine
