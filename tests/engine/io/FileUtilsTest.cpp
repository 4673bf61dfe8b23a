// Files and settings: asset roots, the writable folder, atomic writes under injected faults, and the
// settings store with its bad-file recovery.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("mv_core_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        savedRoots = FileUtils::getInstance().getSearchPaths();
        savedWritable = FileUtils::getInstance().getWritablePath();
    }
    void TearDown() override {
        FileUtils::setWriteFaultHook(nullptr);
        FileUtils::getInstance().setSearchPaths(savedRoots);
        FileUtils::getInstance().setWritablePath(savedWritable);
        UserDefault::reset();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::vector<std::string> savedRoots;
    std::string savedWritable;
};

TEST_F(FilesTest, RelativeNamesAreFoundInTheRootsInOrder) {
    write("hd/UI/button.png", "hd");
    write("sd/UI/button.png", "sd");
    write("sd/UI/only_sd.png", "sd only");
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({path("hd"), path("sd") + "/"});
    EXPECT_EQ(files.getSearchPaths()[0], path("hd") + "/");
    EXPECT_EQ(files.fullPathForFilename("UI/button.png"), path("hd/UI/button.png"));
    EXPECT_EQ(files.fullPathForFilename("UI/only_sd.png"), path("sd/UI/only_sd.png"));
    EXPECT_EQ(files.fullPathForFilename("UI/missing.png"), "UI/missing.png") << "unchanged when nowhere";
    EXPECT_TRUE(files.isFileExist("UI/only_sd.png"));
    EXPECT_FALSE(files.isFileExist("UI/missing.png"));
    EXPECT_FALSE(files.isFileExist("UI")) << "a folder is not a file";
    EXPECT_TRUE(files.isFileExist(path("sd/UI/button.png"))) << "absolute paths are used as they are";

    auto data = files.getFileData("UI/button.png");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), "hd");
    EXPECT_FALSE(files.getFileData("UI/missing.png").has_value());
}

TEST_F(FilesTest, WritablePathEndsWithASlashAndIsCreatedWithParents) {
    FileUtils::getInstance().setWritablePath(path("a/b/c"));
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), path("a/b/c") + "/");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWhole) {
    write("data.bin", "old contents");
    EXPECT_TRUE(FileUtils::getInstance().writeFileAtomically(path("data.bin"), std::string("new")));
    EXPECT_EQ(read("data.bin"), "new");
    EXPECT_TRUE(FileUtils::getInstance().writeFileAtomically(path("empty.bin"), std::string()));
    EXPECT_EQ(listing(), (std::vector<std::string>{"data.bin", "empty.bin"}));
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporaryBehind) {
    const std::string old = "the settings of yesterday";
    const std::string next(5000, 'x');
    for (size_t faultAt : {size_t(0), size_t(1), size_t(2500), next.size() - 1, next.size()}) {
        write("settings.xml", old);
        FileUtils::setWriteFaultHook([faultAt](size_t offset) { return offset == faultAt; });
        LogCapture log;
        EXPECT_FALSE(FileUtils::getInstance().writeFileAtomically(path("settings.xml"), next)) << faultAt;
        FileUtils::setWriteFaultHook(nullptr);
        EXPECT_EQ(read("settings.xml"), old) << "fault at " << faultAt;
        EXPECT_EQ(listing(), std::vector<std::string>{"settings.xml"}) << "fault at " << faultAt;
        ASSERT_EQ(log.lines().size(), 1u) << "fault at " << faultAt;
        EXPECT_NE(log.lines()[0].find("settings.xml"), std::string::npos) << log.lines()[0];
    }
    LogCapture log;
    EXPECT_FALSE(FileUtils::getInstance().writeFileAtomically(path("no/such/folder/x"), next));
    EXPECT_EQ(log.lines().size(), 1u);
}

class SettingsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        FileUtils::getInstance().setWritablePath(path("store"));
        UserDefault::reset();
    }
    UserDefault& settings() { return UserDefault::getInstance(); }
};

TEST_F(SettingsTest, ValuesPersistAcrossARestart) {
    EXPECT_TRUE(settings().getBoolForKey("sound", true)) << "defaults before anything is stored";
    settings().setBoolForKey("sound", false);
    settings().setIntegerForKey("launches", -42);
    settings().setFloatForKey("volume", 0.3f);
    settings().setStringForKey("name", "Ann & <Bo>");
    EXPECT_EQ(settings().filePath(), path("store") + "/settings.xml");
    EXPECT_TRUE(fs::exists(settings().filePath())) << "written after each change";

    UserDefault::reset();
    EXPECT_FALSE(settings().getBoolForKey("sound", true));
    EXPECT_EQ(settings().getIntegerForKey("launches"), -42);
    EXPECT_EQ(settings().getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(settings().getStringForKey("name"), "Ann & <Bo>");
    EXPECT_EQ(settings().getIntegerForKey("missing", 9), 9);
    EXPECT_EQ(settings().getIntegerForKey("name", 9), 9) << "a value of another type gives the default";
}

TEST_F(SettingsTest, UnreadableFileIsSetAsideAndDefaultsApply) {
    for (const char* contents :
         {"<settings><entry key=\"sound\" type=\"bool\">false</entr", "plain text", "<other/>"}) {
        write("store/settings.xml", contents);
        UserDefault::reset();
        LogCapture log;
        EXPECT_TRUE(settings().getBoolForKey("sound", true)) << contents;
        EXPECT_EQ(log.lines().size(), 1u) << contents;
        EXPECT_EQ(read("store/settings.xml.bad"), contents);
        EXPECT_FALSE(fs::exists(dir / "store/settings.xml"));
        settings().setBoolForKey("sound", false);
        UserDefault::reset();
        EXPECT_FALSE(settings().getBoolForKey("sound", true)) << "a good file again after the next change";
    }
}

TEST_F(SettingsTest, FailedSaveKeepsTheValueInMemoryAndTheFileOnDisk) {
    settings().setIntegerForKey("level", 1);
    const std::string before = read("store/settings.xml");
    FileUtils::setWriteFaultHook([](size_t offset) { return offset == 10; });
    LogCapture log;
    settings().setIntegerForKey("level", 2);
    FileUtils::setWriteFaultHook(nullptr);
    EXPECT_EQ(settings().getIntegerForKey("level"), 2);
    EXPECT_EQ(read("store/settings.xml"), before);
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
