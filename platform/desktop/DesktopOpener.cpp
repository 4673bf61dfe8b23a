/*
 * Starts an external program with one address as its argument, and collects the finished child on
 * a detached thread so that it does not remain as a zombie.
 */
#include "platform/desktop/DesktopOpener.h"

#include "engine/base/Log.h"
#include "platform/desktop/DesktopPlatform.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

pid_t DesktopOpener::spawn(const std::string& program, const std::string& address) {
    std::string programArg = program;
    std::string addressArg = address;
    char* argv[] = {programArg.data(), addressArg.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp returns the error number itself rather than setting errno, hence
    // strerror(error).
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::log("DesktopOpener: cannot start %s: %s", program.c_str(), std::strerror(error));
        return -1;
    }
    return pid;
}

// True means that the opener was started, not that it managed to open the address.
bool DesktopOpener::open(const std::string& address) {
    const pid_t pid = spawn(DesktopPlatform::getOpenerProgram(), address);
    if (pid < 0) return false;
    // The opener may wait for the browser; reaping it off the main thread keeps the game running.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace platform
