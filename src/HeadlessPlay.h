// --headless --script FILE: reads and parses the script, starts the game on the headless backend with the
// script's surface size and language on the virtual clock, plays it and writes the sound log.
#pragma once

#include "CommandLine.h"

#include <functional>

class HeadlessPlay {
public:
    // Wall-clock time the virtual clock starts at (2026-01-01 00:00 UTC), so runs repeat exactly.
    static constexpr double kVirtualStart = 1767225600.0;

    using Launch = std::function<void(int width, int height)>;

    // Exit status: 0 played (or the game ended itself), 1 an expectation failed, 2 the script is unreadable
    // or malformed. `language` is the language unless the script sets one.
    static int run(const CommandLine& options, const std::string& language, const Launch& launch);
};
