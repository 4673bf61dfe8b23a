// The shelf of kept looks on real SQLite files: keeping, replacing and a full shelf; damaged records, pages
// and files that are no database; places that could not be read are never free; a write that fails or is cut
// off by a crash leaves the place as it was; games on one file at once lose nothing.
#include "Classes/data/LookShelf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Looks made with different arguments compare unequal, which the duplicate and replacement checks
// rely on. lookOf(1, 10) wears {3, 10} and {5, 11}; the pet is the same in each.
Look lookOf(int model, int component) {
    Look look;
    look.model = model;
    look.worn = {{3, component}, {5, component + 1}};
    look.pet = Look::Pet{130, engine::Vec2(10.5f, 20)};
    return look;
}

// Only the first four bytes follow the PNG signature, so this is no real picture. The tests need
// just a short value to compare byte for byte.
const std::vector<uint8_t> kPicture = {0x89, 'P', 'N', 'G', 1, 2, 3};

class LookShelfTest : public testing::Test {
protected:
    // The hook is static and outlives the fixture, so one left behind by a test that stopped at an
    // ASSERT would act on the next test's writes.
    void TearDown() override { LookShelf::setBeforeCommitHook(nullptr); }

    // Runs SQL on the shelf's file behind its back, as a damaged or foreign file would hold it.
    void tamper(const char* sql) {
        // A connection separate from the shelf's, closed before returning so that it holds no lock
        // when the shelf reads. Opening creates a missing file, which lets tests build a foreign
        // database from nothing. A failed ASSERT here leaves only this helper, not the calling
        // test.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(shelf.path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are written before the next shelf call.
    void writeFile(const std::string& bytes) { std::ofstream(shelf.path(), std::ios::binary) << bytes; }

    // Declared before the shelf because members are built in this order and destroyed in reverse:
    // the shelf's default path lies in this directory.
    ScratchDirectory scratch;
    LookShelf shelf;
};

TEST_F(LookShelfTest, KeepsLooksInTheirPlacesAndReplacesOnlyTheOneAskedFor) {
    // A shelf never used shows no looks and leaves no file behind.
    EXPECT_EQ(LookShelf::firstFree(shelf.read()), 0);
    // Opening a SQLite file for writing would normally create it, so this shows that a mere read
    // does not.
    EXPECT_FALSE(std::filesystem::exists(shelf.path()));
    EXPECT_EQ(shelf.path(), scratch.writable() + "looks.sqlite");

    ASSERT_TRUE(shelf.keep(0, lookOf(1, 10), kPicture));
    ASSERT_TRUE(shelf.keep(5, lookOf(2, 20), {}));
    // The last argument names the look the place must hold now. Without it, as in the two calls
    // above, the place must be free.
    ASSERT_TRUE(shelf.keep(0, lookOf(3, 30), kPicture, lookOf(1, 10)));
    // A second shelf object on the same path, so the looks compared below come from the file and
    // not from anything the first object might hold.
    const LookShelf::Contents contents = LookShelf(shelf.path()).read();
    const LookShelf::Places& places = contents.places;
    ASSERT_TRUE(places[0] && places[5]);
    EXPECT_EQ(places[0]->look, lookOf(3, 30));
    EXPECT_EQ(places[0]->picture, kPicture);
    EXPECT_EQ(places[5]->look, lookOf(2, 20));
    EXPECT_TRUE(places[5]->picture.empty());
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(places[i]) << i;
    EXPECT_EQ(LookShelf::firstFree(contents), 1);
}

TEST_F(LookShelfTest, AWriteReplacesOnlyTheLookItNamesAndNeverKeepsALookTwice) {
    ASSERT_TRUE(shelf.keep(0, lookOf(1, 10), kPicture));
    ASSERT_TRUE(shelf.keep(1, lookOf(1, 20), kPicture));
    using O = LookShelf::Outcome;
    // The field at is the place reported back: the one asked for when it has changed, but the one
    // already holding the look when it is a duplicate. In the fifth case place 0 does hold
    // lookOf(1, 10) as named, yet the write is refused because lookOf(1, 20) is on place 1. No
    // case changes the shelf, so their order does not matter.
    const struct {
        const char* what;
        int place;
        Look look;
        std::optional<Look> replacing;
        O outcome;
        int at;
    } cases[] = {
        {"into a taken place, as if it were free", 0, lookOf(2, 5), std::nullopt, O::PlaceChanged, 0},
        {"over a look the place does not hold", 0, lookOf(2, 5), lookOf(1, 20), O::PlaceChanged, 0},
        {"over a look, into a free place", 4, lookOf(2, 5), lookOf(1, 10), O::PlaceChanged, 4},
        {"a kept look into a free place", 4, lookOf(1, 20), std::nullopt, O::AlreadyKept, 1},
        {"a kept look over another", 0, lookOf(1, 20), lookOf(1, 10), O::AlreadyKept, 1},
        {"a kept look over itself", 1, lookOf(1, 20), lookOf(1, 20), O::AlreadyKept, 1},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // The empty picture is deliberate in effect: a write that slipped through over place 0
        // would lose kPicture, which the check after the loop would notice.
        const LookShelf::Keeping keeping = shelf.keep(c.place, c.look, {}, c.replacing);
        EXPECT_EQ(keeping.outcome, c.outcome) << c.what;
        EXPECT_EQ(keeping.place, c.at) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    // The look is found on place 0 before a free place is used, so the answer is 0 and not 2.
    const LookShelf::Keeping again = shelf.keepInFreePlace(lookOf(1, 10), {});
    EXPECT_EQ(again.outcome, O::AlreadyKept);
    EXPECT_EQ(again.place, 0);
    const LookShelf::Places places = shelf.read().places;
    EXPECT_EQ(places[0]->look, lookOf(1, 10));
    EXPECT_EQ(places[0]->picture, kPicture);
    EXPECT_EQ(places[1]->look, lookOf(1, 20));
    for (int i = 2; i < LookShelf::kPlaces; ++i) EXPECT_FALSE(places[i]) << i;
    const LookShelf::Keeping free = shelf.keepInFreePlace(lookOf(3, 1), {});
    EXPECT_EQ(free.outcome, O::Kept);
    EXPECT_EQ(free.place, 2);
}

TEST_F(LookShelfTest, AReadThatStopsAtADamagedPageLeavesThePlacesAfterItUnknown) {
    // Pictures big enough that a page holds about two records, each with a mark to find its page by.
    for (int place : {0, 1, 2, 4, 5, 6, 7, 8}) {
        // Two pictures of 1500 bytes fit a 4096-byte page and a third would not. Place 3 is left
        // out above so that there is a gap before the damage.
        std::vector<uint8_t> picture(1500, uint8_t('a' + place));
        const std::string mark = "MARK" + std::to_string(place);
        std::copy(mark.begin(), mark.end(), picture.begin());
        ASSERT_TRUE(shelf.keep(place, lookOf(1, 10 + place), picture));
    }
    std::string file = ScratchDirectory::readFile(shelf.path());
    const size_t mark = file.find("MARK6");
    ASSERT_NE(mark, std::string::npos);
    // Integer division rounds down to the start of the page holding the mark: a mark at 21000
    // gives 5 * 4096 = 20480.
    const size_t page = mark / 4096 * 4096;
    // Page 0 starts with the database header, so damage there would spoil the whole file instead
    // of one leaf.
    ASSERT_GT(page, 0u);
    // A leaf page whose type byte is no type at all.
    file[page] = 0;
    std::ofstream(shelf.path(), std::ios::binary) << file;

    LogCapture log;
    const LookShelf::Contents contents = shelf.read();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("stopped part way"), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(contents.incomplete) << "a damaged page stays damaged";
    // These records come before the damaged page and are still returned, so a read that stops
    // keeps what it already has.
    for (int place : {0, 1, 2}) {
        ASSERT_TRUE(contents.places[place]) << place;
        EXPECT_EQ(contents.places[place]->look, lookOf(1, 10 + place));
    }
    EXPECT_TRUE(contents.isFree(3)) << "a place before the damage with no record is known to be free";
    // Places 9 to 11 never had a record, but the read stopped before it could show that, so they
    // count as unknown just like 6 to 8. Places 4 and 5 are not checked here, since the page
    // layout decides whether one of them shares the damaged page.
    for (int place = 6; place < LookShelf::kPlaces; ++place) {
        EXPECT_TRUE(contents.unknown[place]) << place;
        EXPECT_FALSE(contents.isFree(place)) << place;
    }
    EXPECT_EQ(LookShelf::firstFree(contents), 3);
    // A keep that cannot read every place writes nothing.
    EXPECT_FALSE(shelf.keepInFreePlace(lookOf(2, 2), kPicture));
    // Place 9 was never used, but a look on an unread place might be the same one, so the keep is
    // refused.
    EXPECT_FALSE(shelf.keep(9, lookOf(2, 2), kPicture));
    // Compared byte for byte: a file damaged in one page is neither repaired, rewritten nor set
    // aside by the read and the two refused keeps.
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path()), file);
}

