// Reference counting and the per-frame autorelease pool.
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ++_refCount;
}

void Ref::release() {
    if (_refCount == 0) {
        log("Ref: release() of an object without references (%p)", static_cast<void*>(this));
        return;
    }
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects still pooled at exit stay reachable instead of showing up as leaks.
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects = std::exchange(_objects, {});
    for (Ref* object : objects) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
