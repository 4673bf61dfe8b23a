#include "platform/desktop/DesktopPlatform.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <cstdlib>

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

} // namespace

const char* const DesktopPlatform::kMoreGamesKey = "more_games_address";
const char* const DesktopPlatform::kDefaultMoreGamesPage = "more.html";

void DesktopPlatform::setExternalStoragePath(const std::string& path) {
    externalStoragePath() = path;
}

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

std::string DesktopPlatform::getMoreGamesAddress() {
    const std::string configured =
        engine::UserDefault::getInstance().getStringForKey(kMoreGamesKey, kDefaultMoreGamesPage);
    if (configured.find("://") != std::string::npos) return configured;
    return engine::FileUtils::getInstance().fullPathForFilename(configured);
}

} // namespace platform
