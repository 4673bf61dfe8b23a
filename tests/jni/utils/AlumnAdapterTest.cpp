// Saving the finished picture on the desktop: a JPEG that decodes, never an overwritten photo, and an honest
// alert when the album cannot be written.
#include "jni/utils/AlumnAdapter.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileKeeper.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both texts are whole log lines, "alert: " included, and logged() compares complete lines, so a
// change to one character of the wording fails the tests here.
const std::string kSaved = "alert: Your image was saved to your Camera Roll!";
const std::string kUnsaved =
    "alert: Your image was unable to be saved. Please check your device storage and try again.";
// 1700000000.125 s in UTC, the zone every test here runs in.
const std::string kPhotoName = "Mirthvale 2023-11-14 22-13-20";

// Left half red, right half blue, opaque.
engine::RefPtr<engine::Image> makePicture(int width, int height) {
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // i / 4 is the pixel's number and the remainder by width its column. In an 8 wide picture
        // byte 52 belongs to pixel 13, column 5, which is not below 4 and so turns blue.
        const bool left = static_cast<int>(i / 4 % width) < width / 2;
        pixels[i] = left ? 255 : 0;
        pixels[i + 1] = 0;
        pixels[i + 2] = left ? 0 : 255;
        pixels[i + 3] = 255;
    }
    engine::RefPtr<engine::Image> image = engine::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), width, height, false);
    return image;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// caller that needs the file has to check for that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The directory iterator promises no order, so the names are sorted before they are compared. It
// lists links and folders as well as files, and throws when the folder itself is missing.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own folder as external storage, a virtual clock and a copy of the log.
// Alerts are checked through that log, since on the desktop they show up there as lines.
class AlumnAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTimeZone("UTC");
        // The clock stays within this second during a test, so photos saved one after another
        // compete for the same name.
        engine::Clock::useVirtual(1700000000.125);
        platform::DesktopPlatform::setExternalStoragePath(_storage.path());
        // Only the text of a line is kept, without its priority or tag. The sink holds this
        // fixture's address, so it must not outlive the fixture.
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            _log.push_back(line);
        });
    }
    void TearDown() override {
        // The sink goes first: it writes into _log, which is destroyed with the fixture.
        engine::setLogSink(nullptr);
        // These words belong to the class and not to an object, so what one test sets would
        // otherwise reach the next.
        AlumnAdapter::setSavedText("");
        AlumnAdapter::setFailedText("");
        if (_zone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _zone.c_str(), 1);
        // The C library need not notice a changed TZ until tzset() is called, so every change of
        // the variable here is followed by it.
        tzset();
    }

    // Photos are named in local time, so each case says which zone is local.
    static void useTimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    // Looks for an exact line and not a part of one. The log grows through the whole test, so a
    // test that checks a line's absence after several saves has to clear _log in between.
    bool logged(const std::string& line) const {
        return std::find(_log.begin(), _log.end(), line) != _log.end();
    }
    // Where the line stands in the log; the log's size when it is not there.
    size_t indexOf(const std::string& line) const {
        return size_t(std::find(_log.begin(), _log.end(), line) - _log.begin());
    }
    // Only puts the path together. A test that places older photos there has to create the folder
    // itself.
    std::string album() const { return _storage / "Mirthvale"; }

    // Read while the fixture is constructed, before SetUp() puts UTC in its place. The null check
    // is needed because a std::string cannot be built from a null pointer.
    const std::string _zone = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
    ScratchFolder _storage;
    std::vector<std::string> _log;
};

