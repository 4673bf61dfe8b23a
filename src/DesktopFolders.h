// Where the desktop game keeps its files (XDG base and user directories): the writable data folder, the
// pictures folder that photos go to, and the asset root beside the binary or in the installed data folder.
#pragma once

#include "src/Environment.h"

#include <optional>
#include <string>
#include <vector>

class DesktopFolders {
public:
    // $XDG_DATA_HOME/mirthvale (absolute values only), else $HOME/.local/share/mirthvale.
    static std::string dataDir(const Environment::Lookup& env);
    // XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else $HOME/Pictures.
    static std::string picturesDir(const Environment::Lookup& env);
    // The value of `key` in the text of a user-dirs.dirs file, "$HOME" expanded; unset when absent or
    // invalid.
    static std::optional<std::string> userDir(const std::string& fileText, const std::string& key,
                                              const std::string& home);
    // The first candidate that holds an asset folder ("Database", "UI" or "Sounds"); empty when none does.
    static std::string findAssetRoot(const std::vector<std::string>& candidates);
    // Asset root candidates: <dir of the binary>/assets (build tree), the install folder relative to the
    // binary (<dir>/../share/mirthvale), the install folder at the configured prefix.
    static std::vector<std::string> assetCandidates(const std::string& executableDir);
    static std::string executableDir();
    // The window's icon beside an asset root: the hicolor folder share/icons holds, installed and in the
    // build tree alike.
    static std::string iconFile(const std::string& assetRoot);
    // mkdir -p with mode 0777 under the process umask. Logs one line and returns false on failure.
    static bool create(const std::string& dir);

private:
    static std::string home(const Environment::Lookup& env);
};
