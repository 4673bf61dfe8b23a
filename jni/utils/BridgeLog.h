// The bridge's messages: the platform log, error priority, tag "from jni".
#pragma once

void bridgeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
