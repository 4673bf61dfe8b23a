#include "jni/utils/AlumnAdapter.h"

#include "Classes/utils/STFileUtility.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "jni/utils/STSystemFunction.h"

#include <cmath>
#include <ctime>
#include <functional>
#include <string>

namespace {

const char* const kSavedText = "Your image was saved to your Camera Roll!";
const char* const kFailedText =
    "Your image was unable to be saved. Please check your device storage and try again.";

// Two photos in one second, or a clock set back, give a name already in use: then "<name>-1.jpg",
// "<name>-2.jpg", ... The name is settled only when the complete photo is put in place, so a file that
// appears under it meanwhile is never replaced.
std::function<std::string(int)> photoNames(const std::string& folder, const std::string& name) {
    return [folder, name](int attempt) {
        return folder + name + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".jpg";
    };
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

std::string AlumnAdapter::albumFolder() {
    return STSystemFunction().getSdCardPath() + "/Mirthvale/";
}

bool AlumnAdapter::saveToAlumn(engine::Image* image, const Settled& onSettled) {
    const std::string name = photoName(engine::Clock::wallSeconds());
    // A failure here is logged by createDirectory and shows again as a failed save below.
    STFileUtility::createDirectory(STFileUtility::getStoragePath() + "/Mirthvale");

    STSystemFunction platform;
    const auto names = photoNames(albumFolder(), name);
    // The gallery never sees half a photo: it is written to a temporary file and named when complete.
    const std::string saved = image != nullptr ? image->saveToNewFile(names) : "";
    const std::string path = saved.empty() ? names(0) : saved;
    if (saved.empty())
        engine::log("AlumnAdapter::saveToAlumn: %s not saved", path.c_str());
    else
        engine::log("Android: AlumnAdapter::saveToAlumn at %s", path.c_str());
    platform.popAlertDialog(saved.empty() ? kFailedText : kSavedText);
    platform.refreshStorage(path);
    if (onSettled) onSettled(saved);
    return !saved.empty();
}
