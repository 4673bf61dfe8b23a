// The shelf of kept looks on real SQLite files: keeping, replacing and a full shelf; damaged records and
// files that are no database; a write that fails or is cut off by a crash leaves the place as it was.
#include "Classes/data/LookShelf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a complete look from two numbers, so that a record read back can be matched to the call
// that kept it: lookOf(1, 10) is model 1 wearing item 10 in category 3 and item 11 in category 5.
// The pet is the same each time, so two such looks differ by model and items alone.
Look lookOf(int model, int component) {
    Look look;
    look.model = model;
    look.worn = {{3, component}, {5, component + 1}};
    look.pet = Look::Pet{130, engine::Vec2(10.5f, 20)};
    return look;
}

// The tests compare these bytes and never draw them, so they need not make up a whole picture.
const std::vector<uint8_t> kPicture = {0x89, 'P', 'N', 'G', 1, 2, 3};

// GoogleTest builds a new fixture for each test, so a test starts with its own directory and a
// shelf that has not been used.
class LookShelfTest : public testing::Test {
protected:
    // The hook is static and outlives the fixture. Clearing it here keeps a test that returns
    // early on a failed ASSERT from leaving its hook to the tests that follow.
    void TearDown() override { LookShelf::setBeforeCommitHook(nullptr); }

    // Runs SQL on the shelf's file behind its back, as a damaged or foreign file would hold it.
    void tamper(const char* sql) {
        sqlite3* db = nullptr;
        // sqlite3_open makes the file when there is none, which lets a test build a foreign table
        // before the shelf has written anything. A failed ASSERT leaves this helper, not the test
        // that called it.
        ASSERT_EQ(sqlite3_open(shelf.path().c_str(), &db), SQLITE_OK);
        // One string may hold several statements, since sqlite3_exec runs them in turn and stops
        // at the first error.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Closed before returning, so the shelf does not meet a second open connection to its
        // file.
        sqlite3_close(db);
    }

    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // bytes are on disk when the shelf next looks. Whatever the file held before is replaced.
    void writeFile(const std::string& bytes) { std::ofstream(shelf.path(), std::ios::binary) << bytes; }

    // Declared before the shelf, so the directory is there when the shelf is made and is destroyed
    // after it.
    ScratchDirectory scratch;
    LookShelf shelf;
};

TEST_F(LookShelfTest, KeepsLooksInTheirPlacesAndReplacesOnlyTheOneAskedFor) {
    // A shelf never used shows no looks and leaves no file behind.
    EXPECT_EQ(LookShelf::firstFree(shelf.read()), 0);
    // Checked after the read above, which shows that reading alone does not create the file.
    EXPECT_FALSE(std::filesystem::exists(shelf.path()));
    EXPECT_EQ(shelf.path(), scratch.writable() + "looks.sqlite");

    // Place 0 is kept twice, with place 5 in between, so the third call has to replace one record
    // and leave the other.
    ASSERT_TRUE(shelf.keep(0, lookOf(1, 10), kPicture));
    ASSERT_TRUE(shelf.keep(5, lookOf(2, 20), {}));
    ASSERT_TRUE(shelf.keep(0, lookOf(3, 30), kPicture));
    // A second shelf on the same path shows what reached the file, not what the first object might
    // remember.
    const LookShelf::Places places = LookShelf(shelf.path()).read();
    ASSERT_TRUE(places[0] && places[5]);
    EXPECT_EQ(places[0]->look, lookOf(3, 30));
    EXPECT_EQ(places[0]->picture, kPicture);
    EXPECT_EQ(places[5]->look, lookOf(2, 20));
    // An empty picture is a valid one: the place still counts as taken.
    EXPECT_TRUE(places[5]->picture.empty());
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(places[i]) << i;
    EXPECT_EQ(LookShelf::firstFree(places), 1);
}

TEST_F(LookShelfTest, AFullShelfHasNoFreePlaceAndTakesNoThirteenth) {
    // The item numbers run from 100 to 111, so a look that ended up on the wrong place would be
    // noticed.
    for (int i = 0; i < LookShelf::kPlaces; ++i) ASSERT_TRUE(shelf.keep(i, lookOf(1, 100 + i), kPicture));
    EXPECT_EQ(LookShelf::firstFree(shelf.read()), -1);
    LogCapture log;
    // Places count from 0 to 11, so 12 is the first number past the end and -1 the last before the
    // start.
    EXPECT_FALSE(shelf.keep(12, lookOf(1, 1), kPicture));
    EXPECT_FALSE(shelf.keep(-1, lookOf(1, 1), kPicture));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "LookShelf: there is no place 12 to keep a look in");
    // A full shelf still lets a taken place be replaced.
    ASSERT_TRUE(shelf.keep(11, lookOf(4, 7), kPicture));
    const LookShelf::Places places = shelf.read();
    EXPECT_EQ(places[11]->look, lookOf(4, 7));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(places[i]->look, lookOf(1, 100 + i)) << i;
}

TEST_F(LookShelfTest, ADamagedRecordIsSkippedWithOneLineAndTheOthersShow) {
    ASSERT_TRUE(shelf.keep(0, lookOf(1, 10), kPicture));
    ASSERT_TRUE(shelf.keep(2, lookOf(2, 20), kPicture));
    // Place 0 gets text with a model out of range; place 3 gets a new row whose look is a two-byte
    // blob instead of text.
    tamper("UPDATE looks SET look = 'look/1;m=9;w=' WHERE place = 0;"
           "INSERT INTO looks VALUES(3, x'00ff', x'');");
    LogCapture log;
    const LookShelf::Places places = shelf.read();
    EXPECT_FALSE(places[0]);
    EXPECT_FALSE(places[3]);
    ASSERT_TRUE(places[2]);
    EXPECT_EQ(places[2]->look, lookOf(2, 20));
    // One line for each bad row, in the order of the places.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Look: the look on place 0 is not a look that can be read (no model 1 to 4)");
    EXPECT_EQ(log.lines()[1], "Look: the look on place 3 is not a look that can be read (no look tag)");
    // A skipped place is free to keep a new look in.
    EXPECT_EQ(LookShelf::firstFree(places), 0);
}

