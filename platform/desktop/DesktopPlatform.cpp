/*
 * Holds the desktop settings that the rest of the program reads: the storage folder, the opener
 * program and whether folders may be opened. Each lives in a function-local static, created with
 * its default on first use. The lookups of programs and of the more-games address work on these
 * values, the environment and the user settings at the time of the call.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string& externalStoragePath() {
    static std::string path;
    return path;
}

std::string& openerProgram() {
    static std::string program = "xdg-open";
    return program;
}

bool& folderOpening() {
    static bool allowed = false;
    return allowed;
}

// The check for a regular file matters because a directory usually passes X_OK as well.
bool isExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

const char* const DesktopPlatform::kMoreGamesKey = "more_games_address";
const char* const DesktopPlatform::kDefaultMoreGamesPage = "more.html";

void DesktopPlatform::setExternalStoragePath(const std::string& path) {
    externalStoragePath() = path;
}

// An empty path counts as not set, so setting "" brings the default back. Without HOME the result
// is "/Pictures".
std::string DesktopPlatform::getExternalStoragePath() {
    if (!externalStoragePath().empty()) return externalStoragePath();
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Pictures";
}

void DesktopPlatform::setOpenerProgram(const std::string& program) {
    openerProgram() = program;
}

const std::string& DesktopPlatform::getOpenerProgram() {
    return openerProgram();
}

void DesktopPlatform::allowFolderOpening(bool allowed) {
    folderOpening() = allowed;
}

// Searches again on each call, so a changed opener or PATH takes effect at once.
bool DesktopPlatform::canOpenFolders() {
    return folderOpening() && !findProgram(openerProgram()).empty();
}

std::string DesktopPlatform::findProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return isExecutable(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count as an empty last entry. For "/usr/bin:", of size 9, the
    // second round starts at 9 and tries the current folder; start then becomes 10 and the loop
    // ends.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry means the current folder, as for the shell.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (isExecutable(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

std::string DesktopPlatform::getMoreGamesAddress() {
    const std::string configured =
        engine::UserDefault::getInstance().getStringForKey(kMoreGamesKey, kDefaultMoreGamesPage);
    if (configured.find("://") != std::string::npos) return configured;
    return engine::FileUtils::getInstance().fullPathForFilename(configured);
}

} // namespace platform
