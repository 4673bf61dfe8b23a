// Collects the lines of the engine's debug and platform logs while alive.
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

class LogCapture {
public:
    // The sink keeps this object's address, which is why copying is deleted.
    LogCapture() {
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            std::string text = line;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            _lines.push_back(text);
        });
    }
    // Clears the sink instead of restoring an earlier one, so the lifetimes of two captures must
    // not overlap.
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};
