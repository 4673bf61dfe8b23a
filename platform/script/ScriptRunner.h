// Plays parsed script commands on the headless backend, one frame of 1/60 s of virtual time at a time.
// Touches are given in world coordinates. Outcomes and failures are written to the engine's log.
#pragma once

#include "platform/script/ScriptCommand.h"

#include <string>
#include <vector>

namespace platform {
class HeadlessApp;
}

class ScriptRunner {
public:
    // Shots are written relative to outDir (empty: the current folder).
    ScriptRunner(platform::HeadlessApp& app, std::string outDir);

    // 0 when every command ran or the game ended itself; 1 when an expectation or a shot failed. The
    // setup commands (size, scale, lang) are applied before the game starts and skipped here.
    int run(const std::vector<ScriptCommand>& commands);

    // Frames a duration takes: seconds × 60, rounded.
    static int framesFor(double seconds);

private:
    enum class Outcome { Next, Ended, Failed };

    Outcome execute(const ScriptCommand& c);
    // Runs frames; Ended as soon as the game has ended itself.
    Outcome frames(int count);
    Outcome tap(const ScriptCommand& c);
    Outcome drag(const ScriptCommand& c);
    Outcome shot(const ScriptCommand& c);
    Outcome expectScene(const ScriptCommand& c);
    Outcome expectSound(const ScriptCommand& c);
    static bool gameEnded();

    platform::HeadlessApp& _app;
    std::string _outDir;
    // Requests before this index were looked at by an earlier expect-sound.
    size_t _soundMark = 0;
};
