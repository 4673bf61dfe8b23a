// Named notifications to observers. Observers added or removed while posting take effect safely.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter& getInstance();
    using Handler = std::function<void(Ref* object)>;
    void addObserver(void* target, Handler handler, const std::string& name);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    // Every observer of every target (a fresh engine for tests).
    void removeAll();
    bool isObserving(void* target, const std::string& name) const;
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        void* target;
        Handler handler;
        std::string name;
        bool removed = false;
    };
    std::vector<Observer> _observers;
    int _posting = 0;
    void purgeRemoved();
};

} // namespace engine
