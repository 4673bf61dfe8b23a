// One engine behind both random functions, so a single seed repeats every choice.
#include "engine/base/Random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 g(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return g;
}

} // namespace

void Random::seed(uint64_t seed) {
    generator().seed(seed);
}

uint32_t Random::arc4random() {
    return static_cast<uint32_t>(generator()() >> 32);
}

long Random::lrand48() {
    return static_cast<long>(generator()() >> 33);
}

} // namespace engine
