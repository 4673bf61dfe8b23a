/*
 * Holds a static VM pointer whose lifetime follows a singleton created on first use. init() fills
 * the pointer, and getJNIEnv() turns it into an environment for whichever thread asks. Destroying
 * the singleton clears the pointer, so after finalize() getJNIEnv() returns nullptr until init()
 * succeeds again.
 */
#include "jni/utils/ST_JNI_Helper.h"

#include "jni/utils/BridgeLog.h"
#include "jni/utils/JavaText.h"

#include <string>

JavaVM* ST_JNI_Helper::stJavaVM = nullptr;

namespace {

ST_JNI_Helper* instance = nullptr;

// The exception's toString(); called with no exception pending.
std::string describe(JNIEnv* env, jthrowable thrown) {
    JniLocalRef<jclass> type(env, env->GetObjectClass(thrown));
    jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    // Failures in here are cleared without a report, so describing one exception never leaves
    // another pending.
    if (toString == nullptr) {
        env->ExceptionClear();
        return "(no description)";
    }
    JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    return JavaText::fromJava(env, text.get());
}

} // namespace

ST_JNI_Helper* ST_JNI_Helper::getInstance() {
    if (instance == nullptr) instance = new ST_JNI_Helper();
    return instance;
}

ST_JNI_Helper::~ST_JNI_Helper() {
    stJavaVM = nullptr;
}

bool ST_JNI_Helper::init(JNIEnv* env) {
    if (env == nullptr || env->GetJavaVM(&stJavaVM) != JNI_OK) {
        stJavaVM = nullptr;
        bridgeLog("get JavaVM Failed!");
        return false;
    }
    return true;
}

void ST_JNI_Helper::finalize() {
    if (instance != this) return;
    // Forgotten before it is deleted, so getInstance() cannot return the dying object. The
    // caller's pointer is dead once this returns.
    instance = nullptr;
    delete this;
}

JNIEnv* ST_JNI_Helper::getJNIEnv() {
    if (stJavaVM == nullptr) {
        bridgeLog("ST_JNI_Helper::getJNIEnv: no Java VM registered");
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("NativeThread"), nullptr};
    JNIEnv* env = nullptr;
    // On a thread that is already attached this just returns its existing environment, so it can
    // be called each time one is needed.
    if (stJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        bridgeLog("ST_JNI_Helper::getJNIEnv: attaching the thread failed");
        return nullptr;
    }
    return env;
}

jobject ST_JNI_Helper::makeGlobalRef(JNIEnv* env, jobject object) {
    if (env == nullptr || object == nullptr) return nullptr;
    jobject global = env->NewGlobalRef(object);
    // The local reference goes even when no global one could be made; the caller must not use
    // `object` again.
    env->DeleteLocalRef(object);
    return global;
}

jobject ST_JNI_Helper::makeGlobalRef(jobject object) {
    return makeGlobalRef(getJNIEnv(), object);
}

void ST_JNI_Helper::deleteGlobalRef(JNIEnv* env, jobject object) {
    if (env != nullptr && object != nullptr) env->DeleteGlobalRef(object);
}

void ST_JNI_Helper::deleteGlobalRef(jobject object) {
    // Tested before getJNIEnv(), so that a null reference does not attach the thread for nothing.
    if (object != nullptr) deleteGlobalRef(getJNIEnv(), object);
}

bool ST_JNI_Helper::clearPendingException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    // The order matters: the throwable is fetched while still pending, then cleared, because
    // describe() calls Java methods and those need a clean state.
    JniLocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    bridgeLog("Java exception in %s, cleared: %s", context, describe(env, thrown.get()).c_str());
    return true;
}
