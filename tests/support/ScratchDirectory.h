// A fresh directory under /tmp for one test, removed with everything in it when the test ends. Points the
// engine's writable directory at "<dir>/writable/" and its only asset root at "<dir>/assets/".
#pragma once

#include "engine/io/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-test-XXXXXX").string();
        _root = mkdtemp(pattern.data());
        std::filesystem::create_directories(assets());
        engine::FileUtils::getInstance().setWritablePath(writable());
        engine::FileUtils::getInstance().setSearchPaths({assets()});
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string path() const { return _root; }
    std::string writable() const { return _root + "/writable/"; }
    std::string assets() const { return _root + "/assets/"; }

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
    std::string _root;
};
