// A scratch folder for one test that points the engine's writable directory at "<dir>/writable/" and its
// only asset root at "<dir>/assets/".
#pragma once

#include "engine/io/FileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::filesystem::create_directories(assets());
        engine::FileUtils::getInstance().setWritablePath(writable());
        engine::FileUtils::getInstance().setSearchPaths({assets()});
    }

    const std::string& path() const { return _folder.path(); }
    std::string writable() const { return _folder / "writable/"; }
    std::string assets() const { return _folder / "assets/"; }

    // Writes `bytes` to `relative` under the asset root, creating folders.
    void writeAsset(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path file = assets() + relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    ScratchFolder _folder;
};
