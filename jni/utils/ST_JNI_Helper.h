// Keeps the Java VM that the activity registered and hands out JNI environments for the calling thread.
#pragma once

#include <jni.h>

class ST_JNI_Helper {
public:
    static ST_JNI_Helper* getInstance();

    // Clears stJavaVM.
    virtual ~ST_JNI_Helper();
    // Takes the VM from the environment; false (logged) when it has none.
    virtual bool init(JNIEnv* env);
    // Destroys the singleton; the next getInstance() makes a fresh one.
    virtual void finalize();

    // The calling thread's environment, attaching it ("NativeThread") on first use; nullptr when that fails
    // or no VM is registered. Threads are never detached.
    static JNIEnv* getJNIEnv();

    // A global reference for a local one, which is deleted; null stays null.
    static jobject makeGlobalRef(JNIEnv* env, jobject object);
    static jobject makeGlobalRef(jobject object);
    static void deleteGlobalRef(JNIEnv* env, jobject object);
    static void deleteGlobalRef(jobject object);

    // Clears a pending Java exception, logging it with what was being done; true when there was one.
    static bool clearPendingException(JNIEnv* env, const char* context);

    static JavaVM* stJavaVM;

private:
    ST_JNI_Helper() = default;
};
