// Both logs end up as one line each: on standard error, or in the sink a test installed.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return format;
    std::string line(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void emit(LogPriority priority, const std::string& tag, const std::string& line) {
    // The work queue's thread logs too; a sink sees one line at a time.
    static std::mutex one;
    std::lock_guard<std::mutex> lock(one);
    if (sink()) {
        sink()(priority, tag, line);
        return;
    }
    if (tag.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", tag.c_str(), line.c_str());
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(LogPriority::Debug, "", line);
}

void platformLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(priority, tag ? tag : "", line);
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

} // namespace engine
