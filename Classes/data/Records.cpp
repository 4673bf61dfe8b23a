/*
 * Walks a prepared SQLite statement row by row and reads columns by name. The constructor copies
 * the column names once; next() steps through stepWithRetries() and records in _onRow whether the
 * getters may read. Off a row, rowColumn() gives -1 and each getter falls back to its default. The
 * retry pause is one setting shared by all cursors.
 */
#include "Classes/data/Records.h"

#include "Classes/data/SqlLog.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

void defaultPause() {
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

Records::RetryPause& retryPause() {
    static Records::RetryPause pause = defaultPause;
    return pause;
}

// The diagnostic for a step that neither produced a row nor finished.
void reportStepError(int code) {
    if (code == SQLITE_ERROR || code == SQLITE_MISUSE)
        sqlLog("Error calling sqlite3_step " + std::to_string(code));
    else
        sqlLog("Unknown error calling sqlite3_step " + std::to_string(code));
}

} // namespace

Records::Records(sqlite3_stmt* statement) : _statement(statement) {
    if (!_statement) return;
    int count = sqlite3_column_count(_statement);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(_statement, i);
        // A missing name is kept as empty text so that positions in _columns stay equal to
        // SQLite's column numbers.
        _columns.emplace_back(name ? name : "");
    }
}

Records::~Records() {
    sqlite3_finalize(_statement);
}

void Records::setRetryPause(RetryPause pause) {
    retryPause() = pause ? std::move(pause) : defaultPause;
}

int Records::stepWithRetries() {
    for (int attempt = 1;; ++attempt) {
        int code = sqlite3_step(_statement);
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) return code;
        if (code == SQLITE_LOCKED) {
            int reset = sqlite3_reset(_statement);
            // sqlite3_reset repeats the error of the failed step, so SQLITE_LOCKED is the expected
            // answer here.
            if (reset != SQLITE_LOCKED)
                sqlLog("Records::next: Unexpected result from sqlite3_reset (%d) rs" + std::to_string(reset));
        }
        // The pause also follows the last attempt: 52 attempts make 52 pauses, about 1 ms in all
        // by default.
        retryPause()();
        if (attempt == kStepAttempts) {
            sqlLog("wyResultSet::next: Database busy (%@)");
            return code;
        }
    }
}

bool Records::next() {
    if (!_statement || _ended) return false;
    int code = stepWithRetries();
    // Busy and locked were already logged by stepWithRetries().
    if (code != SQLITE_ROW && code != SQLITE_DONE && code != SQLITE_BUSY && code != SQLITE_LOCKED)
        reportStepError(code);
    _onRow = code == SQLITE_ROW;
    if (!_onRow) {
        sqlite3_reset(_statement);
        // Stepping a reset statement would run the query again from its first row; this flag
        // prevents that.
        _ended = true;
    }
    return _onRow;
}

int Records::fileIndex(const std::string& name) const {
    for (size_t i = 0; i < _columns.size(); ++i)
        if (_columns[i] == name) return static_cast<int>(i);
    return -1;
}

int Records::rowColumn(const std::string& name) const {
    return _onRow ? fileIndex(name) : -1;
}

int Records::intForField(const std::string& name) const {
    int i = rowColumn(name);
    return i < 0 ? 0 : sqlite3_column_int(_statement, i);
}

float Records::floatForField(const std::string& name) const {
    int i = rowColumn(name);
    return i < 0 ? 0.0f : static_cast<float>(sqlite3_column_double(_statement, i));
}

std::string Records::textForField(const std::string& name) const {
    int i = rowColumn(name);
    if (i < 0) return {};
    const unsigned char* text = sqlite3_column_text(_statement, i);
    if (!text) return {};
    // The length is asked for after the text, so it counts the UTF-8 bytes just produced and keeps
    // embedded zeros.
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_statement, i));
}

const void* Records::blobForField(const std::string& name) const {
    int i = rowColumn(name);
    return i < 0 ? nullptr : sqlite3_column_blob(_statement, i);
}
