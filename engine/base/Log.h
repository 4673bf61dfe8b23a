// The engine's debug log and the platform log. Both write one line per call to standard error by default;
// a test can install a sink to read what was written.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Debug = 3, Info = 4, Warn = 5, Error = 6 };

// Debug log: printf-style, one line (a trailing newline is added when missing).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Platform log with a priority and a tag, written as "<tag>: <text>".
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every line of both logs (tag empty for the debug log). Pass nullptr to restore stderr.
using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace engine
