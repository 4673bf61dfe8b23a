#include "Classes/data/LookShelf.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

namespace {

std::function<bool()>& beforeCommitHook() {
    static std::function<bool()> hook;
    return hook;
}

// The error_code overload does not throw; a path that cannot be looked up counts as absent.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// "<path>.bad", or "<path>.bad-1", ... when an earlier one is there, so no file set aside is ever replaced.
std::string freeAsideName(const std::string& path) {
    std::string name = path + ".bad";
    // With looks.sqlite.bad and looks.sqlite.bad-1 there, the loop ends on looks.sqlite.bad-2. The
    // search matters because rename can replace an existing file without asking.
    for (int n = 1; exists(name); ++n) name = path + ".bad-" + std::to_string(n);
    return name;
}

// The range is written out here and must agree with kPlaces. IF NOT EXISTS leaves an existing
// table as it was, so raising kPlaces alone would not widen the check in files already made.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS looks(place INTEGER PRIMARY KEY CHECK(place BETWEEN 0 "
    "AND 11), look TEXT NOT NULL, picture BLOB NOT NULL)";

// Every row in place order (the table's own order, so a read that stops has read every place before). A
// picture over ?1 bytes is left in the file: length() of a blob reads only the record's header. A place
// that is no whole number (in a table made by another program) is no place at all.
constexpr const char* kReadRows =
    "SELECT place, look, length(picture), CASE WHEN length(picture) <= ?1 THEN picture END "
    "FROM looks WHERE typeof(place) = 'integer' ORDER BY place";

constexpr const char* kReadLooks =
    "SELECT place, look FROM looks WHERE place BETWEEN 0 AND 11 AND typeof(place) = 'integer'";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string_view textOf(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return std::string_view(text ? text : "", size_t(sqlite3_column_bytes(row, column)));
}

std::string lookName(sqlite3_int64 place) {
    return "the look on place " + std::to_string(place);
}

// The rows of the twelve places as a keep sees them inside its transaction: a place with a row is taken,
// whether its look can be read or not.
struct Taken {
    std::array<bool, LookShelf::kPlaces> row{};
    std::array<std::optional<Look>, LookShelf::kPlaces> look;

    int find(const Look& wanted) const {
        for (int i = 0; i < LookShelf::kPlaces; ++i)
            if (look[size_t(i)] == wanted) return i;
        return -1;
    }
    int firstFree() const {
        for (int i = 0; i < LookShelf::kPlaces; ++i)
            if (!row[size_t(i)]) return i;
        return -1;
    }
    bool holds(int place, const std::optional<Look>& expected) const {
        if (!expected) return !row[size_t(place)];
        return look[size_t(place)] == *expected;
    }
};

// Rows outside the twelve places, told in one line however many there are.
class OutsideRows {
public:
    void add(sqlite3_int64 place) {
        if (_count++ == 0) _first = place;
        _last = place;
    }
    void log() const {
        if (_count == 1)
            engine::log("LookShelf: a look on place %lld, which the shelf does not have, is skipped",
                        static_cast<long long>(_first));
        else if (_count > 1)
            engine::log("LookShelf: %zu looks on places the shelf does not have (%lld to %lld) are skipped",
                        _count, static_cast<long long>(_first), static_cast<long long>(_last));
    }

private:
    size_t _count = 0;
    sqlite3_int64 _first = 0, _last = 0;
};

// One open connection to the shelf's file, closed with the object.
class Connection {
public:
    Connection(const std::string& path, int busyTimeoutMs) : _path(path), _busyTimeoutMs(busyTimeoutMs) {}
    ~Connection() { sqlite3_close_v2(_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (creating when `create`) and makes sure the table is there. A file that is not a database, a
    // damaged one or one larger than a shelf can be is set aside and a fresh one is made when `create`. False
    // with one line (`doing` says what the shelf was about to do).
    bool open(bool create, const char* doing) {
        const std::string tooLarge = sizeFault();
        if (tooLarge.empty() && connect(create) && run(kSchema)) return true;
        const int code = tooLarge.empty() ? sqlite3_errcode(_db) : SQLITE_TOOBIG;
        _busy = isBusy(code);
        const std::string why = !tooLarge.empty() ? tooLarge : _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close_v2(_db);
        _db = nullptr;
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT && code != SQLITE_TOOBIG) {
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

    // The rows of the twelve places; nothing when they cannot all be read.
    std::optional<Taken> taken() {
        Statement rows = prepare(kReadLooks);
        if (!rows) return std::nullopt;
        Taken taken;
        int step;
        while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const sqlite3_int64 place = sqlite3_column_int64(rows.get(), 0);
            // A damaged file may give rows the query ruled out: such a file takes no look.
            if (place < 0 || place >= LookShelf::kPlaces) return std::nullopt;
            // Two records on one place (a damaged file): neither is the place's look.
            const bool again = taken.row[size_t(place)];
            taken.row[size_t(place)] = true;
            taken.look[size_t(place)] = again ? std::nullopt : Look::fromText(textOf(rows.get(), 1), lookName(place));
        }
        if (step != SQLITE_DONE) return std::nullopt;
        return taken;
    }

    // SQLite's own check of the file's structure (a few pages for a shelf); false for a damaged file, in which
    // a write may land where no read finds it.
    bool intact() {
        Statement check = prepare("PRAGMA quick_check(1)");
        return check && sqlite3_step(check.get()) == SQLITE_ROW && textOf(check.get(), 0) == "ok";
    }

    std::string error() const { return _db ? sqlite3_errmsg(_db) : "no connection"; }
    // The last failure was another connection's lock, which passes.
    bool busy() const { return _busy || (_db && isBusy(sqlite3_errcode(_db))); }

private:
    static bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

    bool connect(bool create) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) return false;
        sqlite3_busy_timeout(_db, _busyTimeoutMs);
        return true;
    }

