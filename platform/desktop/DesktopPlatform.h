// What the desktop bridge needs from the running program: where photos go, which program opens addresses
// and whether folders may be opened. The desktop backend sets them at start-up (XDG pictures folder or
// --photos-dir; folders only with a window).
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

    // Folders are shown in the file manager only where someone can see it: the window backend allows it,
    // headless play never does. Allowed and the opener program found on PATH.
    static void allowFolderOpening(bool allowed);
    static bool canOpenFolders();
    // The full path of `program` (a name looked up on PATH, or a path with a '/'), or empty when there is no
    // such executable.
    static std::string findProgram(const std::string& program);

    // The more-games address from the settings key kMoreGamesKey: a web address as it is, anything else
    // the full path of a file shipped with the game (by default kDefaultMoreGamesPage).
    static std::string getMoreGamesAddress();
    static const char* const kMoreGamesKey;
    static const char* const kDefaultMoreGamesPage;
};

} // namespace platform
