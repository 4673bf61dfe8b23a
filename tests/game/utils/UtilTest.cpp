// Resource-path resolution, language codes, text replacement, directory creation and the wrapping clock.
#include "Classes/utils/Util.h"
#include "Classes/Global.h"
#include "Classes/utils/STFileUtility.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks Util and STFileUtility mostly with tables, running each row through one call and
// comparing the result. Path lookups depend on process-wide values: the engine's search paths, the
// device language and the global resourceType. The path fixture puts these back after each test,
// since later tests share them. Folder tests work on real scratch folders, and the clock test sets
// the engine's virtual clock to moments just before a 32-bit wrap.
struct LanguageCase {
    const char* deviceCode;
    const char* expected;
};

// Seven languages besides English keep their own code; the others, known or not, end up as "en".
TEST(UtilLanguage, MapsDeviceLanguagesToTextCodes) {
    const LanguageCase cases[] = {
        {"zh", "zh"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"}, {"es", "es"}, {"ru", "ru"}, {"ko", "ko"},
        {"en", "en"}, {"nl", "en"}, {"ja", "en"}, {"hu", "en"}, {"pt", "en"}, {"ar", "en"}, {"xx", "en"},
    };
    for (const LanguageCase& c : cases) {
        engine::Application::setLanguageCode(c.deviceCode);
        EXPECT_EQ(c.expected, Util::getLanguageType()) << "device language " << c.deviceCode;
    }
    // The language is shared by the whole process, so it goes back to the value other tests start
    // from.
    engine::Application::setLanguageCode("en");
}

// Makes the parent folders first, as for "Content-ko/model/body_1.png". The content is no real
// picture, which is enough for lookups that only ask whether a file exists.
void writeAsset(const ScratchFolder& root, const std::string& relative) {
    std::filesystem::create_directories(std::filesystem::path(root / relative).parent_path());
    std::ofstream(root / relative) << "x";
}

// An asset root holding only the files a case names.
class UtilPathTest : public ::testing::Test {
protected:
    // The scratch folder becomes the only root, so a real asset of the same name cannot answer a
    // lookup.
    void SetUp() override {
        _savedRoots = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({_assets.path() + "/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(_savedRoots);
        engine::Application::setLanguageCode("en");
        resourceType = 0;
    }
    ScratchFolder _assets;
    std::vector<std::string> _savedRoots;
};

struct PathCase {
    const char* language;
    int resourceType;
    std::vector<std::string> present;
    const char* expectedUI;
};

// With resourceType 1 the order is UI-HD-en, UI-HD, UI-en, UI, so resolution counts for more than
// language; with 0 it is the language folder, then UI. "nl" becomes "en" before the folder name is
// built, so UI-nl is passed over even though it exists. With no file at all the answer is still
// UI/x.png.
TEST_F(UtilPathTest, PrefersLanguageThenResolutionVariantsOfTheUIRoot) {
    const PathCase cases[] = {
        {"fr", 0, {"UI-fr/x.png", "UI/x.png"}, "UI-fr/x.png"},
        {"fr", 0, {"UI/x.png"}, "UI/x.png"},
        {"nl", 0, {"UI-nl/x.png", "UI-en/x.png", "UI/x.png"}, "UI-en/x.png"},
        {"de", 0, {}, "UI/x.png"},
        {"en", 1, {"UI-HD-en/x.png", "UI-HD/x.png", "UI-en/x.png"}, "UI-HD-en/x.png"},
        {"en", 1, {"UI-HD/x.png", "UI-en/x.png"}, "UI-HD/x.png"},
        {"en", 1, {"UI-en/x.png", "UI/x.png"}, "UI-en/x.png"},
        {"en", 1, {"UI/x.png"}, "UI/x.png"},
    };
    int caseNumber = 0;
    for (const PathCase& c : cases) {
        // A new root for each row, so files of an earlier row cannot be found.
        ScratchFolder assets;
        engine::FileUtils::getInstance().setSearchPaths({assets.path() + "/"});
        for (const std::string& file : c.present) writeAsset(assets, file);
        engine::Application::setLanguageCode(c.language);
        resourceType = c.resourceType;
        EXPECT_EQ(c.expectedUI, Util::getUIFilePath("x.png")) << "case " << caseNumber;
        ++caseNumber;
    }
}

TEST_F(UtilPathTest, ContentRootResolvesTheSameWayAndFallsBackUntested) {
    writeAsset(_assets, "Content-ko/model/body_1.png");
    engine::Application::setLanguageCode("ko");
    EXPECT_EQ("Content-ko/model/body_1.png", Util::getContentFilePath("model/body_1.png"));
    // The plain Content path is returned although no such file exists, so a caller cannot take a
    // path as proof of a file. The sprite lookup below gives null for it.
    EXPECT_EQ("Content/model/missing.png", Util::getContentFilePath("model/missing.png"));
    EXPECT_EQ(nullptr, Util::getContentSprite("model/missing.png"));
}

struct ReplaceCase {
    std::string text, from, to, expected;
};

// The search goes on behind the inserted text: "aa" with "a" to "aa" gives "aaaa", where
// rescanning would never end. Matches are taken from the left, so "xxx" with "xx" to "y" gives
// "yx". An empty search text changes nothing.
TEST(UtilReplaceStr, ReplacesEveryOccurrenceWithoutRescanningTheReplacement) {
    const ReplaceCase cases[] = {
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"aa", "a", "aa", "aaaa"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"xxx", "xx", "y", "yx"},
        {"", "a", "b", ""},
    };
    for (const ReplaceCase& c : cases) {
        // replaceStr() changes its argument and also returns the result, so each row works on a
        // copy and both are checked.
        std::string text = c.text;
        const std::string returned = Util::replaceStr(text, c.from, c.to);
        EXPECT_EQ(c.expected, text) << "replacing in \"" << c.text << "\"";
        EXPECT_EQ(c.expected, returned);
    }
}

TEST(STFileUtilityCreateDirectory, ReportsWhetherTheFolderExistsAfterwards) {
    ScratchFolder scratch;
    std::ofstream(scratch / "file") << "x";
    EXPECT_TRUE(STFileUtility::createDirectory(scratch / "new"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "new"));
    EXPECT_TRUE(STFileUtility::createDirectory(scratch / "new")) << "an existing folder is fine";
    EXPECT_FALSE(STFileUtility::createDirectory(scratch / "missing/child")) << "parents are not created";
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
    EXPECT_FALSE(STFileUtility::createDirectory(scratch / "file")) << "a file of that name is no folder";
    EXPECT_FALSE(STFileUtility::createDirectory(scratch / "file/child"));
}

TEST(STFileUtilityCreateDirectory, KeepsTheUsersUmask) {
    ScratchFolder scratch;
    // A umask can be read only by setting one. The second call therefore restores the old mask and
    // at the same time tells what createDirectory() left behind; it comes before the ASSERT, which
    // could end the test early.
    const mode_t previous = umask(027);
    const bool created = STFileUtility::createDirectory(scratch / "photos");
    const mode_t after = umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(027u, after) << "the process's umask is left as it was";
    struct stat info {};
    ASSERT_EQ(0, stat((scratch / "photos").c_str(), &info));
    // 0777 without the bits of 027 is 0750.
    EXPECT_EQ(0750u, info.st_mode & 0777) << "not world-writable";
}

// firstReading is the lowest 32 bits of the time in milliseconds, read as a signed number.
struct WrapCase {
    double startSeconds;
    int32_t firstReading;
};

TEST(UtilClock, DifferencesSurviveThe32BitWrap) {
    // 1717986918.3 s is 400 * 2^32 ms - 100 ms: the unsigned wrap. 1720134401.948 s sits 100 ms before 2^31.
    const WrapCase cases[] = {{1717986918.3, -100}, {1720134401.948, 2147483548}, {1700000000.0, -807049216}};
    for (const WrapCase& c : cases) {
        engine::Clock::useVirtual(c.startSeconds);
        const int32_t first = Util::getCurrentTime();
        engine::Clock::advance(0.25);
        const int32_t second = Util::getCurrentTime();
        EXPECT_EQ(c.firstReading, first) << "at " << c.startSeconds;
        // The subtraction wraps as well, so the distance stays right. From 2147483548, 250 ms
        // later reads -2147483498, and the difference is still 250; from -100 the clock simply
        // passes zero to 150.
        EXPECT_EQ(250, Util::getTimeDifference(first, second)) << "at " << c.startSeconds;
        EXPECT_EQ(-250, Util::getTimeDifference(second, first));
    }
}

} // namespace
