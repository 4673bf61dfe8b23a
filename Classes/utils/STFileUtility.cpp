#include "Classes/utils/STFileUtility.h"

#include "engine/base/Log.h"
#include "jni/utils/STSystemFunction.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool STFileUtility::createDirectory(const std::string& path) {
    // 0777 filtered by the umask, so a desktop user's photo folder does not become world-writable.
    if (mkdir(path.c_str(), 0777) == 0) return true;
    if (errno == EEXIST && isDirectory(path)) return true;
    engine::log("STFileUtility::createDirectory %s failed: %s", path.c_str(), std::strerror(errno));
    return false;
}

std::string STFileUtility::getStoragePath() {
    return STSystemFunction().getSdCardPath();
}
