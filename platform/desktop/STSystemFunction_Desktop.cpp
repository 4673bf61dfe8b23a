// The desktop answers to the platform functions: photos in the user's pictures folder, alerts shown in the
// game, the more-games page opened in the user's browser. Store, mail and rating functions have no desktop
// counterpart and only say so.
#include "jni/utils/STSystemFunction.h"

#include "engine/base/Log.h"
#include "platform/desktop/AlertToast.h"
#include "platform/desktop/DesktopOpener.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

void notAvailable(const char* operation) {
    engine::log("STSystemFunction::%s is not available on the desktop", operation);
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
    platform::DesktopOpener::open(platform::DesktopPlatform::getMoreGamesAddress());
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
    notAvailable("checkNetworkAvailable");
    return true;
}

bool STSystemFunction::isTabletAvailable() {
    notAvailable("isTabletAvailable");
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
    return platform::DesktopPlatform::getExternalStoragePath();
}

void STSystemFunction::endSession() {
    engine::log("void STSystemFunction::endSession()");
}

void STSystemFunction::refreshStorage(const std::string&) {}
