// Collects the engine log lines written while an instance is alive, for tests that expect one clear line.
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

namespace render_test {

// Records the engine log while alive.
class LogRecorder {
public:
    LogRecorder() {
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            lines.push_back(line);
        });
    }
    ~LogRecorder() { engine::setLogSink(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    std::vector<std::string> lines;
};

} // namespace render_test
