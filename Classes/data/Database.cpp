/*
 * Runs SQL over one SQLite connection. The overloads build a text and end in one of two paths:
 * query prepares a statement, binds its parameters and hands it to a Records cursor, while execute
 * prepares, steps once and finalises at once for update, insert and remove. A successful open must
 * come first; without a connection prepare gives nullptr and the call fails with a log line.
 */
#include "Classes/data/Database.h"

#include "Classes/data/SqlLog.h"

#include <sqlite3.h>

namespace {

// nullptr when there is no connection or the text does not prepare as one whole statement.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    if (!db) return nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // Empty text prepares with SQLITE_OK but yields no statement, so callers get nullptr for it as
    // well.
    return statement;
}

bool bindTexts(sqlite3_stmt* statement, const std::vector<std::string>& parameters) {
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& text = parameters[i];
        // SQLite counts placeholders from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the text,
        // which is needed because the caller's parameter list can be gone before the cursor is
        // stepped. A parameter too many fails here; a placeholder left without one stays NULL.
        if (sqlite3_bind_text(statement, static_cast<int>(i + 1), text.c_str(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

Database* Database::sharedDatabase() {
    static Database instance;
    return &instance;
}

Database::~Database() {
    close();
}

bool Database::open(const std::string& path) {
    // Closing first keeps a repeated open from leaking the old handle. It also means that a failed
    // open leaves no connection at all, not the previous one.
    close();
    // SQLite would take an empty name as a request for a temporary database, and the queries would
    // then fail on missing tables instead of here.
    if (path.empty()) return false;
    // Without SQLITE_OPEN_CREATE a missing file is an error and no empty database is created in
    // its place.
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlLog("Database::open failed, path " + path);
        // SQLite may hand out a handle even when opening fails, and that handle has to be closed
        // too.
        close();
        return false;
    }
    return true;
}

void Database::close() {
    // close_v2 defers the close until every statement of a forgotten cursor is finalised.
    sqlite3_close_v2(_db);
    // Closing a null handle does nothing, so close may be called repeatedly, and prepare refuses
    // to work until the next open.
    _db = nullptr;
}

std::unique_ptr<Records> Database::query(const std::string& sql) {
    return query(sql, {});
}

std::unique_ptr<Records> Database::query(const std::string& sql, const std::vector<std::string>& parameters) {
    sqlite3_stmt* statement = prepare(_db, sql);
    if (statement && !bindTexts(statement, parameters)) {
        // No cursor has taken the statement yet, so it must be finalised here before the shared
        // error branch.
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (!statement) {
        sqlLog("QueryWithString.sqlite3_prepare error %s" + sql);
        return nullptr;
    }
    // From here the cursor holds the statement. A query that matches no rows still gives a cursor;
    // nullptr is kept for errors.
    return std::make_unique<Records>(statement);
}

std::unique_ptr<Records> Database::query(const std::vector<std::string>& columns, const Map& conditions,
                                         const std::string& table) {
    return query(SqlText::select(columns, conditions, table));
}

bool Database::execute(const std::string& sql, const char* prepareError, const char* stepError) {
    sqlite3_stmt* statement = prepare(_db, sql);
    if (!statement) {
        sqlLog(prepareError + sql);
        return false;
    }
    // An update or delete that matches no row still ends with SQLITE_DONE and counts as success. A
    // statement that yields a row, such as a SELECT, counts as failed.
    bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done) sqlLog(stepError + sql);
    return done;
}

bool Database::update(const std::string& sql) {
    return execute(sql, "updateRows:withConditions:withTableName:.sqlite3_prepare error, sql string ",
                   "update  values with conditions error, sql string ");
}

bool Database::update(const std::string& where, const std::string& set, const std::string& table) {
    return update(SqlText::update(where, set, table));
}

bool Database::update(const Map& conditions, const Map& values, const std::string& table) {
    // The map and rowid overloads turn their arguments into text and pass them on, so each of them
    // reaches execute through update(sql).
    return update(SqlText::whereText(conditions), SqlText::setText(values), table);
}

bool Database::update(const std::string& where, const Map& values, const std::string& table) {
    return update(where, SqlText::setText(values), table);
}

bool Database::update(int rowid, const std::string& set, const std::string& table) {
    return update(SqlText::rowidWhere(rowid), set, table);
}

bool Database::update(int rowid, const Map& values, const std::string& table) {
    return update(SqlText::rowidWhere(rowid), values, table);
}

long long Database::insert(const std::string& sql) {
    if (!execute(sql, "Database::insert(string pInsertSql) sqlite3_prepare error, sql string ",
                 "Insert new values error, sql string "))
        return -1;
    // The id is kept per connection and changes with the next insert, so it is read right after
    // the statement has run.
    return sqlite3_last_insert_rowid(_db);
}

long long Database::insert(const std::string& columns, const std::string& values, const std::string& table) {
    return insert(SqlText::insert(columns, values, table));
}

long long Database::insert(const Map& values, const std::string& table) {
    return insert(SqlText::insert(values, table));
}

bool Database::remove(const std::string& where, const std::string& table) {
    return execute(SqlText::remove(where, table),
                   "removeRows:withTableName:.sqlite3_prepare error, sql string ",
                   "DELETE  values with conditions error, sql string ");
}

bool Database::remove(int rowid, const std::string& table) {
    return remove(SqlText::rowidWhere(rowid), table);
}
