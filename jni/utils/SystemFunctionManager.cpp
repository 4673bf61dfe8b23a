/*
 * Forwards calls from C++ to one Java object through JNI. A successful init() pins the object and
 * its class with global references and fills a table of method ids, which the public calls then
 * index with the Method enum. Most calls pass through callVoid() or callBoolean(), while the ones
 * returning a string or a float do the same steps inline. Each path first asks environmentFor()
 * whether a call is possible, then clears any Java exception before returning, so C++ code
 * receives a fallback value instead of a pending exception.
 */
#include "jni/utils/SystemFunctionManager.h"

#include "jni/utils/BridgeLog.h"
#include "jni/utils/JavaText.h"
#include "jni/utils/ST_JNI_Helper.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

// Indexes into kMethods and _methods, so the order here must match the order of kMethods. RateUs,
// for example, is 13, and kMethods[13] is the second "rating" entry.
enum Method : size_t {
    SendEmail,
    PopAlertDialog,
    MakeToast,
    ShowMoreGame,
    Go2MarketDetail,
    Rating,
    ContactUs,
    SendEmailAndAssetPic,
    SendEmailAndFilePic,
    GetSdCardPath,
    CheckNetworkAvailable,
    IsTabletAvailable,
    DensityScale,
    RateUs,
    NewsBlast,
    EndSession,
};

// One row per callable method. The signature is a JNI descriptor and must agree with both the Java
// declaration and the arguments given to callVoid(), because the variadic JNI call checks neither.
struct MethodEntry {
    const char* javaName;
    const char* signature;
    const char* lookupFailure;
    // As named in the "SystemFunctionManager::<operation>() failed!" line.
    const char* operation;
};

constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Looked up in this order; "rating" twice, once for rating() and once for rateUs().
constexpr MethodEntry kMethods[] = {
    {"sendMailByIntent", "(Ljava/lang/String;Ljava/lang/String;)V", "get Method SendEmail id Failed!",
     "sendEmail"},
    {"popAlertDialog", "(Ljava/lang/String;)V", "get Method popAlertDialog id Failed!", "popAlertDialog"},
    {"makeToast", "(Ljava/lang/String;)V", "get Method makeToast id Failed!", "makeToast"},
    {"showMoreGame", "()V", "get Method ShowMoreGame id Failed!", "showMoreGame"},
    {"go2MarketDetail", "(Ljava/lang/String;)V", "get MethodGo2MarketDetail id Failed!", "Go2MarketDetail"},
    {"rating", "()V", "get MethodRating id Failed!", "rating"},
    {"contactUs", "()V", "get MethodContactUs id Failed!", "ContactUs"},
    {"sendEmailAndAssetPic", kThreeStrings, "get MethodSendEmailAndAssetPic id Failed!",
     "sendEmailAndAssetPic"},
    {"sendEmailAndFilePic", kThreeStrings, "get MethodSendEmailAndFilePic id Failed!", "sendEmailAndFilePic"},
    {"getSdCardPath", "()Ljava/lang/String;", "get MethodGetSdCardPath id Failed!", "getSdCardPath"},
    {"checkNetworkAvailable", "()Z", "get MethodCheckNetworkAvailable id Failed!", "checkNetworkAvailable"},
    {"isTabletAvailable", "()Z", "get MethodIsTableAvailable id Failed!", "isTabletAvailable"},
    {"densityScale", "()F", "get MethodDensityScale id Failed!", "densityScale"},
    {"rating", "()V", "get MethodRateUs id Failed!", "rateUs"},
    {"newsBlast", "()V", "get MethodNewsBlast id Failed!", "doNewsBlast"},
    {"endSession", "()V", "get MethodEndSession id Failed!", "endSession"},
};
// Checks the number of rows, not their order: a new method needs a value in Method, a row at the
// same position here and a larger kMethodCount.
static_assert(std::size(kMethods) == SystemFunctionManager::kMethodCount);

const char* const kSourceName = "jni/utils/ST_SystemFunction_Android";

SystemFunctionManager* instance = nullptr;

} // namespace

