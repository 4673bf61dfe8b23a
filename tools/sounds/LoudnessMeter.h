// Integrated loudness after ITU-R BS.1770-4 (K-weighting, 400 ms blocks, absolute and relative gates), in
// LUFS.
#pragma once

#include "tools/sounds/Wave.h"

class LoudnessMeter {
public:
    // Returns -inf for silence or a sound shorter than one block.
    static double integrated(const Wave& wave);
};
