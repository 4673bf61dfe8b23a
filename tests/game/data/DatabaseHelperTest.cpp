// Installing the content database from the assets into the writable directory.
#include "Classes/data/DatabaseHelper.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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
    std::string installed() const { return scratch.writable() + "data.sqlite"; }
    // Every file in the writable directory, by name.
    std::vector<std::string> writableFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.writable()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    bool create(std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        bool ok = helper.createDatabase("Database/data.sqlite");
        std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return ok;
    }

    ScratchDirectory scratch;
    DatabaseHelper helper;
    // Bytes a text-mode copy could mangle: CR LF, NUL, Ctrl-Z, high bytes.
    static constexpr char kBytes[] = "SQLite format 3\0\r\n\x1a\xff\x00tail\r";
    const std::string asset = std::string(kBytes, sizeof kBytes - 1);
};

TEST_F(DatabaseHelperTest, FirstStartInstallsAnExactBinaryCopy) {
    scratch.writeAsset("Database/data.sqlite", asset);
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    ASSERT_TRUE(create());
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"data.sqlite"}); // no temporary left beside it
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), installed());
}

TEST_F(DatabaseHelperTest, SecondStartKeepsTheInstalledCopyWithoutReadingTheAsset) {
    scratch.writeAsset("Database/data.sqlite", asset);
    ASSERT_TRUE(create());
    scratch.writeAsset("Database/data.sqlite", ""); // reading it now would fail the install
    EXPECT_TRUE(create());
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
}

TEST_F(DatabaseHelperTest, CopyInterruptedMidwayLeavesNoTruncatedDatabase) {
    scratch.writeAsset("Database/data.sqlite", asset);
    engine::FileUtils::setWriteFaultHook([this](size_t offset) { return offset == asset.size() / 2; });
    std::string out;
    EXPECT_FALSE(create(&out));
    engine::FileUtils::setWriteFaultHook(nullptr);
    EXPECT_EQ(out, "DatabaseHelper::createDatabase cannot write " + installed() + "\n");
    EXPECT_TRUE(writableFiles().empty());
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    ASSERT_TRUE(create()); // the next start installs it whole
    EXPECT_EQ(ScratchDirectory::readFile(installed()), asset);
}

TEST_F(DatabaseHelperTest, MissingOrEmptyAssetInstallsNothing) {
    std::string out;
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
    EXPECT_EQ(helper.databasePath("Database/data.sqlite"), "");
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"data.sqlite"}); // only the folder itself
}

} // namespace
