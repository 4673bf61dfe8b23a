// Storage folders: directory creation and the device's external storage path.
#pragma once

#include <string>

class STFileUtility {
public:
    // True when `path` is a directory afterwards. Parents are not created; the user's umask applies.
    static bool createDirectory(const std::string& path);
    // As the platform reports it (STSystemFunction::getSdCardPath).
    static std::string getStoragePath();
};
