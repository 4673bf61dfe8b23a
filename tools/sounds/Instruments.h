// The synthesiser's voices: each renders one note as mono samples, including the ring after its release.
#pragma once

#include "tools/sounds/Score.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Instruments {
public:
    // seed makes the noise of each note repeatable. Returns false for an unknown instrument.
    static bool render(const Note& note, int rate, uint32_t seed, std::vector<float>& out);
};
