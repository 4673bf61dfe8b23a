// The Java platform object and the ids of its methods, cached once when the object registers itself.
// Every call falls back (logged) while no object is registered. Main thread only.
#pragma once

#include <jni.h>
#include <string>

class SystemFunctionManager {
public:
    static SystemFunctionManager* getInstance();
    // Drops both global references and the singleton; a later getInstance() starts empty.
    static void destroyInstance(JNIEnv* env);

    // Caches the object's class, its methods (stopping at the first missing one) and the object.
    bool init(JNIEnv* env, jobject object);
    bool isRegistered() const { return _object != nullptr; }

    void sendEmail(const std::string& subject, const std::string& body);
    void popAlertDialog(const std::string& message);
    void makeToast(const std::string& message);
    void showMoreGame();
    void go2MarketDetail(const std::string& target);
    void rating();
    void contactUs();
    void sendEmailAndAssetPic(const std::string& a, const std::string& b, const std::string& c);
    void sendEmailAndFilePic(const std::string& a, const std::string& b, const std::string& c);
    // "" when Java returns null or nothing is registered.
    std::string getSdCardPath();
    // True while nothing is registered.
    bool checkNetworkAvailable();
    bool isTabletAvailable();
    // 0 while nothing is registered.
    float densityScale();
    void rateUs();
    void dismissRateUs() {}
    void doNewsBlast();
    void endSession();

    static constexpr size_t kMethodCount = 16;

private:
    SystemFunctionManager() = default;
    void releaseReferences(JNIEnv* env);
    bool lookUpMethods(JNIEnv* env);
    // The environment for calling `method`, or nullptr (logged) when it cannot be called now.
    JNIEnv* environmentFor(size_t method) const;
    template <class... Texts> void callVoid(size_t method, const Texts&... texts);
    bool callBoolean(size_t method);

    jclass _class = nullptr;
    jobject _object = nullptr;
    jmethodID _methods[kMethodCount] = {};
};
