// A fresh folder under the system's temporary directory, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class BridgeScratchFolder {
public:
    BridgeScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirthvale-bridge-XXXXXX").string();
        _path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~BridgeScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    BridgeScratchFolder(const BridgeScratchFolder&) = delete;
    BridgeScratchFolder& operator=(const BridgeScratchFolder&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};
