// Installing the content database from the assets into the writable directory, and replacing an installed
// copy that is damaged or from another version.
#include "Classes/data/DatabaseHelper.h"
#include "tests/support/FixtureDatabase.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// The tests install a database asset into the writable directory and check when an installed copy
// is kept, replaced or refused. Most write an asset, may plant or spoil an installed file, then
// run create, which returns the result of createDatabase together with the text it printed.
// Afterwards they compare the installed bytes and list the directory, so a leftover temporary file
// would show. The file name rule is tested here without files: a path ending in a slash has an
// empty name.
TEST(DatabaseHelperFileName, IsTheTextAfterTheLastSlash) {
    struct Case {
        std::string path, name;
    };
    for (const Case& c :
         {Case{"Database/data.sqlite", "data.sqlite"}, Case{"data.sqlite", "data.sqlite"},
          Case{"a/b/c.db", "c.db"}, Case{"/abs/x", "x"}, Case{"Database/", ""}, Case{"", ""}}) {
        EXPECT_EQ(DatabaseHelper::fileName(c.path), c.name) << c.path;
    }
}

class DatabaseHelperTest : public testing::Test {
protected:
    // The name is appended directly, so writable() has to end with a slash.
    std::string installed() const { return scratch.writable() + "data.sqlite"; }
    // Every file in the writable directory, by name.
    std::vector<std::string> writableFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.writable()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so the names are sorted to make the comparisons
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Output is captured even when the caller does not ask for it. The text replaces what `out`
    // held, so a string used for several calls holds only the latest one's output.
    bool create(std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        bool ok = helper.createDatabase("Database/data.sqlite");
        std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return ok;
    }

    ScratchDirectory scratch;
    DatabaseHelper helper;
    // One 512-byte page with a database header, then bytes a text-mode copy could mangle: CR LF, NUL,
    // Ctrl-Z, high bytes.
    static std::string onePageDatabase() {
        std::string page(512, '\0');
        // The length is given because the magic text ends with a NUL, which a plain C string
        // conversion would drop.
        page.replace(0, 16, std::string("SQLite format 3\0", 16));
        // The size takes two bytes, high byte first: 2 * 256 + 0 = 512.
        page[16] = 2;            // page size 512
        // Both counters are four bytes, high byte first, so setting the last byte of each makes
        // both 1. They have to agree for the page count below to count as valid.
        page[27] = page[95] = 1; // change counter = the counter the page count is valid for
        // One page of 512 bytes matches the length of the string, so a check of size against
        // header accepts this page and notices when it is cut.
        page[31] = 1;            // one page
        // The explicit length of 10 carries the text past its embedded NUL; without it the string
        // would stop after four bytes.
        const std::string tricky("\r\n\x1a\xff\x00tail\r", 10);
        page.replace(page.size() - tricky.size(), tricky.size(), tricky);
        return page;
    }
    const std::string asset = onePageDatabase();
};

TEST_F(DatabaseHelperTest, FirstStartInstallsAnExactBinaryCopy) {
    scratch.writeAsset("Database/data.sqlite", asset);
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    ASSERT_TRUE(create());
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"data.sqlite"}); // no temporary left beside it
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), installed());
}

TEST_F(DatabaseHelperTest, SecondStartKeepsTheInstalledCopy) {
    scratch.writeAsset("Database/data.sqlite", asset);
    ASSERT_TRUE(create());
    std::string out;
    EXPECT_TRUE(create(&out));
    EXPECT_EQ(out, "") << "the shipped copy passes the check without a word";
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"data.sqlite"});
    scratch.writeAsset("Database/data.sqlite", ""); // nothing to check against or install
    // True means that a database is in place, not that one was installed by this call.
    EXPECT_TRUE(create(&out));
    EXPECT_EQ(out,
              "DatabaseHelper::createDatabase asset empty or unreadable Database/data.sqlite; keeping the "
              "installed copy\n");
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
}

TEST_F(DatabaseHelperTest, ADamagedAssetIsNeverInstalled) {
    std::string out;
    // 300 bytes remain where the header promises 512.
    scratch.writeAsset("Database/data.sqlite", asset.substr(0, 300));
    EXPECT_FALSE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase asset damaged (not a whole SQLite database) "
                   "Database/data.sqlite\n");
    EXPECT_TRUE(writableFiles().empty());
    scratch.writeAsset("Database/data.sqlite", asset);
    ASSERT_TRUE(create());
    scratch.writeAsset("Database/data.sqlite", "garbage in place of the shipped database");
    // The same fault as above now gives true, because a good copy is already installed and is left
    // alone.
    EXPECT_TRUE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase asset damaged (not a whole SQLite database) "
                   "Database/data.sqlite; keeping the installed copy\n");
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
}

