#include "jni/utils/AlumnAdapter.h"

#include "Classes/utils/STFileUtility.h"
#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "jni/utils/STSystemFunction.h"

#include <filesystem>
#include <system_error>

namespace {

const char* const kSavedText = "Your image was saved to your Camera Roll!";
const char* const kFailedText =
    "Your image was unable to be saved. Please check your device storage and try again.";

// An unreadable folder counts as free: the save then fails and says so.
bool pathTaken(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The clock repeats every 49.7 days, so a name may already be in use: then "<name>-1.jpg", "<name>-2.jpg",
// ...
std::string freePhotoPath(const std::string& folder, const std::string& name) {
    std::string path = folder + name + ".jpg";
    for (int suffix = 1; pathTaken(path); ++suffix)
        path = folder + name + "-" + std::to_string(suffix) + ".jpg";
    return path;
}

} // namespace

bool AlumnAdapter::saveToAlumn(engine::Image* image) {
    const std::string name = std::to_string(Util::getCurrentTime());
    // A failure here is logged by createDirectory and shows again as a failed save below.
    STFileUtility::createDirectory(STFileUtility::getStoragePath() + "/Mirthvale");

    STSystemFunction platform;
    const std::string path = freePhotoPath(platform.getSdCardPath() + "/Mirthvale/", name);
    engine::log("Android: AlumnAdapter::saveToAlumn at %s", path.c_str());
    // saveToFile writes a temporary file beside the target and renames it: the gallery never sees half a
    // photo.
    const bool saved = image != nullptr && image->saveToFile(path, true);
    if (!saved) engine::log("AlumnAdapter::saveToAlumn: %s not saved", path.c_str());
    platform.popAlertDialog(saved ? kSavedText : kFailedText);
    platform.refreshStorage(path);
    return saved;
}
