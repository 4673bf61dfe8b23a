// The functions the Java side calls: library load, and the register/unregister calls of the activity and
// of the platform object. Their exported names are fixed by the Java classes that declare them.
#include "jni/utils/BridgeLog.h"
#include "jni/utils/JniEngineLayer.h"
#include "jni/utils/ST_JNI_Helper.h"
#include "jni/utils/SystemFunctionManager.h"

#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniEngineLayer::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeInit(JNIEnv* env, jobject) {
    bridgeLog("void Java_com_common_android_LaunchActivity_nativeInit(JNIEnv*, jobject)");
    ST_JNI_Helper::getInstance()->init(env);
}

JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeFinalize(JNIEnv*, jobject) {
    ST_JNI_Helper::getInstance()->finalize();
}

JNIEXPORT void JNICALL Java_com_common_android_jni_STSystemFunction_nativeInit(JNIEnv* env, jobject thiz) {
    bridgeLog("Java_com_common_android_jni_STSystemFunction_nativeInit");
    SystemFunctionManager::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_jni_STSystemFunction_nativeDestroy(JNIEnv* env, jobject) {
    SystemFunctionManager::destroyInstance(env);
}

} // extern "C"