TEST_F(LookShelfTest, AShelfLockedByAnotherGameIsUnknownUntilItIsFree) {
    ASSERT_TRUE(shelf.keep(2, lookOf(1, 10), kPicture));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(shelf.path().c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading as well as writing, so the
    // shelf cannot learn about even one place.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    const LookShelf::Contents locked = shelf.read();
    // Unlike damage, a lock passes, so incomplete is set to say that reading again may tell more.
    EXPECT_TRUE(locked.incomplete);
    // Place 0 is in fact empty, but while that is unknown no place may be offered.
    EXPECT_EQ(LookShelf::firstFree(locked), -1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("database is locked"), std::string::npos) << log.lines()[0];
    // Ends the transaction and with it the lock; the same shelf object then reads normally.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const LookShelf::Contents free = shelf.read();
    EXPECT_FALSE(free.incomplete);
    ASSERT_TRUE(free.places[2]);
    EXPECT_EQ(LookShelf::firstFree(free), 0);
}

TEST_F(LookShelfTest, OversizedFilesAndPicturesAreNotRead) {
    {
        // A picture far larger than a look's, which the game would never have made.
        std::vector<uint8_t> big(LookShelf::kMaxPictureBytes + 1, 7);
        LogCapture log;
        // One byte over the limit is refused. A picture of exactly kMaxPictureBytes gets as far as
        // the commit in the killed-game test below.
        EXPECT_FALSE(shelf.keep(0, lookOf(1, 1), big));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    ASSERT_TRUE(shelf.keep(0, lookOf(1, 1), kPicture));
    // The record goes in by SQL because keep would refuse the picture. The keep above has to come
    // first, as it makes the table.
    tamper("INSERT INTO looks VALUES(1, 'look/1;m=2;w=', zeroblob(2000000))");
    {
        LogCapture log;
        const LookShelf::Places places = shelf.read().places;
        ASSERT_TRUE(places[1]) << "the look shows without its picture";
        EXPECT_TRUE(places[1]->picture.empty());
        EXPECT_EQ(places[0]->picture, kPicture);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("picture of the look on place 1 is 2000000 bytes"), std::string::npos)
            << log.lines()[0];
    }
    // A file larger than any shelf is set aside unread, as a damaged one is.
    std::filesystem::resize_file(shelf.path(), LookShelf::kMaxFileBytes + 4096);
    // A new capture, so the line about the picture is not counted with the one about the file.
    LogCapture log;
    // Place 0 held a look a moment ago; it is free now because the whole file was moved away.
    EXPECT_EQ(LookShelf::firstFree(shelf.read()), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("more than a shelf can be); set aside as"), std::string::npos) << log.lines()[0];
    // The same size as before shows that the file was moved whole, not cut down.
    EXPECT_EQ(std::filesystem::file_size(shelf.path() + ".bad"), LookShelf::kMaxFileBytes + 4096);
}

TEST_F(LookShelfTest, AFullShelfHasNoFreePlaceAndTakesNoThirteenth) {
    for (int i = 0; i < LookShelf::kPlaces; ++i) ASSERT_TRUE(shelf.keep(i, lookOf(1, 100 + i), kPicture));
    EXPECT_EQ(LookShelf::firstFree(shelf.read()), -1);
    // Every place was read and found taken, which gives an outcome of its own, apart from a shelf
    // that could not be read.
    EXPECT_EQ(shelf.keepInFreePlace(lookOf(2, 1), kPicture).outcome, LookShelf::Outcome::NoFreePlace);
    LogCapture log;
    // Places run from 0 to 11, so 12 and -1 are the nearest numbers outside at each end. Each
    // refusal logs one line.
    EXPECT_FALSE(shelf.keep(12, lookOf(1, 1), kPicture));
    EXPECT_FALSE(shelf.keep(-1, lookOf(1, 1), kPicture));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "LookShelf: there is no place 12 to keep a look in");
    // Replacing needs no free place, so a full shelf still accepts it. Place 11 holds lookOf(1,
    // 111), from 100 + 11 in the loop.
    ASSERT_TRUE(shelf.keep(11, lookOf(4, 7), kPicture, lookOf(1, 111)));
    const LookShelf::Places places = shelf.read().places;
    EXPECT_EQ(places[11]->look, lookOf(4, 7));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(places[i]->look, lookOf(1, 100 + i)) << i;
}

