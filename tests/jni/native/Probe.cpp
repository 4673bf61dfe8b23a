// The native half of the JVM test: calls the façade the way the game does and records the bridge's logs.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "jni/utils/AlumnAdapter.h"
#include "jni/utils/JniEngineLayer.h"
#include "jni/utils/STSystemFunction.h"
#include "jni/utils/ST_JNI_Helper.h"
#include "jni/utils/SystemFunctionManager.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Lets the Java side of the test drive the native façade by name: call() turns byte arrays into
// strings, looks the name up in a table, checks the number of arguments and sends the result back
// as bytes. Small queries tell whether the VM pointers and the manager have been set up. The log
// and stderr functions work in pairs, a begin before the calls under test and an end after them,
// and share file-level variables, so only one recording of each kind can run at a time. The last
// functions fix the clock and save a generated picture.
struct Operation {
    // call() compares this with the number of arguments given before run indexes into them, so it
    // must cover the highest index its lambda uses: 3 for one that reads a[2].
    size_t arity;
    std::function<std::string(STSystemFunction&, const Arguments&)> run;
};

std::string text(bool value) {
    return value ? "true" : "false";
}

// Built on the first call and kept. Entries for methods without a result use the comma operator to
// run the method and then yield an empty string, so Java gets an empty array. showNewsBlastMode is
// a name for the overload that takes a mode, since the table needs a different key for each.
const std::map<std::string, Operation>& operations() {
    static const std::map<std::string, Operation> table = {
        {"sendEmail",
         {2, [](STSystemFunction& f, const Arguments& a) { return f.sendEmail(a[0], a[1]), ""; }}},
        {"popAlertDialog",
         {1, [](STSystemFunction& f, const Arguments& a) { return f.popAlertDialog(a[0]), ""; }}},
        {"makeToast", {1, [](STSystemFunction& f, const Arguments& a) { return f.makeToast(a[0]), ""; }}},
        {"showMoreGame", {0, [](STSystemFunction& f, const Arguments&) { return f.showMoreGame(), ""; }}},
        {"rating", {0, [](STSystemFunction& f, const Arguments&) { return f.rating(), ""; }}},
        {"go2MarketDetail",
         {1, [](STSystemFunction& f, const Arguments& a) { return f.go2MarketDetail(a[0]), ""; }}},
        {"contactUs", {0, [](STSystemFunction& f, const Arguments&) { return f.contactUs(), ""; }}},
        {"sendEmailAndAssetPic",
         {3, [](STSystemFunction& f,
                const Arguments& a) { return f.sendEmailAndAssetPic(a[0], a[1], a[2]), ""; }}},
        {"sendEmailAndFilePic",
         {3, [](STSystemFunction& f,
                const Arguments& a) { return f.sendEmailAndFilePic(a[0], a[1], a[2]), ""; }}},
        {"checkNetworkAvailable",
         {0, [](STSystemFunction& f, const Arguments&) { return text(f.checkNetworkAvailable()); }}},
        {"isTabletAvailable",
         {0, [](STSystemFunction& f, const Arguments&) { return text(f.isTabletAvailable()); }}},
        {"densityScale",
         {0, [](STSystemFunction& f, const Arguments&) { return std::to_string(f.densityScale()); }}},
        {"rateUs", {0, [](STSystemFunction& f, const Arguments&) { return f.rateUs(), ""; }}},
        {"dismissRateUs", {0, [](STSystemFunction& f, const Arguments&) { return f.dismissRateUs(), ""; }}},
        {"saveImage",
         {1, [](STSystemFunction& f, const Arguments& a) { return f.saveImage(a[0], nullptr, {}), ""; }}},
        {"goToPrivacy", {0, [](STSystemFunction& f, const Arguments&) { return f.goToPrivacy(), ""; }}},
        {"showNewsBlast", {0, [](STSystemFunction& f, const Arguments&) { return f.showNewsBlast(), ""; }}},
        {"showNewsBlastMode",
         {0, [](STSystemFunction& f,
                const Arguments&) { return f.showNewsBlast(NewsBlastMode::OnRequest), ""; }}},
        {"getSdCardPath", {0, [](STSystemFunction& f, const Arguments&) { return f.getSdCardPath(); }}},
        {"endSession", {0, [](STSystemFunction& f, const Arguments&) { return f.endSession(), ""; }}},
        {"refreshStorage",
         {1, [](STSystemFunction& f, const Arguments& a) { return f.refreshStorage(a[0]), ""; }}},
    };
    return table;
}

// Text travels as byte arrays because JNI's own string functions use modified UTF-8, which differs
// from plain UTF-8 for zero characters and those beyond 16 bits. Bytes arrive unchanged.
std::string fromBytes(JNIEnv* env, jbyteArray bytes) {
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
}

// Returns a local reference. A caller that loops must delete it, as endLog() does; one that
// returns it to Java need not.
jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

// Filled by the sink between beginLog() and endLog(), and kept until the next beginLog() clears
// it.
std::vector<std::string> logLines;
// Holds a duplicate of the original descriptor 2 while stderr goes to a file.
int savedStderr = -1;

} // namespace

