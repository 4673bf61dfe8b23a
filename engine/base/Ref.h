// Intrusive reference counting. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which gives it up at the end of the frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _refCount; }

protected:
    Ref() = default;

private:
    unsigned _refCount = 1;
};

// Objects whose reference was handed over with autorelease(); drained once per frame by the director.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every pooled object once; objects pooled while draining go into the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

} // namespace engine