TEST_F(AlumnAdapterTest, NamesAPhotoByTheLocalDateAndTime) {
    struct Case {
        const char* what;
        const char* zone;
        double seconds;
        const char* name;
    };
    // In a TZ string the offset is what is added to local time to reach UTC, so JST-9 is nine
    // hours ahead: 22:13:20 becomes 07:13:20 the next day. The other zone has summer time from the
    // second Sunday of March to the first of November, so 12:00 UTC in July is 08:00 there, while
    // 10:41:03 UTC in December is 05:41:03. 2147483648 is one more than a signed 32-bit number can
    // hold.
    const Case cases[] = {
        {"the virtual clock's start", "UTC", 1700000000.125, "Mirthvale 2023-11-14 22-13-20"},
        {"the end of a second still counts as that second", "UTC", 1700000000.999,
         "Mirthvale 2023-11-14 22-13-20"},
        {"a leap day at midnight", "UTC", 1709164800, "Mirthvale 2024-02-29 00-00-00"},
        {"past the end of 32-bit seconds", "UTC", 2147483648, "Mirthvale 2038-01-19 03-14-08"},
        {"a zone ahead of UTC, already the next day", "JST-9", 1700000000, "Mirthvale 2023-11-15 07-13-20"},
        {"summer time in a zone behind UTC", "EST5EDT,M3.2.0,M11.1.0", 1719835200,
         "Mirthvale 2024-07-01 08-00-00"},
        {"winter time in the same zone", "EST5EDT,M3.2.0,M11.1.0", 1798195263,
         "Mirthvale 2026-12-25 05-41-03"},
    };
    for (const Case& c : cases) {
        useTimeZone(c.zone);
        EXPECT_EQ(c.name, AlumnAdapter::photoName(c.seconds)) << c.what;
    }
}

TEST_F(AlumnAdapterTest, TakesTheFirstFreeNameAndKeepsOlderPhotos) {
    struct Case {
        const char* what;
        // The files already in the album; saved is the name the new photo must then take.
        std::vector<std::string> before;
        std::string saved;
    };
    // The plain name is tried first, then _2, _3 and so on, and the first free one wins even when
    // a later one is taken. Names of another pattern, such as -1, or of another second do not
    // count as taken.
    const Case cases[] = {
        {"an empty album", {}, kPhotoName + ".jpg"},
        {"photos named by the old clock", {"-807049091.jpg", "1234.jpg"}, kPhotoName + ".jpg"},
        {"a photo of the same second", {kPhotoName + ".jpg"}, kPhotoName + "_2.jpg"},
        {"two of the same second", {kPhotoName + ".jpg", kPhotoName + "_2.jpg"}, kPhotoName + "_3.jpg"},
        {"a gap left by a deleted photo", {kPhotoName + "_2.jpg"}, kPhotoName + ".jpg"},
        {"an earlier version's second name",
         {kPhotoName + ".jpg", kPhotoName + "-1.jpg"},
         kPhotoName + "_2.jpg"},
        {"the next second", {"Mirthvale 2023-11-14 22-13-21.jpg"}, kPhotoName + ".jpg"},
    };
    for (const Case& c : cases) {
        // With the clock standing still, the photo of the case before would hold the plain name
        // and shift every result.
        std::filesystem::remove_all(album());
        std::filesystem::create_directories(album());
        // Each file holds its own name, so overwriting one or swapping two shows in the content.
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the save begins.
        for (const std::string& name : c.before) std::ofstream(album() + "/" + name) << "older " << name;

        ASSERT_TRUE(AlumnAdapter::saveToAlumn(makePicture(8, 8).get())) << c.what;
        EXPECT_TRUE(logged("Android: AlumnAdapter::saveToAlumn at " + album() + "/" + c.saved)) << c.what;
        // The album must hold exactly the old names and the new one, which also rules out a
        // leftover temporary file.
        std::vector<std::string> expected = c.before;
        expected.push_back(c.saved);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, folderNames(album())) << c.what;
        for (const std::string& name : c.before)
            EXPECT_EQ("older " + name, readFile(album() + "/" + name)) << c.what << ": " << name;
    }
}