// Created on first use and kept until destroyInstance(). A pointer held across destroyInstance()
// dangles, so callers should fetch it again.
SystemFunctionManager* SystemFunctionManager::getInstance() {
    if (instance == nullptr) instance = new SystemFunctionManager();
    return instance;
}

// The references are released first because the default destructor has no JNIEnv and would leave
// them pinned in the Java VM.
void SystemFunctionManager::destroyInstance(JNIEnv* env) {
    if (instance == nullptr) return;
    instance->releaseReferences(env);
    delete instance;
    instance = nullptr;
}

// Returns the manager to its unregistered state. The ids are cleared together with the class they
// were looked up in, and a null _object is what makes isRegistered() false and environmentFor()
// refuse.
void SystemFunctionManager::releaseReferences(JNIEnv* env) {
    ST_JNI_Helper::deleteGlobalRef(env, _object);
    ST_JNI_Helper::deleteGlobalRef(env, _class);
    _object = nullptr;
    _class = nullptr;
    std::fill(std::begin(_methods), std::end(_methods), nullptr);
}

// The object is cached last, so a non-null _object implies that the class and all 16 ids are in
// place. A failure at any step leaves nothing registered, even if an earlier object was, since
// that one has already been dropped. What was cached before the failure stays until the next
// init() or destroyInstance().
bool SystemFunctionManager::init(JNIEnv* env, jobject object) {
    bridgeLog("bool SystemFunctionManager::init(JNIEnv*, jobject)");
    if (env == nullptr || object == nullptr) {
        bridgeLog("SystemFunctionManager::init: no environment or object");
        return false;
    }
    // A platform object registering again replaces the earlier one.
    releaseReferences(env);
    // GetObjectClass gives a local reference, which is valid only during the current native call,
    // so the class needs a global one to be kept.
    _class = static_cast<jclass>(ST_JNI_Helper::makeGlobalRef(env, env->GetObjectClass(object)));
    if (_class == nullptr) {
        ST_JNI_Helper::clearPendingException(env, "GetObjectClass");
        bridgeLog("get STSystemFunction class Failed!");
        return false;
    }
    if (!lookUpMethods(env)) return false;
    _object = env->NewGlobalRef(object);
    if (_object == nullptr) {
        ST_JNI_Helper::clearPendingException(env, "NewGlobalRef");
        bridgeLog("Cache stSFJava Failed!");
        return false;
    }
    return true;
}

// Fills _methods by position and gives up at the first missing method. Ids found before that stay
// in the table, but cannot be used because init() then never sets _object.
bool SystemFunctionManager::lookUpMethods(JNIEnv* env) {
    for (size_t i = 0; i < kMethodCount; ++i) {
        _methods[i] = env->GetMethodID(_class, kMethods[i].javaName, kMethods[i].signature);
        // A failed lookup leaves NoSuchMethodError pending; any further JNI call would be undefined.
        ST_JNI_Helper::clearPendingException(env, kMethods[i].javaName);
        if (_methods[i] == nullptr) {
            bridgeLog("%s", kMethods[i].lookupFailure);
            return false;
        }
    }
    return true;
}

// The gate in front of each Java call. The method index only selects the name for the log line;
// whether a call is possible depends on _object and on the thread's environment, not on the
// method.
JNIEnv* SystemFunctionManager::environmentFor(size_t method) const {
    if (_object == nullptr) {
        bridgeLog("SystemFunctionManager::%s() failed!", kMethods[method].operation);
        return nullptr;
    }
    return ST_JNI_Helper::getJNIEnv();
}

// Converts each text to a Java string and passes them all to a method returning void. The number
// of texts must match the signature in kMethods, so sendEmail() passes two for its two String
// parameters. With no texts the tuple is empty, the fold over && yields true and the method is
// called without arguments.
template <class... Texts> void SystemFunctionManager::callVoid(size_t method, const Texts&... texts) {
    JNIEnv* env = environmentFor(method);
    if (env == nullptr) return;
    // The tuple owns the Java strings until the function returns, which keeps the raw handles from
    // get() valid during the call.
    const std::tuple<decltype(JavaText::toJava(env, texts))...> strings{JavaText::toJava(env, texts)...};
    const bool complete = std::apply([](const auto&... s) { return (static_cast<bool>(s) && ...); }, strings);
    // One failed conversion drops the whole call, so Java does not receive a null in place of a
    // text.
    if (!complete) return;
    std::apply([&](const auto&... s) { env->CallVoidMethod(_object, _methods[method], s.get()...); },
               strings);
    ST_JNI_Helper::clearPendingException(env, kMethods[method].javaName);
}

