// The browser's answers to the platform functions: photos in the album kept in the browser's storage (and
// offered to the parent by the page), alerts shown in the game, the more-games page in a new tab. Store,
// mail and rating functions have no counterpart in a page and only say so.
#include "jni/utils/STSystemFunction.h"

#include "platform/desktop/AlertToast.h"
#include "platform/web/WebPage.h"

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

const char* const kPhotoFolder = "/data/photos";
const char* const kMoreGamesKey = "more_games_address";
const char* const kDefaultMoreGamesPage = "more.html";

void notAvailable(const char* operation) {
    engine::log("STSystemFunction::%s is not available in the browser", operation);
}

} // namespace

void STSystemFunction::sendEmail(const std::string&, const std::string&) {
    notAvailable("sendEmail");
}

void STSystemFunction::popAlertDialog(const std::string& message) {
    engine::log("alert: %s", message.c_str());
    platform::AlertToast::show(message);
}

void STSystemFunction::makeToast(const std::string&) {}

void STSystemFunction::showMoreGame() {
    // Relative addresses resolve against the page, so the game works from any folder of a web server.
    std::string address =
        engine::UserDefault::getInstance().getStringForKey(kMoreGamesKey, kDefaultMoreGamesPage);
    mv_open_url(address.c_str());
}

void STSystemFunction::rating() {
    notAvailable("rating");
}

void STSystemFunction::go2MarketDetail(const std::string&) {
    notAvailable("go2MarketDetail");
}

void STSystemFunction::contactUs() {
    notAvailable("contactUs");
}

void STSystemFunction::sendEmailAndAssetPic(const std::string&, const std::string&, const std::string&) {
    notAvailable("sendEmailAndAssetPic");
}

void STSystemFunction::sendEmailAndFilePic(const std::string&, const std::string&, const std::string&) {
    notAvailable("sendEmailAndFilePic");
}

bool STSystemFunction::checkNetworkAvailable() {
    return true;
}

bool STSystemFunction::isTabletAvailable() {
    return true;
}

float STSystemFunction::densityScale() {
    notAvailable("densityScale");
    return 0.0f;
}

void STSystemFunction::rateUs() {
    notAvailable("rateUs");
}

void STSystemFunction::dismissRateUs() {}

void STSystemFunction::saveImage(const std::string&, engine::Ref*, const std::function<void(bool)>&) {}

void STSystemFunction::goToPrivacy() {}

void STSystemFunction::showNewsBlast() {
    notAvailable("showNewsBlast");
}

void STSystemFunction::showNewsBlast(NewsBlastMode) {
    notAvailable("showNewsBlast");
}

std::string STSystemFunction::getSdCardPath() {
    return kPhotoFolder;
}

void STSystemFunction::endSession() {
    engine::log("void STSystemFunction::endSession()");
}

void STSystemFunction::refreshStorage(const std::string& path) {
    mv_photo_saved(path.c_str());
}
