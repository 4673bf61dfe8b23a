/*
 * Passes both calls on to the engine and the platform layer and keeps no state.
 */
#include "Classes/utils/STFileUtility.h"

#include "engine/io/FileUtils.h"
#include "jni/utils/STSystemFunction.h"

bool STFileUtility::createDirectory(const std::string& path) {
    return engine::FileUtils::createDirectory(path);
}

std::string STFileUtility::getStoragePath() {
    return STSystemFunction().getSdCardPath();
}
