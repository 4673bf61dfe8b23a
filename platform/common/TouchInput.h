// Turns pointer events (the mouse, real fingers) given in surface pixels into engine touches in world
// coordinates and hands them to the director's touch dispatcher. Each source keeps one engine touch from
// down to up; engine touch ids are the lowest free ones, so the mouse alone is always finger 0.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <map>

namespace platform {

class TouchInput {
public:
    // Any value that tells pointers apart (the mouse and each SDL finger have their own).
    using Source = int64_t;

    void down(Source source, const engine::Vec2& surfacePixel);
    void move(Source source, const engine::Vec2& surfacePixel);
    void up(Source source, const engine::Vec2& surfacePixel);
    // Every touch still down is cancelled (focus lost, window closed).
    void cancelAll();
    bool isDown(Source source) const { return _touches.count(source) != 0; }

private:
    int freeId() const;
    static engine::Vec2 toWorld(const engine::Vec2& surfacePixel);

    std::map<Source, engine::RefPtr<engine::Touch>> _touches;
};

} // namespace platform