TEST_F(LookShelfTest, ARowOutsideTheTwelvePlacesIsSkipped) {
    // A file made by another program, without the table's check.
    tamper("CREATE TABLE looks(place INTEGER PRIMARY KEY, look TEXT NOT NULL, picture BLOB NOT NULL);"
           "INSERT INTO looks VALUES(40, 'look/1;m=1;w=', x'');"
           "INSERT INTO looks VALUES(1, 'look/1;m=1;w=', x'');");
    LogCapture log;
    const LookShelf::Places places = shelf.read();
    // The bad row does not spoil its neighbour, which is read although it wears nothing and has an
    // empty picture.
    EXPECT_TRUE(places[1]);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "LookShelf: a look on place 40, which the shelf does not have, is skipped");
}

TEST_F(LookShelfTest, AFileThatIsNoDatabaseIsSetAsideAndANewShelfBegun) {
    const std::string garbage(3000, 'x');
    writeFile(garbage);
    {
        LogCapture log;
        // Starts as true, so the false expected below must have been written by read.
        bool unusable = true;
        EXPECT_EQ(LookShelf::firstFree(shelf.read("the shelf shows no looks", &unusable)), 0);
        EXPECT_FALSE(unusable) << "the file set aside is out of the way";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("set aside as " + shelf.path() + ".bad"), std::string::npos);
    }
    // Setting aside moves the bytes unchanged, so nothing the player had is lost.
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad"), garbage);
    // Damaged again: keeping a look sets it aside beside the first, which stays as it was.
    writeFile("y" + garbage);
    LogCapture log;
    ASSERT_TRUE(shelf.keep(4, lookOf(1, 1), kPicture));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(shelf.read()[4]->look, lookOf(1, 1));
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad"), garbage);
    // The name ending in .bad is taken by now, so the second file gets -1 added. The leading "y"
    // tells the two apart.
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad-1"), "y" + garbage);
}

TEST_F(LookShelfTest, AShelfThatCannotBeOpenedShowsNothingAndKeepsNothing) {
    // A directory on the shelf's path makes the opening itself fail, unlike the garbage above,
    // which is a file that opens but cannot be read as a database.
    std::filesystem::create_directories(shelf.path());
    LogCapture log;
    // Starts as false, the opposite of the test before, so that true has to come from read.
    bool unusable = false;
    EXPECT_EQ(LookShelf::firstFree(shelf.read("the look is not kept", &unusable)), 0);
    EXPECT_TRUE(unusable);
    EXPECT_FALSE(shelf.keep(0, lookOf(1, 1), kPicture));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("cannot be opened"), std::string::npos) << log.lines()[0];
    // This line comes from keep, which reports the loss in its own words; the text handed to read
    // belongs to the first line.
    EXPECT_NE(log.lines()[1].find("the look is not kept"), std::string::npos) << log.lines()[1];
    // What cannot be opened is left where it is and not renamed to .bad.
    EXPECT_TRUE(std::filesystem::is_directory(shelf.path()));
}

TEST_F(LookShelfTest, AWriteThatFailsBeforeItsCommitLeavesThePlaceAsItWas) {
    ASSERT_TRUE(shelf.keep(7, lookOf(1, 10), kPicture));
    // A hook that returns false makes keep give up after writing but before the commit.
    LookShelf::setBeforeCommitHook([] { return false; });
    LogCapture log;
    // Tried on a taken place and on an empty one: the first must keep its old look and picture,
    // the second must stay empty.
    EXPECT_FALSE(shelf.keep(7, lookOf(2, 99), {}));
    EXPECT_FALSE(shelf.keep(8, lookOf(2, 99), {}));
    EXPECT_EQ(log.lines().size(), 2u);
    LookShelf::setBeforeCommitHook(nullptr);
    const LookShelf::Places places = shelf.read();
    EXPECT_EQ(places[7]->look, lookOf(1, 10));
    EXPECT_EQ(places[7]->picture, kPicture);
    EXPECT_FALSE(places[8]);
}

TEST_F(LookShelfTest, AGameKilledInTheMiddleOfAWriteLeavesTheOldLook) {
    ASSERT_TRUE(shelf.keep(7, lookOf(1, 10), kPicture));
    // A picture of many pages, so the write spills into the file before the commit.
    const std::vector<uint8_t> big(4 << 20, 0x5a);
    // The child has its own copy of memory, so the hook it sets does not reach this process; the
    // two share just the file on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LookShelf::setBeforeCommitHook([] {
            // _exit ends the process at once, without destructors or exit handlers, so SQLite gets
            // no chance to roll back. The return after it is not reached and serves to give the
            // lambda its bool result.
            _exit(3);
            return true;
        });
        shelf.keep(7, lookOf(2, 99), big);
        // Reached if keep returns without running the hook. Status 0 instead of 3 then tells the
        // parent that the crash never happened.
        _exit(0);
    }
    int status = 0;
    // The file may be read once the child is gone and its locks with it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the child did not stop inside the write";
    // The first read after the crash, where SQLite has to drop the unfinished transaction before
    // it shows any rows.
    const LookShelf::Places places = shelf.read();
    ASSERT_TRUE(places[7]);
    EXPECT_EQ(places[7]->look, lookOf(1, 10));
    EXPECT_EQ(places[7]->picture, kPicture);
}

} // namespace
