// Strong reference for C++-side owners: retains on acquire, releases on drop.
#pragma once

#include "engine/base/Ref.h"

#include <utility>

namespace engine {

template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = std::exchange(_p, std::exchange(o._p, nullptr)); if (old) old->release(); }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = std::exchange(_p, p);
        if (old) old->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

} // namespace engine
