// What the desktop bridge needs from the running program: where photos go and which program opens
// addresses. The desktop backend sets both at start-up (XDG pictures folder or --photos-dir).
#pragma once

#include <string>

namespace platform {

class DesktopPlatform {
public:
    // The folder that plays the device's external storage; the photo album lives under it.
    static void setExternalStoragePath(const std::string& path);
    // "$HOME/Pictures" until set.
    static std::string getExternalStoragePath();

    // Found through PATH; "xdg-open" until set.
    static void setOpenerProgram(const std::string& program);
    static const std::string& getOpenerProgram();

    // The more-games address from the settings key kMoreGamesKey: a web address as it is, anything else
    // the full path of a file shipped with the game (by default kDefaultMoreGamesPage).
    static std::string getMoreGamesAddress();
    static const char* const kMoreGamesKey;
    static const char* const kDefaultMoreGamesPage;
};

} // namespace platform