TEST_F(AlumnAdapterTest, WritesAJpegThatDecodesToThePicture) {
    ASSERT_TRUE(AlumnAdapter::saveToAlumn(makePicture(40, 20).get()));
    const std::string path = album() + "/" + kPhotoName + ".jpg";
    EXPECT_TRUE(logged("Android: AlumnAdapter::saveToAlumn at " + path));
    EXPECT_TRUE(logged(kSaved));

    const std::string bytes = readFile(path);
    // A missing file reads as empty too, so the test stops here before the format is judged.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(engine::Image::Format::Jpeg,
              engine::Image::detectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    engine::RefPtr<engine::Image> decoded = engine::adopt(new engine::Image());
    ASSERT_TRUE(decoded->initWithImageFile(path));
    ASSERT_EQ(40, decoded->getWidth());
    ASSERT_EQ(20, decoded->getHeight());
    // Row 10, column 8 is pixel 408, at byte 1632; column 32 is pixel 432, at byte 1728. Both lie
    // 12 columns from the border between the colours at column 20, where JPEG may blend red and
    // blue.
    const uint8_t* leftPixel = decoded->getData() + (10 * 40 + 8) * 4;
    const uint8_t* rightPixel = decoded->getData() + (10 * 40 + 32) * 4;
    // JPEG is lossy, so a channel that went in as 255 or 0 is only expected to come back near it.
    EXPECT_GT(leftPixel[0], 220);
    EXPECT_LT(leftPixel[2], 40);
    EXPECT_LT(rightPixel[0], 40);
    EXPECT_GT(rightPixel[2], 220);
}

// The game's own words for where the photo went replace the bridge's "saved", never its failure text; its
// own failure words replace that.
TEST_F(AlumnAdapterTest, SaysTheGamesWordsOnceSavedAndTheBridgesWithoutThem) {
    AlumnAdapter::setSavedText("In the album and in Pictures!");
    ASSERT_TRUE(AlumnAdapter::saveToAlumn(makePicture(8, 8).get()));
    EXPECT_TRUE(logged("alert: In the album and in Pictures!"));
    // This has to be checked before the last save below, which does log the line; the log is not
    // cleared in between.
    EXPECT_FALSE(logged(kSaved));

    std::ofstream(_storage / "blocker") << "not a folder";
    // The storage root is now a regular file, so the album folder cannot be made. The game's saved
    // text is still set, which shows that it does not leak into the failure alert.
    platform::DesktopPlatform::setExternalStoragePath(_storage / "blocker");
    EXPECT_FALSE(AlumnAdapter::saveToAlumn(makePicture(8, 8).get()));
    EXPECT_TRUE(logged(kUnsaved));
    AlumnAdapter::setFailedText("Not kept!");
    EXPECT_FALSE(AlumnAdapter::saveToAlumn(makePicture(8, 8).get()));
    EXPECT_TRUE(logged("alert: Not kept!"));

    // Storage has to be writable again before the last save, or it would end in the failure alert.
    platform::DesktopPlatform::setExternalStoragePath(_storage.path());
    AlumnAdapter::setSavedText("");
    ASSERT_TRUE(AlumnAdapter::saveToAlumn(makePicture(8, 8).get()));
    EXPECT_TRUE(logged(kSaved));
}

TEST_F(AlumnAdapterTest, NeverOverwritesAnEarlierPhotoOfTheSameName) {
    // An ofstream creates a file but never its folder, so the album has to exist first.
    std::filesystem::create_directories(album());
    std::ofstream(album() + "/" + kPhotoName + ".jpg") << "older photo";
    std::ofstream(album() + "/" + kPhotoName + "_2.jpg") << "second older photo";
    // A link to nothing holds its name too: saving through it would put the photo wherever it points.
    std::filesystem::create_symlink(_storage / "elsewhere.jpg", album() + "/" + kPhotoName + "_3.jpg");

    // A failed save hands the caller an empty path, so this start value tells a callback that
    // never ran from one that reported failure.
    std::string settled = "not called";
    ASSERT_TRUE(
        AlumnAdapter::saveToAlumn(makePicture(8, 8).get(), [&](const std::string& path) { settled = path; }));
    EXPECT_TRUE(logged("Android: AlumnAdapter::saveToAlumn at " + album() + "/" + kPhotoName + "_4.jpg"));
    EXPECT_EQ(settled, album() + "/" + kPhotoName + "_4.jpg") << "the caller hears the name the photo took";
    EXPECT_EQ("older photo", readFile(album() + "/" + kPhotoName + ".jpg"));
    EXPECT_EQ("second older photo", readFile(album() + "/" + kPhotoName + "_2.jpg"));
    // is_symlink looks at the link itself, so it is true although the target is missing. The next
    // check looks at the target, which would exist if the photo had been written through the link.
    EXPECT_TRUE(std::filesystem::is_symlink(album() + "/" + kPhotoName + "_3.jpg"));
    EXPECT_FALSE(std::filesystem::exists(_storage / "elsewhere.jpg"));
    // Sorted by name, the first photo of the second comes first and the later ones follow in their order.
    EXPECT_EQ((std::vector<std::string>{kPhotoName + ".jpg", kPhotoName + "_2.jpg", kPhotoName + "_3.jpg",
                                        kPhotoName + "_4.jpg"}),
              folderNames(album()))
        << "the new photo takes the first free suffix and no temporary file is left";
}

