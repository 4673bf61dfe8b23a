// Creates small SQLite database files from SQL scripts for the data-layer tests, and opens side connections.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

class FixtureDatabase {
public:
    // Opens (creating) `path` and runs `script` on it; throws when the script fails.
    FixtureDatabase(const std::string& path, const std::string& script = "") {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
        exec(script);
    }
    ~FixtureDatabase() { sqlite3_close(_db); }
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

private:
    sqlite3* _db = nullptr;
};
