// Collects the engine log lines written while an instance is alive, for tests that expect one clear line.
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

namespace core_test {

// Records the engine log while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

} // namespace core_test
