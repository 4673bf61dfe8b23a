#include "Classes/data/DatabaseHelper.h"

#include "Classes/data/SqlLog.h"
#include "engine/io/FileUtils.h"

#include <filesystem>

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

DatabaseHelper* DatabaseHelper::sharedDatabaseHelper() {
    static DatabaseHelper instance;
    return &instance;
}

std::string DatabaseHelper::fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DatabaseHelper::installedPath(const std::string& path) {
    return engine::FileUtils::getInstance().getWritablePath() + fileName(path);
}

std::string DatabaseHelper::databasePath(const std::string& path) const {
    std::string installed = installedPath(path);
    return isRegularFile(installed) ? installed : std::string();
}

bool DatabaseHelper::createDatabase(const std::string& path) const {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string destination = installedPath(path);
    if (!files.isFileExist(path)) {
        sqlLog("DatabaseHelper::createDatabase asset not found " + path);
        return false;
    }
    if (isRegularFile(destination)) return true;
    auto data = files.getFileData(path);
    if (!data || data->empty()) {
        sqlLog("DatabaseHelper::createDatabase asset empty or unreadable " + path);
        return false;
    }
    if (!files.writeFileAtomically(destination, data->data(), data->size())) {
        sqlLog("DatabaseHelper::createDatabase cannot write " + destination);
        return false;
    }
    return true;
}
