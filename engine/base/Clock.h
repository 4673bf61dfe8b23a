// The clocks the game reads. Real by default; the headless backend switches to a virtual clock that only
// moves when it advances, so scripted runs repeat exactly.
#pragma once

namespace engine {

class Clock {
public:
    // Wall-clock seconds since the epoch (virtual: a fixed start plus the advanced time).
    static double wallSeconds();
    static void useVirtual(double startWallSeconds);
    static bool isVirtual();
    static void advance(double seconds);
};

} // namespace engine
