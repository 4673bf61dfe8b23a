// Real time from gettimeofday, or a virtual time that moves only when advanced.
#include "engine/base/Clock.h"

#include <sys/time.h>

namespace engine {

namespace {

struct VirtualClock {
    bool on = false;
    double start = 0;
    double advanced = 0;
};

VirtualClock& state() {
    static VirtualClock c;
    return c;
}

} // namespace

double Clock::wallSeconds() {
    if (state().on) return state().start + state().advanced;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

void Clock::useVirtual(double startWallSeconds) {
    state() = {true, startWallSeconds, 0};
}

bool Clock::isVirtual() {
    return state().on;
}

void Clock::advance(double seconds) {
    if (state().on) state().advanced += seconds;
}

} // namespace engine
