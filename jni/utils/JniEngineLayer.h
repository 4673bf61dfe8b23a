// The engine's hold on the Java VM on Android, given at library load. The engine itself stays free of
// jni.h, so its Android glue keeps the VM here.
#pragma once

#include <jni.h>

class JniEngineLayer {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
};
