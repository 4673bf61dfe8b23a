// Hands an address (web page or file) to the desktop's opener program, without a shell.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

class DesktopOpener {
public:
    // Starts `program address`; the child's id, or -1 (logged) when it could not be started.
    // The caller reaps the child.
    static pid_t spawn(const std::string& program, const std::string& address);
    // Starts the configured opener and reaps it in the background.
    static bool open(const std::string& address);
};

} // namespace platform
