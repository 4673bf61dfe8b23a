// The process-wide SQLite connection: opens and closes the database file, builds SQL texts (SqlText) and runs
// them. Failures are reported as single lines on standard output and through the results.
#pragma once

#include "Classes/data/Records.h"
#include "Classes/data/SqlText.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

class Database {
public:
    using Map = SqlText::Map;

    static Database* sharedDatabase();
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file for reading and writing; closes any connection opened before.
    bool open(const std::string& path);
    void close();

    // nullptr when the text cannot be prepared.
    std::unique_ptr<Records> query(const std::string& sql);
    // Binds `parameters` as texts to the statement's ?-placeholders, in order.
    std::unique_ptr<Records> query(const std::string& sql, const std::vector<std::string>& parameters);
    std::unique_ptr<Records> query(const std::vector<std::string>& columns, const Map& conditions,
                                   const std::string& table);

    bool update(const std::string& sql);
    bool update(const std::string& where, const std::string& set, const std::string& table);
    bool update(const Map& conditions, const Map& values, const std::string& table);
    bool update(const std::string& where, const Map& values, const std::string& table);
    bool update(int rowid, const std::string& set, const std::string& table);
    bool update(int rowid, const Map& values, const std::string& table);

    // The new row's id, or -1.
    long long insert(const std::string& sql);
    long long insert(const std::string& columns, const std::string& values, const std::string& table);
    long long insert(const Map& values, const std::string& table);

    bool remove(const std::string& where, const std::string& table);
    bool remove(int rowid, const std::string& table);

private:
    // Prepares and steps `sql` once; true when it ran to completion. Writes the matching prefix otherwise.
    bool execute(const std::string& sql, const char* prepareError, const char* stepError);

    sqlite3* _db = nullptr;
};
