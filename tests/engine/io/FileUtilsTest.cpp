// Files and settings: asset roots, the writable folder, atomic writes under injected faults, and the
// settings store with its bad-file recovery.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/io/FileKeeper.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "tests/support/WithoutFileOverride.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works in its own empty folder. FileUtils and UserDefault are singletons shared by the
// whole test process, so the search roots and the writable path are saved before the test and put
// back after it; otherwise one test's folders would leak into the next.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id together keep parallel runs apart. A folder left under the
        // same name is removed first, so listings start from nothing.
        dir = fs::temp_directory_path() /
              ("mv_core_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        savedRoots = FileUtils::getInstance().getSearchPaths();
        savedWritable = FileUtils::getInstance().getWritablePath();
    }
    void TearDown() override {
        // A test that leaves its body early, for example by an exception, skips its own clearing
        // of the hook, and the injected fault would then hit the writes of later tests.
        FileUtils::setWriteFaultHook(nullptr);
        FileUtils::getInstance().setSearchPaths(savedRoots);
        FileUtils::getInstance().setWritablePath(savedWritable);
        UserDefault::reset();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Missing parent folders are made, so names such as "hd/UI/button.png" work. The stream is a
    // temporary that closes at the end of its statement, so the bytes are in the file before the
    // next line of a test runs.
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file. Where that
    // difference matters, check existence or the listing as well.
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Sorted because directory iteration has no fixed order. Comparing the whole list with the
    // expected names also catches temporary files left behind.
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
    // One root is given without a closing slash and one with it. The checks below expect a slash
    // to be added to the first and none to be doubled in the second.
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
    // Both roots hold this name with different bytes, so "hd" shows that reading follows the same
    // root order as the path lookup.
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
    // Writing no bytes must still create a file. The exact listing afterwards shows that it exists
    // and that neither write left a temporary.
    EXPECT_TRUE(FileUtils::getInstance().writeFileAtomically(path("empty.bin"), std::string()));
    EXPECT_EQ(listing(), (std::vector<std::string>{"data.bin", "empty.bin"}));
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporaryBehind) {
    const std::string old = "the settings of yesterday";
    const std::string next(5000, 'x');
    // The faults fall before the first byte, after one byte, halfway, at the last byte (4999) and
    // at 5000, when all the bytes are out. The last one shows that the old file must survive even
    // a failure between the final byte and the replacement. The hook compares for equality, so the
    // writer has to ask about each of these exact offsets.
    for (size_t faultAt : {size_t(0), size_t(1), size_t(2500), next.size() - 1, next.size()}) {
        write("settings.xml", old);
        FileUtils::setWriteFaultHook([faultAt](size_t offset) { return offset == faultAt; });
        LogCapture log;
        EXPECT_FALSE(FileUtils::getInstance().writeFileAtomically(path("settings.xml"), next)) << faultAt;
        FileUtils::setWriteFaultHook(nullptr);
        EXPECT_EQ(read("settings.xml"), old) << "fault at " << faultAt;
        EXPECT_EQ(listing(), std::vector<std::string>{"settings.xml"}) << "fault at " << faultAt;
        // ASSERT rather than EXPECT, because the next line indexes the first log entry and must
        // not run on an empty list.
        ASSERT_EQ(log.lines().size(), 1u) << "fault at " << faultAt;
        EXPECT_NE(log.lines()[0].find("settings.xml"), std::string::npos) << log.lines()[0];
    }
    LogCapture log;
    // An atomic write does not create missing parent folders, unlike setWritablePath; it fails and
    // logs one line.
    EXPECT_FALSE(FileUtils::getInstance().writeFileAtomically(path("no/such/folder/x"), next));
    EXPECT_EQ(log.lines().size(), 1u);
}

// What a backend that keeps the writable folder elsewhere hears: each change once complete, in order.
class ChangeLog : public FileKeeper {
public:
    // Registers itself by plain pointer, so the object has to stay in place while it listens. The
    // destructor unregisters it before the pointer can dangle, and sets no keeper rather than
    // bringing back an earlier one.
    ChangeLog() { FileUtils::getInstance().setKeeper(this); }
    ~ChangeLog() override { FileUtils::getInstance().setKeeper(nullptr); }
    void written(const std::string& path) override { changes.push_back("+" + path); }
    void removed(const std::string& path) override { changes.push_back("-" + path); }
    // Nothing is stored elsewhere here, so the callback is answered at once, before the call
    // returns.
    void whenKept(const std::string&, std::function<void(bool)> done) override { done(true); }
    // Writes ("+") and removals ("-") share one list, so a comparison checks their order relative
    // to each other as well as their paths.
    std::vector<std::string> changes;
};

