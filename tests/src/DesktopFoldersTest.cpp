/*
 * Folder rules are checked without the user's own settings: the environment is a function passed
 * in, and tests that need a disk work in a temporary folder. The path rules come first, as tables
 * over the environment and over the text of a user-dirs file. picturesDir then joins the two by
 * reading that file, and the last tests create folders and search for assets on the real file
 * system.
 */
#include "src/DesktopFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A name that is not in the map reads as an empty string, so unset and empty look alike. The map
// is captured by copy and lives as long as the lookup.
Environment::Lookup fakeEnv(std::map<std::string, std::string> values) {
    return [values](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders.
        _dir = fs::temp_directory_path() /
               ("mv_folders_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(getpid()));
        // Leftovers of an earlier run would spoil tests that first expect a file or folder to be
        // absent.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string path(const std::string& rel) const { return (_dir / rel).string(); }
    fs::path _dir;
};

TEST(DesktopFolders, DataDirFollowsXdgDataHome) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* dir;
    } cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/mirthvale"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}, "/data/mirthvale"},
        // Relative values are invalid and ignored.
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}}, "/home/ann/.local/share/mirthvale"},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopFolders::dataDir(fakeEnv(c.env)), c.dir);
}

// A value counts only in closed quotes and when it is absolute or starts with $HOME as a whole
// word. $HOME/Bilder becomes /home/ann/Bilder, while $HOMEWORK/pics gives nothing rather than
// /home/annWORK/pics.
TEST(DesktopFolders, UserDirsFileValues) {
    struct Case {
        const char* text;
        std::optional<std::string> dir;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"# made by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n",
         "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/ann"},
        {"XDG_PICTURES_DIR=\"relative/pics\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/pics\"", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/unquoted", std::nullopt},
        {"XDG_PICTURES_DIR=\"", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopFolders::userDir(c.text, "XDG_PICTURES_DIR", "/home/ann"), c.dir) << c.text;
}

// The same environment is asked twice, before and after the file exists. XDG_CONFIG_HOME points
// into the temporary folder, so the user's own file is not read.
TEST_F(TempDir, PicturesDirReadsUserDirsElseDefault) {
    auto env = fakeEnv({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", _dir.string()}});
    EXPECT_EQ(DesktopFolders::picturesDir(env), "/home/ann/Pictures");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the next read.
    std::ofstream(path("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(DesktopFolders::picturesDir(env), "/home/ann/Fotos");
}

TEST_F(TempDir, CreateMakesParentsUnderTheUmask) {
    // The mask takes write from the group and everything from others: 0777 without 027 is 0750. It
    // holds for the whole process, so it is put back before the assertions, which may leave the
    // test early.
    mode_t old = umask(027);
    bool made = DesktopFolders::create(path("a/b/c"));
    umask(old);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(stat(path("a/b/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_TRUE(DesktopFolders::create(path("a/b/c"))) << "an existing folder is fine";
}

TEST_F(TempDir, CreateFailsUnderAFile) {
    std::ofstream(path("file")) << "x";
    EXPECT_FALSE(DesktopFolders::create(path("file/sub")));
    // An existing folder is a success, but a file of that name is not.
    EXPECT_FALSE(DesktopFolders::create(path("file")));
}

// Candidates are judged by what they hold, so the missing and the empty one are passed over.
// Database in one and UI in the other are each enough, and in the first call the order decides
// between them.
TEST_F(TempDir, AssetRootIsTheFirstCandidateWithAssets) {
    fs::create_directories(path("empty"));
    fs::create_directories(path("build/assets/Database"));
    fs::create_directories(path("share/mirthvale/UI"));
    EXPECT_EQ(DesktopFolders::findAssetRoot(
                  {path("missing"), path("empty"), path("build/assets"), path("share/mirthvale")}),
              path("build/assets"));
    EXPECT_EQ(DesktopFolders::findAssetRoot({path("empty"), path("share/mirthvale")}),
              path("share/mirthvale"));
    EXPECT_EQ(DesktopFolders::findAssetRoot({path("empty")}), "");
}

} // namespace
