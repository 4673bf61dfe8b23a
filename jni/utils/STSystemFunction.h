// The game's one door to platform functions (alerts, store pages, storage, session end). Stateless: create
// one where needed. Android forwards to the Java side; the desktop build answers natively. No jni.h here.
#pragma once

#include "jni/utils/NewsBlastMode.h"

#include <functional>
#include <string>

namespace engine {
class Ref;
} // namespace engine

class STSystemFunction {
public:
    STSystemFunction() = default;

    virtual void sendEmail(const std::string& subject, const std::string& body);
    virtual void popAlertDialog(const std::string& message);
    virtual void makeToast(const std::string& message);
    virtual void showMoreGame();
    virtual void rating();
    virtual void go2MarketDetail(const std::string& target);
    virtual void contactUs();
    virtual void sendEmailAndAssetPic(const std::string& a, const std::string& b, const std::string& c);
    virtual void sendEmailAndFilePic(const std::string& a, const std::string& b, const std::string& c);
    virtual bool checkNetworkAvailable();
    virtual bool isTabletAvailable();
    virtual float densityScale();
    virtual void rateUs();
    virtual void dismissRateUs();
    virtual void saveImage(const std::string& path, engine::Ref* target,
                           const std::function<void(bool)>& callback);
    virtual void goToPrivacy();
    virtual void showNewsBlast();
    virtual void showNewsBlast(NewsBlastMode mode);
    virtual ~STSystemFunction() = default;

    // The folder under which photos are stored ("" when the platform cannot say).
    std::string getSdCardPath();
    void endSession();
    // Asks the platform to index a new file so that the gallery shows it.
    void refreshStorage(const std::string& path);
    // The language-table key of what the platform says once a photo is saved (where the photo went), and the
    // English words for when the table cannot be read; both empty where the platform keeps its own words.
    std::string savedPhotoTextKey();
    std::string savedPhotoTextInEnglish();
    // True where openFolder can show a folder in the file manager: the desktop with a window and an opener
    // program; never on a device, in the browser or in headless play.
    bool canOpenFolder();
    // Shows the folder in the file manager; false (one log line) where that is not possible.
    bool openFolder(const std::string& path);
};
