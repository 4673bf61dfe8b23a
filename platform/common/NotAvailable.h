// One log line for a platform function the running backend has no counterpart for; each backend's
// STSystemFunction file defines it with its own name for itself.
#pragma once

namespace platform {

void logNotAvailable(const char* operation);

} // namespace platform