    // Why the file is larger than any shelf the game writes, or nothing.
    std::string sizeFault() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(_path, error);
        if (error || size <= LookShelf::kMaxFileBytes) return {};
        return "it is " + std::to_string(size) + " bytes, more than a shelf can be";
    }

    std::string _path;
    int _busyTimeoutMs;
    bool _busy = false;
    sqlite3* _db = nullptr;
};

// Every place from `place` on that holds no look read is unknown; `passing` when reading again may tell more.
void markUnknownFrom(LookShelf::Contents& contents, int place, bool passing) {
    for (int i = place; i < LookShelf::kPlaces; ++i)
        if (!contents.places[size_t(i)]) contents.unknown[size_t(i)] = true;
    contents.incomplete = contents.incomplete || passing;
}

// The record on a place into the contents: a look that cannot be read leaves the place unknown, and so does a
// second record on the same place (a damaged file); a picture larger than the game makes is left out.
void readRecord(sqlite3_stmt* row, int place, LookShelf::Contents& contents) {
    if (contents.places[size_t(place)] || contents.unknown[size_t(place)]) {
        engine::log("LookShelf: place %d holds more than one look; none of them is offered", place);
        contents.places[size_t(place)].reset();
        contents.unknown[size_t(place)] = true;
        return;
    }
    std::optional<Look> look = Look::fromText(textOf(row, 1), lookName(place));
    if (!look) {
        contents.unknown[size_t(place)] = true;
        return;
    }
    std::vector<uint8_t> picture;
    if (sqlite3_column_type(row, 3) == SQLITE_NULL && sqlite3_column_int64(row, 2) > 0) {
        engine::log("LookShelf: the picture of the look on place %d is %lld bytes, larger than a look's "
                    "picture can be; the look shows without it",
                    place, static_cast<long long>(sqlite3_column_int64(row, 2)));
    } else {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row, 3));
        picture.assign(bytes, bytes + sqlite3_column_bytes(row, 3));
    }
    contents.places[size_t(place)] = LookShelf::Kept{std::move(*look), std::move(picture)};
}

} // namespace

int LookShelf::Contents::find(const Look& look) const {
    for (int i = 0; i < kPlaces; ++i)
        if (places[size_t(i)] && places[size_t(i)]->look == look) return i;
    return -1;
}

LookShelf::LookShelf() : LookShelf(engine::FileUtils::getInstance().getWritablePath() + kFileName) {}

LookShelf::LookShelf(std::string path) : _path(std::move(path)) {}

void LookShelf::setBeforeCommitHook(std::function<bool()> hook) {
    beforeCommitHook() = std::move(hook);
}

