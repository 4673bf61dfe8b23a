// --headless --script FILE: reads and parses the script, starts the game on the headless backend with the
// script's surface size and language on the virtual clock, plays it and writes the sound log.
#pragma once

#include "src/CommandLine.h"

#include <functional>

class HeadlessPlay {
public:
    using Launch = std::function<void(int width, int height)>;

    // Exit status: 0 played (or the game ended itself), 1 an expectation failed, 2 the script is unreadable
    // or malformed. `language` is the language unless the script sets one.
    static int run(const CommandLine& options, const std::string& language, const Launch& launch);
};
