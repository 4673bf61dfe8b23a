#include "jni/utils/AlumnAdapter.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "jni/utils/STSystemFunction.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const kSavedText = "Your image was saved to your Camera Roll!";
const char* const kFailedText =
    "Your image was unable to be saved. Please check your device storage and try again.";
// More photos of one second than a child takes; past them the log names the last one looked at.
constexpr int kNamesLooked = 100;

// Two photos in one second, or a clock set back, give a name already in use: then "<name>_2.jpg",
// "<name>_3.jpg", ... ('_' sorts after the '.' of the first name, where the older "-1" sorted before it).
// The name is settled only when the complete photo is put in place, so a file that appears under it
// meanwhile is never replaced.
std::function<std::string(int)> photoNames(const std::string& folder, const std::string& name) {
    return [folder, name](int attempt) {
        std::string file = folder + name;
        // Appended piece by piece: gcc 12 at -O2 and above warns wrongly on "_" + std::to_string(...).
        if (attempt != 0) file.append("_").append(std::to_string(attempt + 1));
        return file + ".jpg";
    };
}

// A name is taken by anything there, a link to nothing too. Only a guess for the log line: the photo takes
// the first name free when it is put in place.
std::string firstFreeName(const std::function<std::string(int)>& names) {
    struct stat st {};
    std::string path = names(0);
    for (int attempt = 1; attempt < kNamesLooked && ::lstat(path.c_str(), &st) == 0; ++attempt)
        path = names(attempt);
    return path;
}

// What the alert says where the game has its own words (setSavedText, setFailedText); empty: the bridge's.
struct GameWords {
    std::string saved, failed;
};

GameWords& wordsOfTheGame() {
    static GameWords words;
    return words;
}

} // namespace

std::string AlumnAdapter::photoName(double wallSeconds) {
    const auto seconds = static_cast<time_t>(std::floor(wallSeconds));
    // Local time, as the file manager beside the album shows it; tzset picks up a zone changed since the
    // last photo. Hyphens in the time because some file systems refuse ':'.
    tzset();
    tm local{};
    char text[64];
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(text, sizeof text, "Mirthvale %Y-%m-%d %H-%M-%S", &local) == 0) {
        engine::log("AlumnAdapter::photoName: no local date for %lld s, named by the seconds",
                    static_cast<long long>(seconds));
        return "Mirthvale " + std::to_string(static_cast<long long>(seconds));
    }
    return text;
}

void AlumnAdapter::setSavedText(const std::string& text) {
    wordsOfTheGame().saved = text;
}

void AlumnAdapter::setFailedText(const std::string& text) {
    wordsOfTheGame().failed = text;
}

std::string AlumnAdapter::albumFolder() {
    return STSystemFunction().getSdCardPath() + "/Mirthvale/";
}

AlumnAdapter::Photo AlumnAdapter::nextPhoto() {
    // The name and the folder come from the platform and the engine clock, on the game thread.
    Photo photo{photoNames(albumFolder(), photoName(engine::Clock::wallSeconds())),
                STSystemFunction().getSdCardPath() + "/Mirthvale", ""};
    photo.expected = firstFreeName(photo.names);
    engine::log("Android: AlumnAdapter::saveToAlumn at %s", photo.expected.c_str());
    return photo;
}

std::string AlumnAdapter::write(const engine::Image* image, const Photo& photo) {
    // A failure here is logged by createDirectory and shows again as a failed save.
    engine::FileUtils::createDirectory(photo.folder);
    // The gallery never sees half a photo: it is written to a temporary file, synced, named when complete,
    // and the folder synced.
    return image != nullptr ? image->saveToNewFile(photo.names) : "";
}

void AlumnAdapter::announce(const std::string& path, bool saved, const Photo& photo,
                           const Settled& onSettled) {
    if (!saved)
        engine::log("AlumnAdapter::saveToAlumn: %s not saved", path.c_str());
    else if (path != photo.expected)
        engine::log("AlumnAdapter::saveToAlumn: the name was taken meanwhile, saved at %s", path.c_str());
    STSystemFunction platform;
    const GameWords& words = wordsOfTheGame();
    const std::string& text = saved ? words.saved : words.failed;
    platform.popAlertDialog(!text.empty() ? text : saved ? kSavedText : kFailedText);
    platform.refreshStorage(path);
    if (onSettled) onSettled(saved ? path : "");
}

void AlumnAdapter::settle(const std::string& written, const Photo& photo, const Settled& onSettled) {
    if (written.empty()) return announce(photo.expected, false, photo, onSettled);
    engine::FileUtils::getInstance().whenKept(written, [written, photo, onSettled](bool kept) {
        // Told as not saved, still offered by the platform, then gone: the album never shows a photo that
        // the platform did not keep (the browser's storage full or blocked).
        announce(written, kept, photo, onSettled);
        if (kept) return;
        if (std::remove(written.c_str()) == 0) engine::FileUtils::getInstance().tellRemoved(written);
    });
}

bool AlumnAdapter::saveToAlumn(engine::Image* image, const Settled& onSettled) {
    const Photo photo = nextPhoto();
    const std::string saved = write(image, photo);
    settle(saved, photo, onSettled);
    return !saved.empty();
}

void AlumnAdapter::startSaving(engine::RefPtr<engine::Image> image, Settled onSettled) {
    auto photo = std::make_shared<const Photo>(nextPhoto());
    auto saved = std::make_shared<std::string>();
    // The worker reads the pixels through a plain pointer; the reference that keeps them stays with the
    // game thread's half, so the count is never touched from two threads.
    const engine::Image* pixels = image.get();
    engine::WorkQueue::getInstance().post(
        [pixels, photo, saved] { *saved = write(pixels, *photo); },
        [image = std::move(image), photo, saved, onSettled = std::move(onSettled)]() mutable {
            // Let go before the alert shows, so that the picture and the alert never take memory together.
            image = nullptr;
            settle(*saved, *photo, onSettled);
        });
}
