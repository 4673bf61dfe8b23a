// The platform functions the desktop and the browser answer alike: alerts shown in the game, and the store,
// mail and rating functions that neither has, which only say so (each backend names itself in that line).
#include "jni/utils/STSystemFunction.h"

#include "engine/base/Log.h"
#include "platform/common/AlertToast.h"
#include "platform/common/NotAvailable.h"

// The log line names only the function; recipient and text are not written to it.
void STSystemFunction::sendEmail(const std::string&, const std::string&) {
    platform::logNotAvailable("sendEmail");
}

// Logged before the toast is tried, so the message is on record even when there is no scene to
// show it over.
void STSystemFunction::popAlertDialog(const std::string& message) {
    engine::log("alert: %s", message.c_str());
    platform::AlertToast::show(message);
}

// Unlike popAlertDialog, this shows nothing and logs nothing.
void STSystemFunction::makeToast(const std::string&) {}

void STSystemFunction::rating() {
    platform::logNotAvailable("rating");
}

void STSystemFunction::go2MarketDetail(const std::string&) {
    platform::logNotAvailable("go2MarketDetail");
}

void STSystemFunction::contactUs() {
    platform::logNotAvailable("contactUs");
}

void STSystemFunction::sendEmailAndAssetPic(const std::string&, const std::string&, const std::string&) {
    platform::logNotAvailable("sendEmailAndAssetPic");
}

void STSystemFunction::sendEmailAndFilePic(const std::string&, const std::string&, const std::string&) {
    platform::logNotAvailable("sendEmailAndFilePic");
}

bool STSystemFunction::checkNetworkAvailable() {
    platform::logNotAvailable("checkNetworkAvailable");
    // Answers yes without testing anything, so callers go on as if there were a connection; a real
    // failure has to be handled where the request is made.
    return true;
}

bool STSystemFunction::isTabletAvailable() {
    platform::logNotAvailable("isTabletAvailable");
    // A fixed answer: code that branches on it takes the tablet path whatever the window's size.
    return true;
}

float STSystemFunction::densityScale() {
    platform::logNotAvailable("densityScale");
    return 0.0f;
}

void STSystemFunction::rateUs() {
    platform::logNotAvailable("rateUs");
}

void STSystemFunction::dismissRateUs() {}

// The callback is not called, so a caller must not wait for it on these backends.
void STSystemFunction::saveImage(const std::string&, engine::Ref*, const std::function<void(bool)>&) {}

void STSystemFunction::goToPrivacy() {}

void STSystemFunction::showNewsBlast() {
    platform::logNotAvailable("showNewsBlast");
}

// Logs the same name as the overload without a mode, so the two cannot be told apart in the log.
void STSystemFunction::showNewsBlast(NewsBlastMode) {
    platform::logNotAvailable("showNewsBlast");
}

void STSystemFunction::endSession() {
    engine::log("void STSystemFunction::endSession()");
}