TEST_F(LookShelfTest, ADamagedRecordIsSkippedWithOneLineAndTheOthersShow) {
    ASSERT_TRUE(shelf.keep(0, lookOf(1, 10), kPicture));
    ASSERT_TRUE(shelf.keep(2, lookOf(2, 20), kPicture));
    // Two kinds of damage: a look with a tag but a model outside 1 to 4, and a blob that does not
    // start with the tag at all.
    tamper("UPDATE looks SET look = 'look/1;m=9;w=' WHERE place = 0;"
           "INSERT INTO looks VALUES(3, x'00ff', x'');");
    LogCapture log;
    const LookShelf::Contents contents = shelf.read();
    const LookShelf::Places& places = contents.places;
    EXPECT_FALSE(places[0]);
    EXPECT_FALSE(places[3]);
    ASSERT_TRUE(places[2]);
    EXPECT_EQ(places[2]->look, lookOf(2, 20));
    ASSERT_EQ(log.lines().size(), 2u);
    // The lines come in the order of the places, so place 0 is reported before place 3.
    EXPECT_EQ(log.lines()[0], "Look: the look on place 0 is not a look that can be read (no model 1 to 4)");
    EXPECT_EQ(log.lines()[1], "Look: the look on place 3 is not a look that can be read (no look tag)");
    // A record that cannot be read may be a look all the same (of a later game): its place is not free.
    EXPECT_TRUE(contents.unknown[0] && contents.unknown[3]);
    EXPECT_FALSE(contents.incomplete) << "reading again tells nothing more";
    EXPECT_EQ(LookShelf::firstFree(contents), 1);
    // Neither way of writing gets past an unreadable record: without a named look the place is not
    // free, and with one, as in the next call, the record does not match it.
    EXPECT_EQ(shelf.keep(0, lookOf(3, 3), kPicture).outcome, LookShelf::Outcome::PlaceChanged);
    EXPECT_EQ(shelf.keep(3, lookOf(3, 3), kPicture, lookOf(1, 10)).outcome, LookShelf::Outcome::PlaceChanged);
    // An unreadable record blocks only its own place. A damaged page, by contrast, blocks every
    // keep, because it hides which places are used.
    EXPECT_EQ(shelf.keepInFreePlace(lookOf(3, 3), kPicture).place, 1);
}

