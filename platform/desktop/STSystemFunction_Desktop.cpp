// The desktop's own answers to the platform functions: photos in the user's pictures folder, the more-games
// page and the album folder opened by the desktop's opener program. The answers it shares with the browser
// are in STSystemFunction_Common.
#include "jni/utils/STSystemFunction.h"

#include "engine/base/Log.h"
#include "platform/desktop/DesktopOpener.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/common/NotAvailable.h"

void platform::logNotAvailable(const char* operation) {
    engine::log("STSystemFunction::%s is not available on the desktop", operation);
}

void STSystemFunction::showMoreGame() {
    platform::DesktopOpener::open(platform::DesktopPlatform::getMoreGamesAddress());
}

std::string STSystemFunction::getSdCardPath() {
    return platform::DesktopPlatform::getExternalStoragePath();
}

void STSystemFunction::refreshStorage(const std::string&) {}

std::string STSystemFunction::savedPhotoTextKey() {
    return "photo_saved_desktop";
}

std::string STSystemFunction::savedPhotoTextInEnglish() {
    return "Saved! The photo is in the album and in your Pictures folder.";
}

bool STSystemFunction::canOpenFolder() {
    return platform::DesktopPlatform::canOpenFolders();
}

bool STSystemFunction::openFolder(const std::string& path) {
    if (!canOpenFolder()) {
        platform::logNotAvailable("openFolder");
        return false;
    }
    engine::log("STSystemFunction::openFolder: %s", path.c_str());
    return platform::DesktopOpener::open(path);
}
