// Observers are marked while a notification is being posted and purged once no post is running.
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed: handlers may hold objects that must not be released during static destruction.
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(void* target, Handler handler, const std::string& name) {
    if (isObserving(target, name)) return;
    _observers.push_back({target, std::move(handler), name});
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (Observer& o : _observers) {
        if (o.target == target && o.name == name) o.removed = true;
    }
    purgeRemoved();
}

void NotificationCenter::removeAllObservers(void* target) {
    for (Observer& o : _observers) {
        if (o.target == target) o.removed = true;
    }
    purgeRemoved();
}

void NotificationCenter::removeAll() {
    for (Observer& o : _observers) o.removed = true;
    purgeRemoved();
}

bool NotificationCenter::isObserving(void* target, const std::string& name) const {
    return std::any_of(_observers.begin(), _observers.end(),
                       [&](const Observer& o) { return !o.removed && o.target == target && o.name == name; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++_posting;
    // Observers added during the post see the next one.
    const size_t count = _observers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_observers[i].removed || _observers[i].name != name) continue;
        Handler handler = _observers[i].handler; // the vector may grow during the call
        handler(object);
    }
    --_posting;
    purgeRemoved();
}

void NotificationCenter::purgeRemoved() {
    if (_posting > 0) return;
    std::erase_if(_observers, [](const Observer& o) { return o.removed; });
}

} // namespace engine
