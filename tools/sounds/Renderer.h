// Turns a score into samples: mixes every note's voice, runs the master low-pass and reverb, fades one-shot
// sounds and sets the level. A loop renders circularly, so its end flows into its start.
#pragma once

#include "tools/sounds/Score.h"
#include "tools/sounds/Wave.h"

class Renderer {
public:
    // Returns false (after logging one line) for a score naming an unknown instrument.
    static bool render(const Score& score, Wave& out);
};
