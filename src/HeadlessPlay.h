// --headless --script FILE: reads and parses the script (before anything is created on disk), starts the game
// on the headless backend with the script's surface size and language on the virtual clock, plays it and
// writes the sound log.
#pragma once

#include "src/CommandLine.h"
#include "src/ScriptCommand.h"

#include <functional>
#include <optional>
#include <vector>

class HeadlessPlay {
public:
    using Launch = std::function<void(int width, int height)>;

    // The commands of the script file; unset, with one log line, when it is unreadable or malformed.
    static std::optional<std::vector<ScriptCommand>> load(const std::string& file);
    // Exit status: 0 played (or the game ended itself), 1 an expectation failed. `language` is the
    // language unless the script sets one.
    static int run(const CommandLine& options, const std::vector<ScriptCommand>& script,
                   const std::string& language, const Launch& launch);
};