TEST_F(LookShelfTest, ARowOutsideTheTwelvePlacesIsSkipped) {
    // A file made by another program, without the table's check.
    tamper("CREATE TABLE looks(place INTEGER PRIMARY KEY, look TEXT NOT NULL, picture BLOB NOT NULL);"
           "INSERT INTO looks VALUES(40, 'look/1;m=1;w=', x'');"
           "INSERT INTO looks VALUES(1, 'look/1;m=1;w=', x'');");
    {
        LogCapture log;
        const LookShelf::Places places = shelf.read().places;
        EXPECT_TRUE(places[1]);
        ASSERT_EQ(log.lines().size(), 1u);
        // A single stray row is named by its place; with more of them the line gives a count and
        // the range instead, as below.
        EXPECT_EQ(log.lines()[0], "LookShelf: a look on place 40, which the shelf does not have, is skipped");
    }
    // Many such rows are one line, not one each.
    tamper("WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "INSERT INTO looks SELECT i, 'look/1;m=1;w=', x'' FROM n;"
           "INSERT INTO looks VALUES(-3, 'look/1;m=1;w=', x'');");
    LogCapture log;
    EXPECT_TRUE(shelf.read().places[1]);
    ASSERT_EQ(log.lines().size(), 1u);
    // The count is the row on 40 from before, 4960 rows from 41 to 5000 and the one on -3: 1 +
    // 4960 + 1 = 4962.
    EXPECT_EQ(log.lines()[0],
              "LookShelf: 4962 looks on places the shelf does not have (-3 to 5000) are skipped");
}