// The two failures answer differently: true when no call could be made, false when Java threw. The
// answer is read only after the exception check, because a call that threw has no meaningful
// result.
bool SystemFunctionManager::callBoolean(size_t method) {
    JNIEnv* env = environmentFor(method);
    if (env == nullptr) return true;
    const jboolean answer = env->CallBooleanMethod(_object, _methods[method]);
    if (ST_JNI_Helper::clearPendingException(env, kMethods[method].javaName)) return false;
    return answer == JNI_TRUE;
}

void SystemFunctionManager::sendEmail(const std::string& subject, const std::string& body) {
    callVoid(SendEmail, subject, body);
}

void SystemFunctionManager::popAlertDialog(const std::string& message) {
    callVoid(PopAlertDialog, message);
}

void SystemFunctionManager::makeToast(const std::string& message) {
    callVoid(MakeToast, message);
}

void SystemFunctionManager::showMoreGame() {
    callVoid(ShowMoreGame);
}

void SystemFunctionManager::go2MarketDetail(const std::string& target) {
    callVoid(Go2MarketDetail, target);
}

void SystemFunctionManager::rating() {
    callVoid(Rating);
}

void SystemFunctionManager::contactUs() {
    callVoid(ContactUs);
}

void SystemFunctionManager::sendEmailAndAssetPic(const std::string& a, const std::string& b,
                                                 const std::string& c) {
    callVoid(SendEmailAndAssetPic, a, b, c);
}

void SystemFunctionManager::sendEmailAndFilePic(const std::string& a, const std::string& b,
                                                const std::string& c) {
    callVoid(SendEmailAndFilePic, a, b, c);
}

// The result is wrapped before the exception check, so the local reference is released on each way
// out. An exception gives "", as does a missing object.
std::string SystemFunctionManager::getSdCardPath() {
    JNIEnv* env = environmentFor(GetSdCardPath);
    if (env == nullptr) return "";
    JniLocalRef<jstring> path(env,
                              static_cast<jstring>(env->CallObjectMethod(_object, _methods[GetSdCardPath])));
    if (ST_JNI_Helper::clearPendingException(env, kMethods[GetSdCardPath].javaName)) return "";
    return JavaText::fromJava(env, path.get());
}

bool SystemFunctionManager::checkNetworkAvailable() {
    return callBoolean(CheckNetworkAvailable);
}

bool SystemFunctionManager::isTabletAvailable() {
    return callBoolean(IsTabletAvailable);
}

// Gives 0 both without a usable environment and after a Java exception, so a caller that divides
// by the scale must check for 0 first.
float SystemFunctionManager::densityScale() {
    JNIEnv* env = environmentFor(DensityScale);
    if (env == nullptr) return 0.0f;
    const jfloat scale = env->CallFloatMethod(_object, _methods[DensityScale]);
    if (ST_JNI_Helper::clearPendingException(env, kMethods[DensityScale].javaName)) return 0.0f;
    return scale;
}

// Runs the same Java method as rating(), but through its own slot, so a call without a registered
// object is logged under the name rateUs.
void SystemFunctionManager::rateUs() {
    callVoid(RateUs);
}

// The trace line is written only when an object is registered; otherwise environmentFor() logs the
// failure instead. endSession() follows the same pattern.
void SystemFunctionManager::doNewsBlast() {
    if (isRegistered()) bridgeLog("%s %s", kSourceName, kMethods[NewsBlast].operation);
    callVoid(NewsBlast);
}

void SystemFunctionManager::endSession() {
    if (isRegistered()) bridgeLog("%s %s", kSourceName, kMethods[EndSession].operation);
    callVoid(EndSession);
}