TEST_F(AlumnAdapterTest, ReportsFailureWhenTheAlbumCannotBeMade) {
    // Under a regular file no folder can be made, whoever runs the test.
    std::ofstream(_storage / "blocker") << "not a folder";
    platform::DesktopPlatform::setExternalStoragePath(_storage / "blocker");

    std::string settled = "not called";
    // The callback runs on failure too, with an empty path, and has run by the time the call
    // returns.
    EXPECT_FALSE(
        AlumnAdapter::saveToAlumn(makePicture(8, 8).get(), [&](const std::string& path) { settled = path; }));
    EXPECT_EQ(settled, "");
    const std::string path = _storage / "blocker/Mirthvale/" + kPhotoName + ".jpg";
    EXPECT_LT(indexOf("Android: AlumnAdapter::saveToAlumn at " + path),
              indexOf("AlumnAdapter::saveToAlumn: " + path + " not saved"))
        << "where the photo goes is written before the outcome, and the failure after it";
    EXPECT_TRUE(logged(kUnsaved));
    EXPECT_FALSE(logged(kSaved));
    // The failed save must not leave a folder or a partial file beside the blocker.
    EXPECT_EQ(std::vector<std::string>{"blocker"}, folderNames(_storage.path()));
}

// A null picture is an ordinary failure with the usual alert, not a crash. The call also shows
// that the callback may be left out.
TEST_F(AlumnAdapterTest, ReportsFailureForAMissingPicture) {
    EXPECT_FALSE(AlumnAdapter::saveToAlumn(nullptr));
    EXPECT_TRUE(logged(kUnsaved));
}

// The game saves in the background: the alert and the caller hear of the photo only once it is complete on
// disk, and a failure is still told as one.
TEST_F(AlumnAdapterTest, SavingInTheBackgroundTellsOnlyOnceThePhotoIsSettled) {
    struct Case {
        const char* what;
        bool blocked;
    };
    // The writable case has to come first, because the blocked one redirects the storage path and
    // the loop does not put it back.
    const Case cases[] = {{"a writable album", false}, {"an album that cannot be made", true}};
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    // The queue is shared by the whole process, so its mode is remembered here and put back at the
    // end.
    const bool wasInline = queue.isInline();
    queue.setInline(false);
    for (const Case& c : cases) {
        // The checks that no alert has come yet would otherwise find the one from the case before.
        _log.clear();
        if (c.blocked) {
            std::ofstream(_storage / "blocker") << "not a folder";
            platform::DesktopPlatform::setExternalStoragePath(_storage / "blocker");
        }
        // Work runs in order: while the job ahead is held, the photo cannot have been written.
        std::promise<void> release;
        // The shared future keeps the lambda copyable, which a plain future would not. The job
        // blocks until release is set further down.
        queue.post([held = release.get_future().share()] { held.wait(); }, nullptr);
        std::string settled = "not called";
        AlumnAdapter::startSaving(makePicture(40, 20), [&](const std::string& path) { settled = path; });
        // Nothing has finished at this point, so delivering results must leave the callback
        // uncalled.
        queue.deliverFinished();
        EXPECT_EQ(settled, "not called") << c.what;
        const std::string folder = c.blocked ? _storage / "blocker/Mirthvale" : album();
        EXPECT_TRUE(logged("Android: AlumnAdapter::saveToAlumn at " + folder + "/" + kPhotoName + ".jpg"))
            << c.what << ": the line comes before the outcome is known";
        EXPECT_FALSE(logged(kSaved) || logged(kUnsaved))
            << c.what << ": no alert before the photo is written";
        // The release has to come before finishAll(), since the held job cannot end without it and
        // the photo waits behind that job.
        release.set_value();
        queue.finishAll();
        EXPECT_TRUE(logged(c.blocked ? kUnsaved : kSaved)) << c.what;
        EXPECT_FALSE(logged(c.blocked ? kSaved : kUnsaved)) << c.what;
        if (c.blocked) {
            EXPECT_EQ(settled, "") << c.what;
            continue;
        }
        EXPECT_EQ(settled, album() + "/" + kPhotoName + ".jpg") << c.what;
        engine::RefPtr<engine::Image> decoded = engine::adopt(new engine::Image());
        // The path handed to the caller is opened as it is, which proves it names a complete
        // picture and not a temporary one.
        ASSERT_TRUE(decoded->initWithImageFile(settled)) << c.what;
        EXPECT_EQ(decoded->getWidth(), 40);
        EXPECT_EQ(std::vector<std::string>{kPhotoName + ".jpg"}, folderNames(album())) << "no temporary left";
    }
    queue.setInline(wasInline);
}