TEST_F(LookShelfTest, TwoRecordsOnOnePlaceLeaveItUnknownAndPlacesThatAreNoNumbersAreNone) {
    // A file made by another program, without the table's key: two looks claim place 2, others no place.
    tamper("CREATE TABLE looks(place INTEGER, look TEXT NOT NULL, picture BLOB NOT NULL);"
           "INSERT INTO looks VALUES(2, 'look/1;m=1;w=', x'');"
           "INSERT INTO looks VALUES(2, 'look/1;m=2;w=', x'');"
           "INSERT INTO looks VALUES(3, 'look/1;m=3;w=', x'');"
           "INSERT INTO looks VALUES(NULL, 'look/1;m=4;w=', x'');"
           "INSERT INTO looks VALUES('first', 'look/1;m=4;w=', x'');");
    LogCapture log;
    const LookShelf::Contents contents = shelf.read();
    EXPECT_FALSE(contents.places[2]);
    EXPECT_TRUE(contents.unknown[2]);
    ASSERT_TRUE(contents.places[3]);
    // Only the doubled place is reported. The rows whose place is NULL or text are passed over
    // without a line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "LookShelf: place 2 holds more than one look; none of them is offered");
    // Equal to the first record on place 2: model 1, nothing worn, no pet. Naming it must still
    // not allow a write, since the place holds another look besides.
    Look first;
    first.model = 1;
    EXPECT_EQ(shelf.keep(2, lookOf(4, 4), {}, first).outcome, LookShelf::Outcome::PlaceChanged);
    // Doubled and placeless rows do not stop a keep elsewhere; place 0 is the lowest free one.
    const LookShelf::Keeping kept = shelf.keepInFreePlace(lookOf(4, 4), {});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.place, 0);
    EXPECT_EQ(shelf.read().places[0]->look, lookOf(4, 4));
}

TEST_F(LookShelfTest, AFileThatIsNoDatabaseIsSetAsideAndANewShelfBegun) {
    const std::string garbage(3000, 'x');
    writeFile(garbage);
    {
        LogCapture log;
        // The argument is the consequence that the caller wants named in the log line if the read
        // fails.
        const LookShelf::Contents contents = shelf.read("the shelf shows no looks");
        // Free, not unknown: with the file moved away the shelf is simply empty, so place 0 can be
        // offered at once.
        EXPECT_EQ(LookShelf::firstFree(contents), 0);
        EXPECT_FALSE(contents.incomplete) << "the file set aside is out of the way";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("set aside as " + shelf.path() + ".bad"), std::string::npos);
    }
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad"), garbage);
    // Damaged again: keeping a look sets it aside beside the first, which stays as it was.
    writeFile("y" + garbage);
    LogCapture log;
    // One call does both steps: it moves the bad file away and then writes the look into a new
    // one.
    ASSERT_TRUE(shelf.keep(4, lookOf(1, 1), kPicture));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(shelf.read().places[4]->look, lookOf(1, 1));
    // The second file goes to .bad-1, so setting a file aside never overwrites one set aside
    // earlier.
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad"), garbage);
    EXPECT_EQ(ScratchDirectory::readFile(shelf.path() + ".bad-1"), "y" + garbage);
}

