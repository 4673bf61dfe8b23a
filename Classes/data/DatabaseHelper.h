// Installs the content database from the read-only assets into the engine's writable directory and tells
// where the installed copy is. The database is content only (the game never writes to it, so nothing a
// player made is stored there): at every start the installed copy must equal the shipped one.
#pragma once

#include <string>

class DatabaseHelper {
public:
    static DatabaseHelper* sharedDatabaseHelper();

    // The text after the last "/" (the whole path without one; empty when it ends in "/").
    static std::string fileName(const std::string& path);
    // Writable directory + fileName(path) when that file exists, else empty text.
    std::string databasePath(const std::string& path) const;
    // True when the installed copy of the asset `path` is the shipped one or was just made from it. A copy
    // that differs (damaged, or left by an earlier version) is set aside as "<name>.bad" with one line. The
    // copy is written to a temporary file and renamed into place only when complete. While the asset cannot
    // be read or is itself damaged, an installed copy is kept as it is.
    bool createDatabase(const std::string& path) const;

private:
    static std::string installedPath(const std::string& path);
};