TEST_F(FilesTest, TheKeeperHearsOfCompleteWritesOnly) {
    ChangeLog keeper;
    const FileUtils& files = FileUtils::getInstance();
    EXPECT_TRUE(files.writeFileAtomically(path("a.xml"), std::string("one")));
    // Offset 1 falls inside the three bytes of "two", so the write breaks after it has begun.
    FileUtils::setWriteFaultHook([](size_t offset) { return offset == 1; });
    {
        LogCapture quiet;
        EXPECT_FALSE(files.writeFileAtomically(path("a.xml"), std::string("two")));
    }
    FileUtils::setWriteFaultHook(nullptr);
    // The first name is held by a.xml from the write above, so the writer asks again and attempt 1
    // gives b.jpg. A null pointer with size 0 makes an empty file, and the keeper must hear of it
    // under the name finally taken.
    const std::string taken =
        files.writeNewFile([&](int attempt) { return path(attempt == 0 ? "a.xml" : "b.jpg"); }, nullptr, 0);
    EXPECT_EQ(taken, path("b.jpg"));
    EXPECT_EQ(keeper.changes, (std::vector<std::string>{"+" + path("a.xml"), "+" + path("b.jpg")}))
        << "no temporary name and no failed write";
}

std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Uses lstat, so a link would report its own mode rather than its target's. The mask drops the
// file type bits and keeps the permissions. A missing file gives 0, which equals none of the modes
// expected below.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the process umask for as long as it lives.
class Umask {
public:
    // umask() sets the new mask and returns the one before, so a single call does both. The mask
    // belongs to the whole process, so files made by other threads in the meantime are affected
    // too.
    explicit Umask(mode_t mask) : _saved(::umask(mask)) {}
    ~Umask() { ::umask(_saved); }

private:
    mode_t _saved;
};

// "photo.jpg", "photo-1.jpg", ... in the test folder.
std::function<std::string(int)> photoNames(const std::string& folder) {
    // Attempt 0 has no number and attempt 2 gives "photo-2.jpg". The folder is captured by value,
    // so the function stays valid after the argument is gone.
    return [folder](int attempt) {
        return folder + "/photo" + (attempt ? "-" + std::to_string(attempt) : "") + ".jpg";
    };
}