// Where the platform keeps the album beyond the disk (the browser's storage), a photo counts as saved only once
// the keeper says it has it; one it refused is told as not saved and leaves the album.
class HeldKeeper : public engine::FileKeeper {
public:
    void written(const std::string& path) override { writes.push_back(path); }
    void removed(const std::string& path) override { removals.push_back(path); }
    // Keeps the callback without calling it, so the test decides when the answer comes and what it
    // is. Only the latest callback is held, while asked lists every path.
    void whenKept(const std::string& path, std::function<void(bool)> done) override {
        asked.push_back(path);
        answer = std::move(done);
    }
    std::vector<std::string> writes, removals, asked;
    std::function<void(bool)> answer;
};

TEST_F(AlumnAdapterTest, APhotoIsSavedOnlyOnceThePlatformKeepsIt) {
    const std::string photo = album() + "/" + kPhotoName + ".jpg";
    for (const bool kept : {true, false}) {
        _log.clear();
        // Without this the second round would find the first round's photo and take the _2 name.
        std::filesystem::remove_all(album());
        HeldKeeper keeper;
        // The keeper is a local of this round, so it has to be unset again before the round ends.
        engine::FileUtils::getInstance().setKeeper(&keeper);
        std::string settled = "not called";
        // True even in the round where the keeper refuses later: the return value only covers the
        // write to disk, and the callback carries the final outcome.
        EXPECT_TRUE(
            AlumnAdapter::saveToAlumn(makePicture(8, 8).get(), [&](const std::string& path) { settled = path; }));
        EXPECT_EQ(keeper.writes, std::vector<std::string>{photo}) << "told of the complete photo only";
        EXPECT_EQ(keeper.asked, std::vector<std::string>{photo});
        EXPECT_EQ(settled, "not called") << kept;
        EXPECT_FALSE(logged(kSaved) || logged(kUnsaved)) << "no alert before the keeper answers";
        // Calling an empty std::function throws, so the test stops here if nobody asked the
        // keeper.
        ASSERT_TRUE(keeper.answer);
        // The answer sets off the rest at once: alert, callback and, on a refusal, removal of the
        // photo. The keeper stays set until then because it must hear of that removal.
        keeper.answer(kept);
        engine::FileUtils::getInstance().setKeeper(nullptr);
        EXPECT_TRUE(logged(kept ? kSaved : kUnsaved)) << kept;
        EXPECT_FALSE(logged(kept ? kUnsaved : kSaved)) << kept;
        EXPECT_EQ(settled, kept ? photo : "");
        EXPECT_EQ(std::filesystem::exists(photo), kept) << "a photo not kept leaves the album";
        EXPECT_EQ(keeper.removals, kept ? std::vector<std::string>{} : std::vector<std::string>{photo});
    }
}

} // namespace
