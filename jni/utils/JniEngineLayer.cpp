/*
 * Keeps one process-wide VM pointer, null until setJavaVM is called.
 */
#include "jni/utils/JniEngineLayer.h"

namespace {

JavaVM* loadedVM = nullptr;

} // namespace

void JniEngineLayer::setJavaVM(JavaVM* vm) {
    loadedVM = vm;
}

JavaVM* JniEngineLayer::getJavaVM() {
    return loadedVM;
}