// What an entry holds: a link's target, a folder's mark, a file's bytes.
std::string contentsOf(const fs::path& entry) {
    // The link test has to come first: is_directory follows links, and opening one reads its
    // target, so a link to a file would look like the file and a dangling link like an empty file.
    if (fs::is_symlink(entry)) return "link to " + fs::read_symlink(entry).string();
    if (fs::is_directory(entry)) return "a folder";
    std::ifstream in(entry, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FilesTest, ANewFileNeverReplacesWhatHoldsItsName) {
    struct Case {
        const char* what;
        std::function<void()> before;
        // Something takes the first name after the write began, just before the file is named.
        bool takenAtTheLastMoment;
        const char* expected;
    };
    const auto file = [this](const char* name) { write(name, std::string("earlier ") + name); };
    const auto link = [this](const char* name, const char* target) {
        fs::create_symlink(path(target), path(name));
    };
    // Each setup runs in an emptied folder. The link cases matter because opening such a name for
    // writing would go through the link: it would change the bytes of "target" or create "gone",
    // and both are checked after the write.
    const Case cases[] = {
        {"a free name", [] {}, false, "photo.jpg"},
        {"an earlier photo", [&] { file("photo.jpg"); }, false, "photo-1.jpg"},
        {"two earlier photos", [&] { file("photo.jpg"), file("photo-1.jpg"); }, false, "photo-2.jpg"},
        {"dangling links", [&] { link("photo.jpg", "gone"), link("photo-1.jpg", "gone-too"); }, false,
         "photo-2.jpg"},
        {"a link to a file", [&] { file("target"), link("photo.jpg", "target"); }, false, "photo-1.jpg"},
        {"a folder", [this] { fs::create_directory(dir / "photo.jpg"); }, false, "photo-1.jpg"},
        {"a file slipped in", [] {}, true, "photo-1.jpg"},
        {"a dangling link slipped in", [] {}, true, "photo-1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.before();
        // A snapshot of every entry before the write, by name and content, compared again
        // afterwards to show that nothing was replaced.
        std::map<std::string, std::string> earlier;
        for (const auto& e : fs::directory_iterator(dir)) earlier[e.path().filename()] = contentsOf(e.path());
        int calls = 0;
        // The label itself decides what slips in: a text containing "link" gives a dangling link,
        // any other a plain file. Rewording a label can therefore change what its case tests.
        const bool dangling = std::string(c.what).find("link") != std::string::npos;
        // In the slipped-in cases the second call occupies photo.jpg just before handing that name
        // out. A check made beforehand cannot notice this, so the final step itself must refuse a
        // taken name and ask a third time, which gives photo-1.jpg.
        const auto names = [&](int attempt) {
            const std::string name = photoNames(dir.string())(attempt);
            // The first call names the temporary file; the second is the final step.
            if (c.takenAtTheLastMoment && ++calls == 2) {
                if (dangling)
                    fs::create_symlink(path("gone"), name);
                else
                    std::ofstream(name) << "slipped in";
                // The intruder joins the snapshot, so the checks below also demand that it is
                // untouched and count it among the entries.
                earlier[fs::path(name).filename()] = contentsOf(name);
            }
            return name;
        };
        const std::vector<uint8_t> photo = bytes("the new photo");
        EXPECT_EQ(FileUtils::getInstance().writeNewFile(names, photo.data(), photo.size()), path(c.expected));
        EXPECT_EQ(read(c.expected), "the new photo");
        for (const auto& [name, was] : earlier) {
            const fs::path entry = dir / name;
            EXPECT_EQ(contentsOf(entry), was) << name;
        }
        // Exactly one entry more than before: the new photo. A leftover temporary would make it
        // two.
        EXPECT_EQ(listing().size(), earlier.size() + 1) << "no temporary file left";
        EXPECT_FALSE(fs::exists(dir / "gone")) << "a dangling link is not followed";
    }
}

TEST_F(FilesTest, NewFilesTakeTheirModeFromTheUmask) {
    // The expected modes are 0644, 0600, 0640 and 0666. A writer that left a fixed 0600 on its
    // files would pass only for 077, so several masks are needed.
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(027), mode_t(0)}) {
        // The mask is printed in decimal, so 022 shows up as "umask 18" in a failure message.
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Made after the folder, so the mask under test does not shape the folder's own
        // permissions. It is undone at the end of each round.
        Umask umask(mask);
        FileUtils& files = FileUtils::getInstance();
        ASSERT_TRUE(files.writeFileAtomically(path("settings.xml"), std::string("first")));
        EXPECT_EQ(modeOf(path("settings.xml")), 0666 & ~mask);
        ASSERT_TRUE(files.writeFileAtomically(path("settings.xml"), std::string("second")));
        EXPECT_EQ(modeOf(path("settings.xml")), 0666 & ~mask) << "a replaced file too";
        const std::vector<uint8_t> photo = bytes("photo");
        const std::string taken = files.writeNewFile(photoNames(dir.string()), photo.data(), photo.size());
        EXPECT_EQ(modeOf(taken), 0666 & ~mask);
    }
}

// Under `ulimit -f` a write past the limit would end the process; it fails like a full disk instead.
TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsCleanly) {
    write("settings.xml", "the old settings");
    constexpr rlim_t kLimit = 4096;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process
    // raise the soft one again afterwards.
    limited.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    LogCapture log;
    FileUtils& files = FileUtils::getInstance();
    // 12288 bytes, three times the limit, so the write cannot finish however it is divided into
    // pieces.
    const std::vector<uint8_t> large(3 * kLimit, 'x');
    // Results are only stored while the limit is in force and are checked once it is lifted. The
    // limit holds for the whole process, and an ASSERT that returned here would leave it on for
    // later tests.
    const bool replaced = files.writeFileAtomically(path("settings.xml"), large.data(), large.size());
    const std::string taken = files.writeNewFile(photoNames(dir.string()), large.data(), large.size());
    const bool small = files.writeFileAtomically(path("small.xml"), std::string("fits"));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(taken, "");
    EXPECT_TRUE(small) << "writes under the limit still work";
    EXPECT_EQ(read("settings.xml"), "the old settings");
    EXPECT_EQ(listing(), (std::vector<std::string>{"settings.xml", "small.xml"})) << "no temporary file left";
    // One line for each of the two failed writes and none for the small one. "File too large" is
    // the system's text for EFBIG, the error of a write beyond the limit.
    ASSERT_EQ(log.lines().size(), 2u);
    for (const std::string& line : log.lines())
        EXPECT_NE(line.find("File too large"), std::string::npos) << line;
}

