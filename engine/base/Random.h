// The random sources the game draws from. Seeded once (the command line's --seed), every choice repeats.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    // Uniform 32-bit value.
    static uint32_t arc4random();
    // Uniform in [0, 2^31), as the C library's lrand48.
    static long lrand48();
};

} // namespace engine
