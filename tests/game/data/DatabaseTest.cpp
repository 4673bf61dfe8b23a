// The SQLite connection wrapper and its cursor, on small database files made by the tests.
#include "Classes/data/Database.h"
#include "tests/support/FixtureDatabase.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The tests drive the connection wrapper and its row cursor on a small file built from this
// script. SetUp builds and opens a fresh file for each test, so changes made by one do not reach
// the next. A query gives a cursor, or none when the statement cannot be prepared, and next must
// return true before the field readers have a row to read. Errors go to standard output, which
// stdoutOf collects for exact comparison. The busy tests add a second connection that locks the
// file, to exercise the retries in next.
const char* kSchema = R"sql(
CREATE TABLE Item(ID INTEGER PRIMARY KEY, Name TEXT, Weight REAL, Data BLOB, Note TEXT);
INSERT INTO Item VALUES (1, 'hat', 2.5, x'00ff10', NULL), (2, 'bow', -0.25, NULL, 'red');
CREATE TABLE Guarded(ID INTEGER);
INSERT INTO Guarded VALUES (1);
CREATE TRIGGER NoInsert BEFORE INSERT ON Guarded BEGIN SELECT RAISE(ABORT, 'guarded'); END;
CREATE TRIGGER NoUpdate BEFORE UPDATE ON Guarded BEGIN SELECT RAISE(ABORT, 'guarded'); END;
CREATE TRIGGER NoDelete BEFORE DELETE ON Guarded BEGIN SELECT RAISE(ABORT, 'guarded'); END;
)sql";

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        path = scratch.path() + "/items.sqlite";
        { FixtureDatabase fixture(path, kSchema); }
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // closed connection.
        ASSERT_TRUE(db.open(path));
    }
    void TearDown() override {
        // The pause hook belongs to the class, not to one cursor. Left in place, it would be
        // called in later tests through a `this` that no longer exists.
        Records::setRetryPause(nullptr);
        // This also runs after a test that closed the connection itself, so close has to accept a
        // second call.
        db.close();
    }

    // Runs `action` and returns what it wrote to standard output.
    static std::string stdoutOf(const std::function<void()>& action) {
        // The framework allows one capture at a time, so an action must not call stdoutOf itself.
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // The statement must yield a column called Name, by an alias if need be. A query that cannot
    // be prepared gives an empty list, just like one without rows.
    std::vector<std::string> names(const std::string& sql) {
        std::vector<std::string> out;
        auto records = db.query(sql);
        while (records && records->next()) out.push_back(records->textForField("Name"));
        return out;
    }

    ScratchDirectory scratch;
    std::string path;
    Database db;
};

TEST_F(DatabaseTest, OpenFailsForEmptyOrMissingPaths) {
    Database other;
    EXPECT_FALSE(other.open(""));
    std::string out = stdoutOf([&] { EXPECT_FALSE(other.open(scratch.path() + "/absent.sqlite")); });
    EXPECT_EQ(out, "Database::open failed, path " + scratch.path() + "/absent.sqlite\n");
    // SQLite's default way of opening creates a missing file, so this checks that a failed open
    // leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/absent.sqlite"));
}

TEST_F(DatabaseTest, CursorReadsColumnsByName) {
    auto records = db.query("SELECT * FROM Item ORDER BY ID");
    ASSERT_TRUE(records);
    EXPECT_EQ(records->fileIndex("ID"), 0);
    // Indexes start at 0 and follow the table's column order, so the fifth column is 4.
    EXPECT_EQ(records->fileIndex("Note"), 4);
    ASSERT_TRUE(records->next());
    EXPECT_EQ(records->intForField("ID"), 1);
    EXPECT_EQ(records->textForField("Name"), "hat");
    EXPECT_FLOAT_EQ(records->floatForField("Weight"), 2.5f);
    EXPECT_EQ(records->textForField("Note"), ""); // NULL
    const auto* blob = static_cast<const unsigned char*>(records->blobForField("Data"));
    ASSERT_NE(blob, nullptr);
    // The value contains a zero byte, so it is compared by length and not as a C string.
    EXPECT_EQ(std::memcmp(blob, "\x00\xff\x10", 3), 0);
    ASSERT_TRUE(records->next());
    EXPECT_FLOAT_EQ(records->floatForField("Weight"), -0.25f);
    EXPECT_EQ(records->textForField("Note"), "red");
    EXPECT_FALSE(records->next());
    // SQLite can start a finished statement again from its first row when it is stepped once more,
    // so the cursor has to remember that it has ended.
    EXPECT_FALSE(records->next()); // stays at its end
}