TEST_F(FilesTest, OnlyOldTemporaryFilesOfTheWriterAreRemoved) {
    struct Entry {
        const char* name;
        bool old;
        bool removed;
    };
    // A name matches when something stands before ".tmp-" and exactly six letters or digits end
    // it. The near misses have seven characters, five, a dash among the six, or nothing in front.
    // Fresh1 matches but is too new, so both the name and the age must fit.
    const Entry entries[] = {
        {"photo.jpg.tmp-Ab3dE9", true, true},   {"settings.xml.tmp-000000", true, true},
        {"photo.jpg.tmp-Ab3dE9x", true, false}, {"photo.jpg.tmp-Ab3dE", true, false},
        {"photo.jpg.tmp-Ab3d-9", true, false},  {".tmp-Ab3dE9", true, false},
        {"photo.jpg.tmp-Fresh1", false, false}, {"photo.jpg", true, false},
        {"holiday.tmp", true, false},
    };
    // Two hours back, against the one hour passed below, leaves a wide margin, so the running time
    // of the test cannot change the outcome.
    const time_t old = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - 2 * 3600;
    // Sets access and modification time without following links. Otherwise ageing the link would
    // change photo.jpg and leave the link itself new, and it would then be kept for its age rather
    // than its type.
    const auto makeOld = [&](const char* name) {
        const timespec times[2] = {{old, 0}, {old, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    for (const Entry& e : entries) {
        // The time is set after the write, since writing would make the file new again.
        write(e.name, "bytes");
        if (e.old) makeOld(e.name);
    }
    // A link and a folder under the pattern are not files of the writer.
    fs::create_symlink(path("photo.jpg"), path("link.jpg.tmp-Ab3dE9"));
    fs::create_directory(path("folder.tmp-Ab3dE9"));
    makeOld("link.jpg.tmp-Ab3dE9");
    makeOld("folder.tmp-Ab3dE9");

    LogCapture log;
    EXPECT_EQ(FileUtils::getInstance().removeStaleTemporaries(dir.string(), std::chrono::hours(1)), 2);
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(path(e.name)), !e.removed) << e.name;
    EXPECT_TRUE(fs::is_symlink(path("link.jpg.tmp-Ab3dE9")));
    EXPECT_TRUE(fs::is_directory(path("folder.tmp-Ab3dE9")));
    ASSERT_EQ(log.lines().size(), 1u);
    // The logged number is the returned count, here the two entries marked as removed.
    EXPECT_NE(log.lines()[0].find("unfinished temporary files removed from " + dir.string() + ": 2"),
              std::string::npos)
        << log.lines()[0];
    // A folder that does not exist counts as nothing to remove.
    EXPECT_EQ(FileUtils::getInstance().removeStaleTemporaries(path("missing"), std::chrono::hours(1)), 0);
}

TEST_F(FilesTest, AReadSaysWhyItFailed) {
    write("locked.xml", "secret");
    fs::permissions(path("locked.xml"), fs::perms::none);
    fs::create_directory(path("folder.xml"));
    // A plain open of a pipe for reading waits until someone writes to it. No one does here, so a
    // reader that did not tell pipes from files would hang instead of failing.
    ASSERT_EQ(::mkfifo(path("pipe.xml").c_str(), 0666), 0);
    struct Case {
        const char* name;
        std::errc error;
    };
    // The superuser can read a file whatever its permission bits say, so locked.xml gives
    // permission_denied only while that override is put aside. It is declared after the setup and
    // lasts to the end of the test.
    WithoutFileOverride asAUser;
    for (const Case& c :
         {Case{"missing.xml", std::errc::no_such_file_or_directory},
          Case{"locked.xml", std::errc::permission_denied}, Case{"folder.xml", std::errc::is_a_directory},
          Case{"pipe.xml", std::errc::invalid_argument}}) {
        std::error_code error;
        EXPECT_FALSE(FileUtils::getInstance().getFileData(path(c.name), &error).has_value()) << c.name;
        EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    }
    std::error_code error;
    write("fine.xml", "fine");
    EXPECT_TRUE(FileUtils::getInstance().getFileData(path("fine.xml"), &error).has_value());
    EXPECT_FALSE(error);
    // A file over the cap of its kind is refused from its size; one at the cap is read. The sparse 2 GB file
    // would take 2 GB if it were read.
    EXPECT_FALSE(FileUtils::getInstance().getFileData(path("fine.xml"), &error, 3).has_value());
    EXPECT_EQ(error, std::errc::file_too_large) << error.message();
    // "fine" is four bytes long: a cap of 3 refuses it and a cap of 4 reads it, so the cap is the
    // largest size allowed.
    EXPECT_EQ(FileUtils::getInstance().getFileData(path("fine.xml"), &error, 4), std::vector<uint8_t>({'f', 'i', 'n', 'e'}));
    write("sparse.xml", "");
    // Resizing extends the file without writing data. The ull suffix matters, as 2 << 30 overflows
    // a 32-bit int. The read below passes no cap of its own, so the default one must refuse
    // 2147483648 bytes.
    fs::resize_file(path("sparse.xml"), 2ull << 30);
    EXPECT_FALSE(FileUtils::getInstance().getFileData(path("sparse.xml"), &error).has_value());
    EXPECT_EQ(error, std::errc::file_too_large) << error.message();
}

// Adds a settings store in a subfolder of the test folder. The base SetUp has to run first,
// because it chooses that folder and saves the writable path replaced here. The reset comes last,
// so the next use of the settings loads from the new place.
class SettingsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        FileUtils::getInstance().setWritablePath(path("store"));
        UserDefault::reset();
    }
    // Fetched anew for every call, so code after UserDefault::reset() works with the freshly
    // loaded store and not with a reference from before.
    UserDefault& settings() { return UserDefault::getInstance(); }
};

