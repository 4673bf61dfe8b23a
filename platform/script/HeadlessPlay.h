// --headless --script FILE: reads and parses the script (before anything is created on disk), starts the game
// on the headless backend with the script's surface size and language on the virtual clock, plays it and
// writes the sound log.
#pragma once

#include "platform/script/ScriptCommand.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class HeadlessPlay {
public:
    using Launch = std::function<void(int width, int height)>;
    struct Options {
        // Shots are written relative to it (empty: the current folder).
        std::string outDir;
        // Where the sound log goes; empty for none.
        std::string soundLogFile;
        std::optional<uint64_t> seed;
    };

    // The commands of the script file; unset, with one log line, when it is unreadable or malformed.
    static std::optional<std::vector<ScriptCommand>> load(const std::string& file);
    // Exit status: 0 played (or the game ended itself), 1 an expectation failed. `language` is the
    // language unless the script sets one.
    static int run(const Options& options, const std::vector<ScriptCommand>& script,
                   const std::string& language, const Launch& launch);
};
