/*
 * Turns audio requests into lines of text and replaces a file's contents with them, one request
 * per line.
 */
#include "platform/script/SoundLog.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <fstream>

std::string SoundLog::line(const engine::AudioEngine::Request& request) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", request.time);
    std::string text = std::string(time) + " " + request.kind;
    if (!request.path.empty()) text += " " + request.path;
    return text;
}

bool SoundLog::write(const std::string& file, const std::vector<engine::AudioEngine::Request>& requests) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& request : requests) out << line(request) << '\n';
    // Closing first flushes the buffered lines, so the test below also catches a write that fails
    // at the very end.
    out.close();
    if (!out) {
        engine::log("script: cannot write the sound log %s", file.c_str());
        return false;
    }
    return true;
}