TEST_F(SettingsTest, ValuesPersistAcrossARestart) {
    EXPECT_TRUE(settings().getBoolForKey("sound", true)) << "defaults before anything is stored";
    settings().setBoolForKey("sound", false);
    settings().setIntegerForKey("launches", -42);
    // 0.3 has no exact binary form, so the equality after the reload holds only if the file keeps
    // enough digits to give back the same float.
    settings().setFloatForKey("volume", 0.3f);
    // The ampersand and angle brackets have a meaning in XML and come back unchanged only if they
    // are escaped on writing.
    settings().setStringForKey("name", "Ann & <Bo>");
    EXPECT_EQ(settings().filePath(), path("store") + "/settings.xml");
    EXPECT_TRUE(fs::exists(settings().filePath())) << "written after each change";

    // Stands in for a restart: the values in memory are dropped and the next call reads the file.
    // The default for "sound" is the opposite of the stored value, so a false can only come from
    // the file.
    UserDefault::reset();
    EXPECT_FALSE(settings().getBoolForKey("sound", true));
    EXPECT_EQ(settings().getIntegerForKey("launches"), -42);
    EXPECT_EQ(settings().getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(settings().getStringForKey("name"), "Ann & <Bo>");
    EXPECT_EQ(settings().getIntegerForKey("missing", 9), 9);
    EXPECT_EQ(settings().getIntegerForKey("name", 9), 9) << "a value of another type gives the default";
}

TEST_F(SettingsTest, UnreadableFileIsSetAsideAndDefaultsApply) {
    // Three ways to be bad: XML cut off in the middle of a tag, no XML at all, and well-formed XML
    // with the wrong root element.
    for (const char* contents :
         {"<settings><entry key=\"sound\" type=\"bool\">false</entr", "plain text", "<other/>"}) {
        write("store/settings.xml", contents);
        UserDefault::reset();
        LogCapture log;
        // Has to be registered before the first use of the settings, since loading happens there
        // and moves the bad file.
        ChangeLog keeper;
        EXPECT_TRUE(settings().getBoolForKey("sound", true)) << contents;
        EXPECT_EQ(log.lines().size(), 1u) << contents;
        // The new name is reported before the old one is removed, so a keeper that follows along
        // holds the contents under at least one name throughout.
        EXPECT_EQ(keeper.changes, (std::vector<std::string>{"+" + path("store/settings.xml.bad"),
                                                            "-" + path("store/settings.xml")}))
            << "the rename is told to a keeper of the folder";
        // From the second round on, a .bad file from the round before is already there, so this
        // also shows that a newer bad file replaces it.
        EXPECT_EQ(read("store/settings.xml.bad"), contents);
        EXPECT_FALSE(fs::exists(dir / "store/settings.xml"));
        settings().setBoolForKey("sound", false);
        UserDefault::reset();
        EXPECT_FALSE(settings().getBoolForKey("sound", true)) << "a good file again after the next change";
    }
}

// A file the store could not read may hold a parent's choices: it is never written over, and one line says
// so.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string because;
    };
    const std::string kept = "<settings><entry key=\"sound\" type=\"bool\">false</entry></settings>";
    const Case cases[] = {
        {"no read permission",
         [&] {
             write("store/settings.xml", kept);
             fs::permissions(path("store/settings.xml"), fs::perms::none);
         },
         "Permission denied"},
        {"a folder", [this] { fs::create_directories(dir / "store/settings.xml"); }, "Is a directory"},
        {"a dangling link", [this] { fs::create_symlink(path("elsewhere.xml"), path("store/settings.xml")); },
         "a link to a missing file"},
        {"larger than any settings the game writes",
         [&] {
             write("store/settings.xml", kept);
             // Growing the file to one byte over the cap adds zeros behind valid settings, so the
             // size is the reason for refusing it.
             fs::resize_file(path("store/settings.xml"), UserDefault::kMaxFileBytes + 1);
         },
         "File too large"},
        {"garbage that cannot be set aside",
         [this] {
             write("store/settings.xml", "not <settings");
             // A folder stands where the bad file should go, and a file cannot be renamed onto a
             // folder, so setting it aside fails.
             fs::create_directories(dir / "store/settings.xml.bad/inside");
         },
         "could not be renamed to " + path("store/settings.xml.bad")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous round, including the locked file: deleting needs permission on the
        // folder, not on the file.
        fs::remove_all(dir / "store");
        fs::create_directories(dir / "store");
        c.make();
        const std::string file = path("store/settings.xml");
        // symlink_status looks at the entry itself, so the dangling link is compared as a link and
        // not reported as missing.
        const auto before = fs::symlink_status(file);
        const std::string contents = fs::is_regular_file(before) ? read("store/settings.xml") : "";
        UserDefault::reset();
        LogCapture log;
        {
            // The file is loaded at the first use after the reset, so that use must fall inside
            // this scope; the superuser would read the locked file without trouble. Both changes
            // are made here too, so the attempts to save meet the same permissions.
            WithoutFileOverride asAUser;
            EXPECT_TRUE(settings().getBoolForKey("sound", true)) << "defaults apply";
            settings().setBoolForKey("sound", false);
            settings().setIntegerForKey("level", 3);
        }
        EXPECT_EQ(settings().getIntegerForKey("level"), 3) << "the change lives on in memory";
        // One line in all, although two values were changed: the refusal is reported once and not
        // again for each change.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file + " cannot be read"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.because), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("changes are not saved"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.lines()[0].find("set aside as"), std::string::npos) << "nothing was set aside";
        const auto after = fs::symlink_status(file);
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        if (fs::is_regular_file(after)) {
            EXPECT_EQ(read("store/settings.xml"), contents);
        }
        // Saving through the dangling link would have created its target.
        EXPECT_FALSE(fs::exists(dir / "elsewhere.xml"));
        for (const auto& e : fs::directory_iterator(dir / "store"))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST_F(SettingsTest, FailedSaveKeepsTheValueInMemoryAndTheFileOnDisk) {
    settings().setIntegerForKey("level", 1);
    const std::string before = read("store/settings.xml");
    // The fault strikes after the first ten bytes, well inside the file, so part of the new text
    // is already out when the save fails.
    FileUtils::setWriteFaultHook([](size_t offset) { return offset == 10; });
    LogCapture log;
    settings().setIntegerForKey("level", 2);
    FileUtils::setWriteFaultHook(nullptr);
    // The two checks together state the rule: memory keeps the new value 2 while the file still
    // holds the text saved with 1, byte for byte.
    EXPECT_EQ(settings().getIntegerForKey("level"), 2);
    EXPECT_EQ(read("store/settings.xml"), before);
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
