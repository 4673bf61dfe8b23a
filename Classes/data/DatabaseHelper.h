// Installs the content database from the read-only assets into the engine's writable directory, once, and
// tells where the installed copy is.
#pragma once

#include <string>

class DatabaseHelper {
public:
    static DatabaseHelper* sharedDatabaseHelper();

    // The text after the last "/" (the whole path without one; empty when it ends in "/").
    static std::string fileName(const std::string& path);
    // Writable directory + fileName(path) when that file exists, else empty text.
    std::string databasePath(const std::string& path) const;
    // True when the installed copy of the asset `path` exists or was just made. An installed copy is never
    // overwritten, so the copy is written to a temporary file and renamed into place only when complete.
    bool createDatabase(const std::string& path) const;

private:
    static std::string installedPath(const std::string& path);
};
