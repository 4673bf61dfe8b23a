// The game binary's command line: window play (default) or scripted headless play, folder overrides and the
// test hooks. Parsing is pure (no environment, no I/O) so every flag and error can be tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CommandLine {
public:
    enum class Action { Play, Help, Version, Error };

    // argv without the program name.
    static CommandLine parse(const std::vector<std::string>& args);
    static std::string usage(const std::string& program);

    Action action = Action::Play;
    // Set when action is Error: one line naming the offending argument.
    std::string error;

    bool headless = false;
    std::string scriptFile;
    // --monkey N: random play instead of a script; it quits through the quit dialog only when allowed.
    std::optional<long> monkeyEvents;
    bool monkeyAllowQuit = false;
    // --monkey-fingers: fingers held across events, and the controls checked after each burst.
    bool monkeyFingers = false;
    std::string outDir;
    std::string soundLogFile;
    std::optional<uint64_t> seed;

    // Surface size in pixels; unset: the default window size.
    std::optional<int> width, height;
    bool fullscreen = false;
    // Close the window after this many presented frames (tests and timing).
    std::optional<int> frames;
    // Log every touch the engine receives, in world coordinates.
    bool traceInput = false;

    // Two lowercase letters; empty: from the environment.
    std::string lang;
    std::string dataDir;
    std::string photosDir;
};