extern "C" {

// An unknown name and a wrong number of arguments both give the text "no such operation: " with
// the name, not an exception, so a typing error in a test shows up in its comparison.
JNIEXPORT jbyteArray JNICALL Java_mirthvale_jnitest_Probe_call(JNIEnv* env, jclass, jstring name,
                                                               jobjectArray args) {
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // Copied, because chars is no longer valid after the release below.
    const std::string operationName = chars;
    env->ReleaseStringUTFChars(name, chars);
    Arguments arguments;
    for (jsize i = 0; i < env->GetArrayLength(args); ++i) {
        auto element = static_cast<jbyteArray>(env->GetObjectArrayElement(args, i));
        arguments.push_back(fromBytes(env, element));
        // Local references otherwise pile up until the function returns, and the VM guarantees
        // room for only a few.
        env->DeleteLocalRef(element);
    }
    const auto found = operations().find(operationName);
    // The end test must come first, since found cannot be dereferenced when the name is missing.
    if (found == operations().end() || found->second.arity != arguments.size()) {
        return toBytes(env, "no such operation: " + operationName);
    }
    STSystemFunction facade;
    return toBytes(env, found->second.run(facade, arguments));
}

// JniEngineLayer and ST_JNI_Helper each keep a VM pointer of their own, so each has its own query.
JNIEXPORT jboolean JNICALL Java_mirthvale_jnitest_Probe_engineHasVM(JNIEnv*, jclass) {
    return JniEngineLayer::getJavaVM() != nullptr;
}

JNIEXPORT jboolean JNICALL Java_mirthvale_jnitest_Probe_helperHasVM(JNIEnv*, jclass) {
    return ST_JNI_Helper::stJavaVM != nullptr;
}

JNIEXPORT jboolean JNICALL Java_mirthvale_jnitest_Probe_registered(JNIEnv*, jclass) {
    return SystemFunctionManager::getInstance()->isRegistered();
}

JNIEXPORT void JNICALL Java_mirthvale_jnitest_Probe_beginLog(JNIEnv*, jclass) {
    logLines.clear();
    // Each entry reads priority|tag|line with the priority as a number, so one string comparison
    // on the Java side covers all three.
    engine::setLogSink([](engine::LogPriority priority, const std::string& tag, const std::string& line) {
        logLines.push_back(std::to_string(static_cast<int>(priority)) + "|" + tag + "|" + line);
    });
}

JNIEXPORT jobjectArray JNICALL Java_mirthvale_jnitest_Probe_endLog(JNIEnv* env, jclass) {
    // Switched off first, so nothing is added to logLines while it is copied.
    engine::setLogSink(nullptr);
    // "[B" is the JNI name of the class byte[], the element type of the array made below.
    jclass bytesClass = env->FindClass("[B");
    jobjectArray lines = env->NewObjectArray(static_cast<jsize>(logLines.size()), bytesClass, nullptr);
    for (size_t i = 0; i < logLines.size(); ++i) {
        jbyteArray line = toBytes(env, logLines[i]);
        env->SetObjectArrayElement(lines, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(bytesClass);
    return lines;
}

JNIEXPORT void JNICALL Java_mirthvale_jnitest_Probe_beginStderr(JNIEnv* env, jclass, jstring file) {
    const char* path = env->GetStringUTFChars(file, nullptr);
    // Text still buffered belongs to the old target and has to leave before descriptor 2 changes.
    std::fflush(stderr);
    // The only way back to the original stderr, so it must be taken before dup2() replaces
    // descriptor 2.
    savedStderr = dup(2);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    // Descriptor 2 now refers to the file by itself, so the extra descriptor can go.
    close(fd);
    env->ReleaseStringUTFChars(file, path);
}

JNIEXPORT void JNICALL Java_mirthvale_jnitest_Probe_endStderr(JNIEnv*, jclass) {
    // Flushed while descriptor 2 still points to the file, or the last lines would land on the
    // real stderr. Call this only after beginStderr(), which supplies savedStderr.
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
}

// Photo names come from the clock, so a fixed start makes them foreseeable.
JNIEXPORT void JNICALL Java_mirthvale_jnitest_Probe_useVirtualClock(JNIEnv*, jclass, jdouble start) {
    engine::Clock::useVirtual(start);
}

JNIEXPORT jboolean JNICALL Java_mirthvale_jnitest_Probe_saveToAlumn(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow one another at four bytes a pixel: with a width of 8, column 3 of row 1
            // begins at (8 + 3) * 4 = 44.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Red on the left, blue on the right. With an odd width the middle column is blue: for
            // 5, columns 0 and 1 are red.
            const bool left = x < width / 2;
            p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = 255;
        }
    }
    // The RefPtr keeps the image alive until the function returns, while saveToAlumn() gets only
    // the bare pointer.
    auto image = engine::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), width, height, false);
    const bool saved = AlumnAdapter::saveToAlumn(image.get());
    return saved;
}

} // extern "C"
