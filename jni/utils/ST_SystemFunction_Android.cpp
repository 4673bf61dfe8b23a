// The façade on Android: every platform function goes to the Java platform object through
// SystemFunctionManager; the storage refresh goes to the application's JniHelper class.
#include "jni/utils/STSystemFunction.h"

#include "engine/base/Log.h"
#include "jni/utils/BridgeLog.h"
#include "jni/utils/JavaText.h"
#include "jni/utils/ST_JNI_Helper.h"
#include "jni/utils/SystemFunctionManager.h"

namespace {

// Fetched for each call and never kept: destroyInstance() drops the singleton, so a stored pointer
// would dangle afterwards.
SystemFunctionManager* manager() {
    return SystemFunctionManager::getInstance();
}

// Slashes between the packages, as FindClass expects, not dots; it must follow the Java class if
// that is renamed or moved.
const char* const kHelperClass = "com/tarnwick/android_mirthvale/JniHelper";

// A static method of the helper class, or nullptr (with the lookup's exception cleared).
jmethodID findStatic(JNIEnv* env, jclass type, const char* name, const char* signature) {
    jmethodID method = env->GetStaticMethodID(type, name, signature);
    // A failed lookup leaves a Java exception pending, and most JNI calls are forbidden until it
    // is cleared. After that the null id alone tells the caller.
    ST_JNI_Helper::clearPendingException(env, name);
    return method;
}

jmethodID findMethod(JNIEnv* env, jclass type, const char* name, const char* signature) {
    jmethodID method = env->GetMethodID(type, name, signature);
    ST_JNI_Helper::clearPendingException(env, name);
    return method;
}

} // namespace

void STSystemFunction::sendEmail(const std::string& subject, const std::string& body) {
    manager()->sendEmail(subject, body);
}

void STSystemFunction::popAlertDialog(const std::string& message) {
    manager()->popAlertDialog(message);
}

void STSystemFunction::makeToast(const std::string&) {}

void STSystemFunction::showMoreGame() {
    manager()->showMoreGame();
}

void STSystemFunction::rating() {
    manager()->rating();
}

void STSystemFunction::go2MarketDetail(const std::string& target) {
    manager()->go2MarketDetail(target);
}

void STSystemFunction::contactUs() {
    manager()->contactUs();
}

void STSystemFunction::sendEmailAndAssetPic(const std::string& a, const std::string& b,
                                            const std::string& c) {
    manager()->sendEmailAndAssetPic(a, b, c);
}

void STSystemFunction::sendEmailAndFilePic(const std::string& a, const std::string& b, const std::string& c) {
    manager()->sendEmailAndFilePic(a, b, c);
}

bool STSystemFunction::checkNetworkAvailable() {
    // Also true while no platform object is registered, so true does not prove a connection.
    return manager()->checkNetworkAvailable();
}

bool STSystemFunction::isTabletAvailable() {
    return manager()->isTabletAvailable();
}

float STSystemFunction::densityScale() {
    // 0 while no platform object is registered; check before dividing by it.
    return manager()->densityScale();
}

void STSystemFunction::rateUs() {
    manager()->rateUs();
}

void STSystemFunction::dismissRateUs() {
    manager()->dismissRateUs();
}

void STSystemFunction::saveImage(const std::string&, engine::Ref*, const std::function<void(bool)>&) {}

void STSystemFunction::goToPrivacy() {}

void STSystemFunction::showNewsBlast() {
    engine::log("virtual void STSystemFunction::showNewsBlast()");
    manager()->doNewsBlast();
}

void STSystemFunction::showNewsBlast(NewsBlastMode) {
    manager()->doNewsBlast();
}

// The gallery's own words stay in English, as the application shows them.
std::string STSystemFunction::savedPhotoTextKey() {
    return "";
}

std::string STSystemFunction::savedPhotoTextInEnglish() {
    return "";
}

std::string STSystemFunction::getSdCardPath() {
    return manager()->getSdCardPath();
}

void STSystemFunction::endSession() {
    engine::log("void STSystemFunction::endSession()");
    manager()->endSession();
}

// Looks up the class, the helper object and both method ids at each call, so no global reference
// has to be kept or freed. A failed step ends the refresh without telling the caller.
void STSystemFunction::refreshStorage(const std::string& path) {
    engine::log("jni/utils/STSystemFunction, refreshStorage");
    JNIEnv* env = ST_JNI_Helper::getJNIEnv();
    if (env == nullptr) return;
    // FindClass searches with the class loader of the Java method that called into native code. On
    // a thread attached from C++, with no Java caller, it finds system classes but not the
    // application's, so this belongs on the game thread, not on a worker.
    JniLocalRef<jclass> helper(env, env->FindClass(kHelperClass));
    // The exception is cleared first, whatever the reference holds: with the operands swapped, a
    // null class would return with it still pending.
    if (ST_JNI_Helper::clearPendingException(env, kHelperClass) || !helper) {
        bridgeLog("not find activityObj");
        return;
    }
    // JNI matches the return type too: the Java method must be declared to return Object, not
    // JniHelper, or the lookup fails.
    jmethodID getInstance = findStatic(env, helper.get(), "getInstance", "()Ljava/lang/Object;");
    if (getInstance == nullptr) {
        bridgeLog("not find activityObj");
        return;
    }
    bridgeLog("find activityObj");
    JniLocalRef<jobject> target(env, env->CallStaticObjectMethod(helper.get(), getInstance));
    if (ST_JNI_Helper::clearPendingException(env, "getInstance") || !target) {
        bridgeLog("jni:refreshStorage has no target object");
        return;
    }
    // The id comes from the helper class while getInstance promises just an Object; the call below
    // is valid only if that object is a JniHelper.
    jmethodID refresh = findMethod(env, helper.get(), "refreshStorage", "(Ljava/lang/String;)V");
    if (refresh == nullptr) {
        bridgeLog("jni:refreshStorage 函数不存在");
        return;
    }
    bridgeLog("jni:refreshStorage 函数存在");
    JniLocalRef<jstring> javaPath = JavaText::toJava(env, path);
    // toJava() has already cleared and logged the exception.
    if (!javaPath) return;
    env->CallVoidMethod(target.get(), refresh, javaPath.get());
    // An exception thrown by the Java method would otherwise stay pending and upset the next JNI
    // call, far from its cause.
    ST_JNI_Helper::clearPendingException(env, "refreshStorage");
}

// The device's gallery shows the album; there is no file manager to hand a folder to.
bool STSystemFunction::canOpenFolder() {
    return false;
}

bool STSystemFunction::openFolder(const std::string& path) {
    // Agrees with canOpenFolder(): a caller that did not ask first gets false and this log line.
    engine::log("STSystemFunction::openFolder: not available on the device (%s)", path.c_str());
    return false;
}
