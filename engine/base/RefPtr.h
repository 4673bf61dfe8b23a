// Strong reference for C++-side owners: retains on acquire, releases on drop.
#pragma once

#include "engine/base/Ref.h"

#include <utility>

namespace engine {

template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(_p, std::exchange(o._p, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = std::exchange(_p, p);
        if (old) old->release();
    }
    // Takes over a reference the caller holds already (a new object's first one): no second retain.
    static RefPtr adopt(T* p) {
        RefPtr owner;
        owner._p = p;
        return owner;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

// RefPtr<T>::adopt with the type deduced: `auto texture = adopt(new Texture2D());`.
template <class T> RefPtr<T> adopt(T* p) {
    return RefPtr<T>::adopt(p);
}

// The pool's typed helper: gives the autorelease pool one reference to the owner's object, so that it lives
// at least to the end of the frame after the owner lets go, and returns it with its own type. A factory
// adopts what it creates, sets it up (returning nullptr frees it) and ends with `return autoreleased(obj);`.
template <class T> T* autoreleased(const RefPtr<T>& owner) {
    T* p = owner.get();
    if (p) {
        p->retain();
        p->autorelease();
    }
    return p;
}

// Allocates T, runs its init(args...) and returns it autoreleased, or nullptr (freed) when init fails.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    RefPtr<T> obj = adopt(new T());
    return obj->init(static_cast<Args&&>(args)...) ? autoreleased(obj) : nullptr;
}

} // namespace engine