// The shipped database is a real one here, so the check can tell a damaged copy from an intact one.
TEST_F(DatabaseHelperTest, AnInstalledCopyThatDiffersIsSetAsideAndReplaced) {
    const std::string shipped =
        ScratchDirectory::readFile(std::string(MV_ASSET_DIR) + "/Database/data.sqlite");
    // The cases below cut 4096 bytes off the end and change a byte 100 from the end. A shorter
    // file would make the first subtraction wrap around.
    ASSERT_GT(shipped.size(), 4096u);
    const std::string damaged = "is damaged (not a whole SQLite database)";
    const std::string other = "is not the copy this game ships (an earlier version, or changed pages)";
    struct Case {
        const char* what;
        std::function<std::string()> installedBytes;
        std::string problem;
    };
    // A complete, valid database with other contents, so only a comparison with the asset can
    // reject it.
    const auto earlierVersion = [this] {
        const std::string path = scratch.path() + "/earlier.sqlite";
        FixtureDatabase(path, "CREATE TABLE Category (ID INTEGER PRIMARY KEY, Name TEXT);"
                              "INSERT INTO Category VALUES (1, 'hats');");
        return ScratchDirectory::readFile(path);
    };
    const auto changed = [&](size_t at) {
        // `at` is copied because the inner function runs after this call has returned; `shipped`
        // lives as long as the test and can be referred to.
        return [&shipped, at] {
            std::string bytes = shipped;
            // Inverting all the bits gives a different byte whatever the old value was.
            bytes[at] = char(~bytes[at]);
            return bytes;
        };
    };
    // The cases called damaged spoil the header or make the length disagree with it. The last two
    // keep a consistent header and length, so they are reported as another version or changed
    // pages.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, damaged},
        {"garbage", [&] { return std::string(shipped.size(), '\x5a'); }, damaged},
        {"truncated to a third", [&] { return shipped.substr(0, shipped.size() / 3); }, damaged},
        {"cut inside the header", [&] { return shipped.substr(0, 60); }, damaged},
        {"a page missing at the end", [&] { return shipped.substr(0, shipped.size() - 4096); }, damaged},
        {"a page too many", [&] { return shipped + std::string(4096, '\0'); }, damaged},
        {"the page size spoilt", changed(16), damaged},
        {"the magic spoilt", changed(0), damaged},
        {"an earlier version", earlierVersion, other},
        {"a byte changed in the last page", changed(shipped.size() - 100), other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty directory, or the .bad file of the previous case would still be
        // there.
        std::filesystem::remove_all(scratch.writable());
        std::filesystem::create_directories(scratch.writable());
        scratch.writeAsset("Database/data.sqlite", shipped);
        const std::string before = c.installedBytes();
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before create reads them.
        std::ofstream(installed(), std::ios::binary) << before;
        std::string out;
        EXPECT_TRUE(create(&out));
        EXPECT_EQ(out, "DatabaseHelper::createDatabase " + installed() + " " + c.problem + "; set aside as " +
                           installed() + ".bad, installing the shipped one\n");
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary databases.
        EXPECT_TRUE(ScratchDirectory::readFile(installed()) == shipped) << "the shipped copy is installed";
        EXPECT_TRUE(ScratchDirectory::readFile(installed() + ".bad") == before) << "the old copy is kept";
        EXPECT_EQ(writableFiles(), (std::vector<std::string>{"data.sqlite", "data.sqlite.bad"}));
        EXPECT_TRUE(create(&out));
        EXPECT_EQ(out, "") << "the next start finds the shipped copy";
    }
}

TEST_F(DatabaseHelperTest, ACopyThatCannotBeSetAsideIsStillReplaced) {
    scratch.writeAsset("Database/data.sqlite", asset);
    std::ofstream(installed(), std::ios::binary) << "damaged";
    // A non-empty folder under the .bad name makes the rename fail. Keeping the old copy is given
    // up then, but the install still goes ahead.
    std::filesystem::create_directories(installed() + ".bad/inside");
    std::string out;
    EXPECT_TRUE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase " + installed() +
                       " is damaged (not a whole SQLite database); cannot set it aside as " + installed() +
                       ".bad (Is a directory), replacing it with the shipped one\n");
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
    EXPECT_TRUE(std::filesystem::is_directory(installed() + ".bad/inside"));
}

TEST_F(DatabaseHelperTest, CopyInterruptedMidwayLeavesNoTruncatedDatabase) {
    scratch.writeAsset("Database/data.sqlite", asset);
    // The asset has 512 bytes, so the write fails at offset 256.
    engine::FileUtils::setWriteFaultHook([this](size_t offset) { return offset == asset.size() / 2; });
    std::string out;
    EXPECT_FALSE(create(&out));
    // The hook is not tied to this test's helper, so it must be cleared here, or the retry below
    // would fail at the same offset.
    engine::FileUtils::setWriteFaultHook(nullptr);
    EXPECT_EQ(out, "DatabaseHelper::createDatabase cannot write " + installed() + "\n");
    EXPECT_TRUE(writableFiles().empty());
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    ASSERT_TRUE(create()); // the next start installs it whole
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
}

TEST_F(DatabaseHelperTest, MissingOrEmptyAssetInstallsNothing) {
    std::string out;
    // No asset has been written yet; an empty one, further down, gets a different message.
    EXPECT_FALSE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase asset not found Database/data.sqlite\n");
    scratch.writeAsset("Database/data.sqlite", "");
    EXPECT_FALSE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase asset empty or unreadable Database/data.sqlite\n");
    EXPECT_TRUE(writableFiles().empty());
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
}

TEST_F(DatabaseHelperTest, UnwritableDestinationFailsWithOneLine) {
    scratch.writeAsset("Database/data.sqlite", asset);
    std::filesystem::create_directories(installed()); // a folder where the file should go
    std::string out;
    EXPECT_FALSE(create(&out));
    EXPECT_EQ(out, "DatabaseHelper::createDatabase cannot write " + installed() + "\n");
    // The name exists but is a folder, which does not count as an installed database.
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"data.sqlite"}); // only the folder itself
}

} // namespace
