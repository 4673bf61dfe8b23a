// --headless --monkey N: starts the game on the headless backend and sends it N random events (see Monkey),
// then prints how many events were sent, which scenes were visited and how many photos were saved.
#pragma once

#include "src/CommandLine.h"

#include <functional>

class MonkeyPlay {
public:
    using Launch = std::function<void(int width, int height)>;

    // Exit status: 0 when every event was sent (or the game quit, if allowed to); 1 when the game ended
    // although quitting was not allowed.
    static int run(const CommandLine& options, const std::string& language, const Launch& launch);
};