TEST_F(DatabaseTest, UnknownColumnsGiveEmptyValues) {
    auto records = db.query("SELECT * FROM Item");
    ASSERT_TRUE(records && records->next());
    // "id" is unknown although the column is ID: the cursor compares names by case, while SQLite's
    // own SQL does not.
    for (const char* name : {"id", "Missing", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(records->fileIndex(name), -1);
        EXPECT_EQ(records->intForField(name), 0);
        EXPECT_EQ(records->floatForField(name), 0.0f);
        EXPECT_EQ(records->textForField(name), "");
        EXPECT_EQ(records->blobForField(name), nullptr);
    }
}

TEST_F(DatabaseTest, AccessorsOffARowGiveEmptyValues) {
    auto records = db.query("SELECT * FROM Item WHERE ID = 99");
    // A query that matches no rows still gives a cursor; only a statement that cannot be prepared
    // gives none.
    ASSERT_TRUE(records);
    EXPECT_FALSE(records->next());
    EXPECT_EQ(records->intForField("ID"), 0);
    EXPECT_EQ(records->textForField("Name"), "");
}

TEST_F(DatabaseTest, BuilderQueryMatchesQuotedValuesAndDoubledQuotes) {
    db.insert({{"ID", "3"}, {"Name", "it's"}}, "Item");
    auto records = db.query({"Name"}, {{"Name", "it's"}}, "Item");
    ASSERT_TRUE(records && records->next());
    EXPECT_EQ(records->textForField("Name"), "it's");
    auto byNumber = db.query({"*"}, {{"ID", "2"}}, "Item"); // '2' matches 2 through integer affinity
    ASSERT_TRUE(byNumber && byNumber->next());
    EXPECT_EQ(byNumber->textForField("Name"), "bow");
    // With its quotes doubled, the value stays one long text that no Name equals. Undoubled, the
    // condition would become Name='x' OR '1'='1' and match every row.
    auto injected = db.query({"*"}, {{"Name", "x' OR '1'='1"}}, "Item");
    ASSERT_TRUE(injected);
    EXPECT_FALSE(injected->next());
}

TEST_F(DatabaseTest, UnpreparableQueryGivesNoCursorAndOneLine) {
    std::unique_ptr<Records> records;
    std::string out = stdoutOf([&] { records = db.query("SELEC * FROM Item"); });
    EXPECT_FALSE(records);
    EXPECT_EQ(out, "QueryWithString.sqlite3_prepare error %sSELEC * FROM Item\n");
    // An empty condition map leaves out the WHERE part altogether, as the expected line shows.
    out = stdoutOf([&] { records = db.query({"*"}, {}, "NoSuchTable"); });
    EXPECT_FALSE(records);
    EXPECT_EQ(out, "QueryWithString.sqlite3_prepare error %sSELECT * FROM NoSuchTable\n");
}

TEST_F(DatabaseTest, QueryWithoutConnectionGivesNoCursor) {
    db.close();
    std::string out = stdoutOf([&] { EXPECT_FALSE(db.query("SELECT 1")); });
    EXPECT_EQ(out, "QueryWithString.sqlite3_prepare error %sSELECT 1\n");
}

TEST_F(DatabaseTest, StepErrorsEndTheCursorWithOneLine) {
    struct Case {
        std::string sql, line;
    };
    // Both statements prepare well and fail only when stepped. The first takes abs of
    // -9223372036854775808, whose positive value does not fit in 64 bits, and ends with code 1;
    // the second is aborted by the NoInsert trigger and ends with code 19.
    for (const Case& c :
         {Case{"SELECT abs(-9223372036854775807 - 1)", "Error calling sqlite3_step 1\n"},
          Case{"INSERT INTO Guarded VALUES (2)", "Unknown error calling sqlite3_step 19\n"}}) {
        SCOPED_TRACE(c.sql);
        auto records = db.query(c.sql);
        ASSERT_TRUE(records);
        std::string out = stdoutOf([&] { EXPECT_FALSE(records->next()); });
        EXPECT_EQ(out, c.line);
    }
}

TEST_F(DatabaseTest, WritesChangeRowsAndReportSuccess) {
    // insert returns the new row's number. With 5 given explicitly, SQLite goes on from the
    // largest one, so the next two rows get 6 and 7.
    EXPECT_EQ(db.insert("ID,Name", "5,'cap'", "Item"), 5);
    EXPECT_EQ(db.insert({{"Name", "scarf"}}, "Item"), 6);
    EXPECT_EQ(db.insert("INSERT INTO Item(Name) VALUES('belt')"), 7);
    EXPECT_TRUE(db.update(5, "Name='cap2'", "Item"));
    // The map type is spelled out because bare braces around two texts could also be taken as a
    // std::string, which another overload accepts.
    EXPECT_TRUE(db.update(6, SqlText::Map{{"Name", "sc'arf"}}, "Item"));
    EXPECT_TRUE(db.update(SqlText::Map{{"Name", "belt"}}, SqlText::Map{{"Note", "brown"}}, "Item"));
    EXPECT_TRUE(db.update("ID=1", SqlText::Map{{"Name", "top hat"}}, "Item"));
    EXPECT_TRUE(db.update("ID=2", "Name='ribbon'", "Item"));
    // In ID order these are rows 1, 2, 5, 6 and 7, so each of the changed names shows which form
    // of update reached its row.
    EXPECT_EQ(names("SELECT Name FROM Item ORDER BY ID"),
              (std::vector<std::string>{"top hat", "ribbon", "cap2", "sc'arf", "belt"}));
    EXPECT_EQ(names("SELECT Note AS Name FROM Item WHERE ID=7"), std::vector<std::string>{"brown"});
    EXPECT_TRUE(db.remove(5, "Item"));
    EXPECT_TRUE(db.remove("Name='belt'", "Item"));
    EXPECT_EQ(names("SELECT Name FROM Item ORDER BY ID"),
              (std::vector<std::string>{"top hat", "ribbon", "sc'arf"}));
}

TEST_F(DatabaseTest, FailedWritesWriteOneLineAndFail) {
    struct Case {
        const char* name;
        std::function<bool(Database&)> run;
        std::string line;
    };
    // The Prepare cases name a column or table that does not exist. The Step cases are valid SQL
    // that is refused while it runs, by the abort triggers on Guarded or by a duplicate key.
    // Guarded needs its one row, since the update and delete triggers fire only for a row that is
    // touched.
    const Case cases[] = {
        {"UpdatePrepare", [](Database& d) { return d.update("Nope=1", "Name='x'", "Item"); },
         "updateRows:withConditions:withTableName:.sqlite3_prepare error, sql string UPDATE Item SET "
         "Name='x' WHERE Nope=1"},
        {"UpdateStep", [](Database& d) { return d.update(1, "ID=2", "Guarded"); },
         "update  values with conditions error, sql string UPDATE Guarded SET ID=2 WHERE ROWID = 1"},
        {"InsertPrepare", [](Database& d) { return d.insert("Nope", "1", "Item") != -1; },
         "Database::insert(string pInsertSql) sqlite3_prepare error, sql string INSERT INTO Item(Nope) "
         "VALUES(1)"},
        {"InsertStep",
         [](Database& d) {
             // Row 1 is already in Item and ID is the primary key. insert reports failure as -1,
             // which the comparison turns into false like the other cases.
             return d.insert({{"ID", "1"}}, "Item") != -1;
         },
         "Insert new values error, sql string INSERT INTO Item('ID') VALUES('1')"},
        {"RemovePrepare", [](Database& d) { return d.remove("ID=1", "Nope"); },
         "removeRows:withTableName:.sqlite3_prepare error, sql string DELETE FROM Nope WHERE ID=1"},
        {"RemoveStep", [](Database& d) { return d.remove(1, "Guarded"); },
         "DELETE  values with conditions error, sql string DELETE FROM Guarded WHERE ROWID = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        std::string out = stdoutOf([&] { ok = c.run(db); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, c.line + "\n");
    }
    // The form that takes a whole statement has the same failure result and message as the form
    // that builds one.
    std::string out = stdoutOf([&] { EXPECT_EQ(db.insert("INSERT INTO Guarded VALUES (3)"), -1); });
    EXPECT_EQ(out, "Insert new values error, sql string INSERT INTO Guarded VALUES (3)\n");
}

// A second connection holding an exclusive lock keeps the cursor busy.
class BusyDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        records = db.query("SELECT Name FROM Item ORDER BY ID"); // prepared before the lock: schema is read
        ASSERT_TRUE(records);
        // The update is never committed, so ending the transaction brings the old names back.
        holder = std::make_unique<FixtureDatabase>(path, "BEGIN EXCLUSIVE; UPDATE Item SET Name='held';");
    }
    void TearDown() override {
        // The cursor goes first because SQLite does not close a connection normally while one of
        // its statements is still open. The lock holder goes next, and the base class closes the
        // connection last.
        records.reset();
        holder.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<Records> records;
    std::unique_ptr<FixtureDatabase> holder;
    int pauses = 0;
};

TEST_F(BusyDatabaseTest, GivesUpAfterAllAttempts) {
    Records::setRetryPause([this] { ++pauses; });
    std::string out = stdoutOf([&] { EXPECT_FALSE(records->next()); });
    // next runs the hook exactly kStepAttempts times before it gives up with false and a single
    // line, so a lock that is never released cannot hold it for ever.
    EXPECT_EQ(pauses, Records::kStepAttempts);
    EXPECT_EQ(out, "wyResultSet::next: Database busy (%@)\n");
}

TEST_F(BusyDatabaseTest, RowComesOnceTheLockIsReleased) {
    Records::setRetryPause([this] {
        // The lock goes during the third pause, so the attempt after it succeeds and no fourth
        // pause follows.
        if (++pauses == 3) holder->exec("ROLLBACK");
    });
    // A failed ASSERT inside the lambda leaves only the lambda, so stdoutOf still ends its
    // capture.
    std::string out = stdoutOf([&] { ASSERT_TRUE(records->next()); });
    EXPECT_EQ(pauses, 3);
    // The name is "hat" and not "held", because the other connection's update was rolled back.
    EXPECT_EQ(records->textForField("Name"), "hat");
    EXPECT_EQ(out, "");
}

} // namespace
