// The browser's own answers to the platform functions: photos in the album kept in the browser's storage (and
// offered to the parent by the page), the more-games page in a new tab. The answers it shares with the
// desktop are in platform/common/STSystemFunction_Common.
#include "jni/utils/STSystemFunction.h"

#include "platform/common/NotAvailable.h"
#include "platform/web/WebPage.h"

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

const char* const kPhotoFolder = "/data/photos";
const char* const kMoreGamesKey = "more_games_address";
const char* const kDefaultMoreGamesPage = "more.html";

} // namespace

void platform::logNotAvailable(const char* operation) {
    engine::log("STSystemFunction::%s is not available in the browser", operation);
}

void STSystemFunction::showMoreGame() {
    // Relative addresses resolve against the page, so the game works from any folder of a web server.
    std::string address =
        engine::UserDefault::getInstance().getStringForKey(kMoreGamesKey, kDefaultMoreGamesPage);
    mv_open_url(address.c_str());
}

std::string STSystemFunction::getSdCardPath() {
    return kPhotoFolder;
}

void STSystemFunction::refreshStorage(const std::string& path) {
    mv_photo_saved(path.c_str());
}

std::string STSystemFunction::savedPhotoTextKey() {
    return "photo_saved_web";
}

std::string STSystemFunction::savedPhotoTextInEnglish() {
    return "Saved in the album! The button at the top downloads it.";
}

// The album lives in the browser's storage: there is no folder to show.
bool STSystemFunction::canOpenFolder() {
    return false;
}

bool STSystemFunction::openFolder(const std::string&) {
    platform::logNotAvailable("openFolder");
    return false;
}
