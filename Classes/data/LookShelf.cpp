#include "Classes/data/LookShelf.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

std::function<bool()>& beforeCommitHook() {
    static std::function<bool()> hook;
    return hook;
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// "<path>.bad", or "<path>.bad-1", ... when an earlier one is there, so no file set aside is ever replaced.
std::string freeAsideName(const std::string& path) {
    std::string name = path + ".bad";
    for (int n = 1; exists(name); ++n) name = path + ".bad-" + std::to_string(n);
    return name;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS looks(place INTEGER PRIMARY KEY CHECK(place BETWEEN 0 "
    "AND 11), look TEXT NOT NULL, picture BLOB NOT NULL)";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// One open connection to the shelf's file, closed with the object.
class Connection {
public:
    explicit Connection(const std::string& path) : _path(path) {}
    ~Connection() { sqlite3_close_v2(_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (creating when `create`) and makes sure the table is there. A file that is not a database, or a
    // damaged one, is set aside and a fresh one is made when `create`. False with one line (`doing` says
    // what the shelf was about to do).
    bool open(bool create, const char* doing) {
        if (connect(create) && run(kSchema)) return true;
        const int code = sqlite3_errcode(_db);
        const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close_v2(_db);
        _db = nullptr;
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) {
            engine::log("LookShelf: %s cannot be opened (%s); %s", _path.c_str(), why.c_str(), doing);
            return false;
        }
        const std::string aside = freeAsideName(_path);
        if (std::rename(_path.c_str(), aside.c_str()) != 0) {
            engine::log("LookShelf: %s cannot be read (%s) nor set aside as %s (%s); %s", _path.c_str(),
                        why.c_str(), aside.c_str(), std::strerror(errno), doing);
            return false;
        }
        engine::FileUtils::getInstance().tellRenamed(_path, aside);
        const bool fresh = create && connect(true) && run(kSchema);
        engine::log("LookShelf: %s cannot be read (%s); set aside as %s, %s", _path.c_str(), why.c_str(),
                    aside.c_str(), fresh ? "a new shelf is begun" : "the shelf starts empty");
        return fresh;
    }

    bool run(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    Statement prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        return Statement(statement);
    }

    std::string error() const { return _db ? sqlite3_errmsg(_db) : "no connection"; }

private:
    bool connect(bool create) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) == SQLITE_OK) return true;
        return false;
    }

    std::string _path;
    sqlite3* _db = nullptr;
};

} // namespace

LookShelf::LookShelf() : LookShelf(engine::FileUtils::getInstance().getWritablePath() + kFileName) {}

LookShelf::LookShelf(std::string path) : _path(std::move(path)) {}

void LookShelf::setBeforeCommitHook(std::function<bool()> hook) {
    beforeCommitHook() = std::move(hook);
}

LookShelf::Places LookShelf::read(const char* doing, bool* unusable) const {
    Places places;
    if (unusable) *unusable = false;
    // A shelf never used has no file yet; reading it makes none.
    if (!exists(_path)) return places;
    Connection db(_path);
    if (!db.open(false, doing)) {
        // A file set aside is out of the way; one that could not be is not.
        if (unusable) *unusable = exists(_path);
        return places;
    }
    Statement rows = db.prepare("SELECT place, look, picture FROM looks ORDER BY place");
    if (!rows) {
        engine::log("LookShelf: the looks in %s cannot be read (%s); the shelf shows none", _path.c_str(),
                    db.error().c_str());
        return places;
    }
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const sqlite3_int64 place = sqlite3_column_int64(rows.get(), 0);
        if (place < 0 || place >= kPlaces) {
            engine::log("LookShelf: a look on place %lld, which the shelf does not have, is skipped",
                        static_cast<long long>(place));
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        const int textSize = sqlite3_column_bytes(rows.get(), 1);
        const std::string what = "the look on place " + std::to_string(place);
        std::optional<Look> look = Look::fromText(std::string_view(text ? text : "", textSize), what);
        if (!look) continue;
        const auto* picture = static_cast<const uint8_t*>(sqlite3_column_blob(rows.get(), 2));
        const int pictureSize = sqlite3_column_bytes(rows.get(), 2);
        places[place] = Kept{std::move(*look), std::vector<uint8_t>(picture, picture + pictureSize)};
    }
    if (step != SQLITE_DONE)
        engine::log("LookShelf: reading %s stopped part way (%s); the shelf shows the looks read before",
                    _path.c_str(), db.error().c_str());
    return places;
}

int LookShelf::firstFree(const Places& places) {
    for (int i = 0; i < kPlaces; ++i)
        if (!places[i]) return i;
    return -1;
}

bool LookShelf::keep(int place, const Look& look, const std::vector<uint8_t>& picture) const {
    if (place < 0 || place >= kPlaces) {
        engine::log("LookShelf: there is no place %d to keep a look in", place);
        return false;
    }
    Connection db(_path);
    if (!db.open(true, "the look is not kept")) return false;
    const std::string text = look.toText();
    const auto fail = [&](const char* step) {
        engine::log("LookShelf: the look for place %d is not kept (%s: %s); the place holds what it held",
                    place, step, db.error().c_str());
        db.run("ROLLBACK");
        return false;
    };
    if (!db.run("BEGIN IMMEDIATE")) return fail("begin");
    Statement write = db.prepare("INSERT OR REPLACE INTO looks(place, look, picture) VALUES(?, ?, ?)");
    if (!write) return fail("prepare");
    sqlite3_bind_int(write.get(), 1, place);
    sqlite3_bind_text(write.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    // An empty vector's data() may be null, which SQLite would store as NULL rather than an empty blob.
    static const uint8_t kNothing = 0;
    sqlite3_bind_blob(write.get(), 3, picture.empty() ? &kNothing : picture.data(),
                      static_cast<int>(picture.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write.get()) != SQLITE_DONE) return fail("write");
    write.reset();
    if (beforeCommitHook() && !beforeCommitHook()()) return fail("commit");
    if (!db.run("COMMIT")) return fail("commit");
    engine::FileUtils::getInstance().tellWritten(_path);
    return true;
}