LookShelf::Contents LookShelf::read(const char* doing) const {
    Contents contents;
    // A shelf never used has no file yet; reading it makes none.
    if (!exists(_path)) return contents;
    Connection db(_path, kReadTimeoutMs);
    if (!db.open(false, doing)) {
        // A file set aside is out of the way and the shelf is empty; one that could not be is unknown.
        if (exists(_path)) markUnknownFrom(contents, 0, db.busy());
        return contents;
    }
    Statement rows = db.prepare(kReadRows);
    if (!rows) {
        engine::log("LookShelf: the looks in %s cannot be read (%s); %s", _path.c_str(), db.error().c_str(),
                    doing);
        markUnknownFrom(contents, 0, db.busy());
        return contents;
    }
    sqlite3_bind_int64(rows.get(), 1, static_cast<sqlite3_int64>(kMaxPictureBytes));
    OutsideRows outside;
    // Every place below this one has been read, as long as rows come in place order; a damaged file may
    // give them out of order, and then no place without a look read is known to be free.
    int known = 0;
    sqlite3_int64 previous = std::numeric_limits<sqlite3_int64>::min();
    bool disordered = false;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const sqlite3_int64 place = sqlite3_column_int64(rows.get(), 0);
        disordered = disordered || place < previous;
        previous = place;
        if (place < 0 || place >= kPlaces) {
            outside.add(place);
            continue;
        }
        known = std::max(known, int(place) + 1);
        readRecord(rows.get(), int(place), contents);
    }
    outside.log();
    if (step != SQLITE_DONE) {
        engine::log("LookShelf: reading %s stopped part way (%s); the places after the looks read before are "
                    "not offered",
                    _path.c_str(), db.error().c_str());
        markUnknownFrom(contents, known, db.busy());
    }
    if (disordered) {
        engine::log("LookShelf: the looks in %s are out of order (the file is damaged); only the looks read are "
                    "offered",
                    _path.c_str());
        markUnknownFrom(contents, 0, false);
    }
    return contents;
}

int LookShelf::firstFree(const Contents& contents) {
    for (int i = 0; i < kPlaces; ++i)
        if (contents.isFree(i)) return i;
    return -1;
}

LookShelf::Keeping LookShelf::keepInFreePlace(const Look& look, const std::vector<uint8_t>& picture) const {
    return write(std::nullopt, look, picture, std::nullopt);
}

LookShelf::Keeping LookShelf::keep(int place, const Look& look, const std::vector<uint8_t>& picture,
                                   const std::optional<Look>& replacing) const {
    if (place < 0 || place >= kPlaces) {
        engine::log("LookShelf: there is no place %d to keep a look in", place);
        return {};
    }
    return write(place, look, picture, replacing);
}

LookShelf::Keeping LookShelf::write(std::optional<int> place, const Look& look,
                                    const std::vector<uint8_t>& picture,
                                    const std::optional<Look>& replacing) const {
    if (picture.size() > kMaxPictureBytes) {
        engine::log("LookShelf: the look's picture is %zu bytes, larger than a look's picture can be; the "
                    "look is not kept",
                    picture.size());
        return {};
    }
    Connection db(_path, kKeepTimeoutMs);
    if (!db.open(true, "the look is not kept")) return {};
    const std::string text = look.toText();
    const auto fail = [&](const char* step) {
        engine::log("LookShelf: the look is not kept (%s: %s); the shelf holds what it held", step,
                    db.error().c_str());
        db.run("ROLLBACK");
        return Keeping{};
    };
    const auto refuse = [&](Keeping keeping, const char* why) {
        engine::log("LookShelf: the look is not kept: %s", why);
        db.run("ROLLBACK");
        return keeping;
    };
    // Taking the write lock first makes choosing the place and writing it one step for every game.
    if (!db.run("BEGIN IMMEDIATE")) return fail("begin");
    const std::optional<Taken> taken = db.taken();
    if (!taken) return fail("read");
    if (!db.intact()) return refuse({}, "the file is damaged, and a look written into it could not be found");
    if (const int there = taken->find(look); there >= 0)
        return refuse({Outcome::AlreadyKept, there}, "it is on the shelf already");
    const int target = place ? *place : taken->firstFree();
    if (target < 0) return refuse({Outcome::NoFreePlace, -1}, "every place holds a look");
    if (!taken->holds(target, replacing))
        return refuse({Outcome::PlaceChanged, target}, "its place no longer holds what it held");
    Statement insert = db.prepare("INSERT OR REPLACE INTO looks(place, look, picture) VALUES(?, ?, ?)");
    if (!insert) return fail("prepare");
    sqlite3_bind_int(insert.get(), 1, target);
    sqlite3_bind_text(insert.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    // An empty vector's data() may be null, which SQLite would store as NULL rather than an empty blob.
    static const uint8_t kNothing = 0;
    sqlite3_bind_blob(insert.get(), 3, picture.empty() ? &kNothing : picture.data(),
                      static_cast<int>(picture.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail("write");
    insert.reset();
    if (beforeCommitHook() && !beforeCommitHook()()) return fail("commit");
    if (!db.run("COMMIT")) return fail("commit");
    engine::FileUtils::getInstance().tellWritten(_path);
    return {Outcome::Kept, target};
}
