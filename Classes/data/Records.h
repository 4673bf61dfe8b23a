// Forward-only cursor over the rows of one prepared query, with column access by name. Owns the statement
// (finalised on destruction); must be destroyed before the connection that prepared it is closed.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct sqlite3_stmt;

class Records {
public:
    // Takes ownership of `statement`.
    explicit Records(sqlite3_stmt* statement);
    ~Records();
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // Advances to the next row; true while a row is available. Busy or locked databases are retried. After
    // false the cursor stays at its end.
    bool next();

    // Position of the column called `name` (exact, case-sensitive), or -1.
    int fileIndex(const std::string& name) const;
    // Unknown columns (and calls off a row) give 0, 0.0, empty text or nullptr.
    int intForField(const std::string& name) const;
    float floatForField(const std::string& name) const;
    std::string textForField(const std::string& name) const;
    // Valid until the next call of next().
    const void* blobForField(const std::string& name) const;

    static constexpr int kStepAttempts = 52;
    // Called between attempts on a busy or locked database; sleeps 20 microseconds unless replaced.
    using RetryPause = std::function<void()>;
    static void setRetryPause(RetryPause pause);

private:
    int stepWithRetries();
    // The index of `name` when the cursor is on a row, else -1.
    int rowColumn(const std::string& name) const;

    sqlite3_stmt* _statement;
    std::vector<std::string> _columns;
    bool _onRow = false;
    bool _ended = false;
};