TEST_F(LookShelfTest, AShelfThatCannotBeOpenedShowsNothingAndKeepsNothing) {
    // A directory in the file's place cannot be opened as a database, whatever rights the test
    // runs with.
    std::filesystem::create_directories(shelf.path());
    LogCapture log;
    const LookShelf::Contents contents = shelf.read("the look is not kept");
    // Nothing is known about any place, so none is offered; reading again soon would tell no more.
    EXPECT_EQ(LookShelf::firstFree(contents), -1);
    EXPECT_FALSE(contents.incomplete);
    for (bool unknown : contents.unknown) EXPECT_TRUE(unknown);
    EXPECT_FALSE(shelf.keep(0, lookOf(1, 1), kPicture));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("cannot be opened"), std::string::npos) << log.lines()[0];
    // This line comes from keep, which names the same consequence that was passed to the read
    // above.
    EXPECT_NE(log.lines()[1].find("the look is not kept"), std::string::npos) << log.lines()[1];
    // Only a file that is no database is moved aside; something that cannot be opened stays where
    // it is.
    EXPECT_TRUE(std::filesystem::is_directory(shelf.path()));
}

TEST_F(LookShelfTest, AWriteThatFailsBeforeItsCommitLeavesThePlaceAsItWas) {
    ASSERT_TRUE(shelf.keep(7, lookOf(1, 10), kPicture));
    // The hook runs after the record is written but before the commit, and returning false makes
    // the commit fail. The two keeps below cover a replacement and a new record, which must both
    // be undone.
    LookShelf::setBeforeCommitHook([] { return false; });
    LogCapture log;
    EXPECT_FALSE(shelf.keep(7, lookOf(2, 99), {}, lookOf(1, 10)));
    EXPECT_FALSE(shelf.keep(8, lookOf(2, 99), {}));
    EXPECT_EQ(log.lines().size(), 2u);
    // A position of 0 means that the line begins with this text; the reason after the colon is
    // left open.
    EXPECT_EQ(log.lines()[0].find("LookShelf: the look is not kept (commit: "), 0u) << log.lines()[0];
    LookShelf::setBeforeCommitHook(nullptr);
    const LookShelf::Places places = shelf.read().places;
    EXPECT_EQ(places[7]->look, lookOf(1, 10));
    EXPECT_EQ(places[7]->picture, kPicture);
    EXPECT_FALSE(places[8]);
}

TEST_F(LookShelfTest, AGameKilledInTheMiddleOfAWriteLeavesTheOldLook) {
    ASSERT_TRUE(shelf.keep(7, lookOf(1, 10), kPicture));
    // The largest picture a look may have: a write of many pages.
    const std::vector<uint8_t> big(LookShelf::kMaxPictureBytes, 0x5a);
    // The write runs in a child process, so that it can die half-way while the test lives on to
    // read the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit ends the child at once, without destructors: SQLite gets no chance to roll back,
        // and the scratch directory is not removed under the parent. The return only gives the
        // lambda its bool type.
        LookShelf::setBeforeCommitHook([] {
            _exit(3);
            return true;
        });
        shelf.keep(7, lookOf(2, 99), big, lookOf(1, 10));
        // Reached only if the hook did not stop the write. Status 0 instead of 3 then fails the
        // check below, so the test cannot pass without a real interruption.
        _exit(0);
    }
    int status = 0;
    // Waiting matters for the read below too: once the child has ended, its file locks are gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the child did not stop inside the write";
    // The first read after the crash, so any unfinished write is undone here, when SQLite opens
    // the file again.
    const LookShelf::Places places = shelf.read().places;
    ASSERT_TRUE(places[7]);
    EXPECT_EQ(places[7]->look, lookOf(1, 10));
    EXPECT_EQ(places[7]->picture, kPicture);
}

} // namespace
