// Text between C++ (UTF-8) and Java (UTF-16). Goes through UTF-16 rather than JNI's modified UTF-8, so
// characters beyond the BMP survive and malformed bytes become U+FFFD instead of upsetting the VM.
#pragma once

#include "jni/utils/JniLocalRef.h"

#include <jni.h>
#include <string>

class JavaText {
public:
    // A new local string; empty (with the Java exception cleared and logged) when the VM is out of memory.
    static JniLocalRef<jstring> toJava(JNIEnv* env, const std::string& text);
    // "" for null.
    static std::string fromJava(JNIEnv* env, jstring text);

    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);
};
