/*
 * Works out the desktop game's folders from the environment, the user's XDG folder file and the
 * place of the binary. The home, data and picture folders fall back to a default when nothing
 * usable is set, whereas findAssetRoot() returns an empty text when no candidate fits. Only
 * create() changes the disk.
 */
#include "src/DesktopFolders.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MV_INSTALL_DATA_DIR
#define MV_INSTALL_DATA_DIR "/usr/local/share/mirthvale"
#endif
#ifndef MV_DATA_FROM_BINARY
#define MV_DATA_FROM_BINARY "../share/mirthvale"
#endif

namespace fs = std::filesystem;

std::string DesktopFolders::home(const Environment::Lookup& env) {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string DesktopFolders::dataDir(const Environment::Lookup& env) {
    std::string base = env("XDG_DATA_HOME");
    // A relative path is ignored, as the XDG rules ask; it would change with the current folder.
    if (base.empty() || base[0] != '/') base = home(env) + "/.local/share";
    return base + "/mirthvale";
}

// The first well-formed line for the key decides, even if its value is unusable. With home
// "/home/me", the line XDG_PICTURES_DIR="$HOME/Photos" gives "/home/me/Photos".
std::optional<std::string> DesktopFolders::userDir(const std::string& fileText, const std::string& key,
                                                   const std::string& home) {
    std::istringstream in(fileText);
    const std::string prefix = key + "=\"";
    for (std::string line; std::getline(in, line);) {
        // The length test keeps the opening quote from passing as the closing one when the line
        // ends right after it.
        if (!line.starts_with(prefix) || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME")) {
            std::string rest = value.substr(5);
            // "$HOME" alone is the home folder itself, but "$HOMEwork" is another name and gives
            // nothing.
            if (!rest.empty() && rest[0] != '/') return std::nullopt;
            return home + rest;
        }
        if (value.starts_with("/")) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string DesktopFolders::picturesDir(const Environment::Lookup& env) {
    std::string configHome = env("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome[0] != '/') configHome = home(env) + "/.config";
    std::ifstream file(configHome + "/user-dirs.dirs");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (auto dir = userDir(text.str(), "XDG_PICTURES_DIR", home(env))) return *dir;
    }
    return home(env) + "/Pictures";
}

std::string DesktopFolders::findAssetRoot(const std::vector<std::string>& candidates) {
    std::error_code ec;
    // One of the three folders is enough, and the earliest candidate wins. Passing ec makes an
    // unreadable path count as missing instead of throwing.
    for (const std::string& root : candidates)
        for (const char* folder : {"Database", "UI", "Sounds"})
            if (fs::is_directory(fs::path(root) / folder, ec)) return root;
    return "";
}

std::vector<std::string> DesktopFolders::assetCandidates(const std::string& executableDir) {
    return {executableDir + "/assets", executableDir + "/" MV_DATA_FROM_BINARY, MV_INSTALL_DATA_DIR};
}

std::string DesktopFolders::iconFile(const std::string& assetRoot) {
    return assetRoot + "/../icons/hicolor/128x128/apps/mirthvale.png";
}

std::string DesktopFolders::executableDir() {
    std::error_code ec;
    // Linux links this path to the running binary, so the result does not depend on the current
    // folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

bool DesktopFolders::create(const std::string& dir) {
    fs::path path;
    // Builds the path part by part, as mkdir makes one level at a time: "/a/b" tries "/a", then
    // "/a/b".
    for (const fs::path& part : fs::path(dir)) {
        if (part.empty()) continue;
        path /= part;
        if (part == path.root_path()) continue;
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            engine::log("folders: cannot create %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    struct stat st {};
    // EEXIST is also what mkdir reports for a plain file of that name, so the finished path is
    // checked to be a folder.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        engine::log("folders: %s is not a folder", dir.c_str());
        return false;
    }
    return true;
}
