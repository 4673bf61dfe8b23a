/*
 * Formats a printf-style message in two passes, the first to measure and the second to write, so
 * no fixed buffer here cuts it short.
 */
#include "jni/utils/BridgeLog.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void bridgeLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    // Measuring uses up its argument list, so it works on a copy.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    engine::platformLog(engine::LogPriority::Error, "from jni", "%s", text.data());
}
