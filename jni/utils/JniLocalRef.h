// Owns one JNI local reference and deletes it when leaving scope, so no path leaks into the local frame.
#pragma once

#include <jni.h>
#include <utility>

template <class T> class JniLocalRef {
public:
    JniLocalRef(JNIEnv* env, T ref) : _env(env), _ref(ref) {}
    JniLocalRef(JniLocalRef&& other) noexcept : _env(other._env), _ref(std::exchange(other._ref, nullptr)) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef& operator=(JniLocalRef&&) = delete;
    ~JniLocalRef() {
        if (_ref != nullptr) _env->DeleteLocalRef(_ref);
    }

    T get() const { return _ref; }
    explicit operator bool() const { return _ref != nullptr; }

private:
    JNIEnv* _env;
    T _ref;
};
