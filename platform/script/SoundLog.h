// The --sound-log file: one line per audio request, "<virtual seconds, 3 decimals> <request> <path>".
#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

class SoundLog {
public:
    static std::string line(const engine::AudioEngine::Request& request);
    // Logs one line and returns false when the file cannot be written.
    static bool write(const std::string& file, const std::vector<engine::AudioEngine::Request>& requests);
};
