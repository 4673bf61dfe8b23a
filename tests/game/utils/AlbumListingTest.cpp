// The album's listing: which files are photos, the order (names of the game by the time they say, everything
// else by modification time, newest first), unreadable folders, and deleting a photo with its side files.
#include "Classes/utils/AlbumListing.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

class AlbumListingTest : public ::testing::Test {
protected:
    // Fixes the zone so that a local time in a name means the same second on every machine. The
    // call to tzset makes the C library read the changed variable.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        std::filesystem::create_directories(folder());
    }
    // Puts back the zone found at the start, since the variable belongs to the whole process and
    // would reach later tests.
    void TearDown() override {
        if (zone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", zone.c_str(), 1);
        tzset();
    }

    std::string folder() const { return scratch.path() + "/Mirthvale/"; }
    // A file with the given modification time (seconds since the epoch).
    void put(const std::string& name, double modified, const std::string& bytes = "photo") const {
        std::ofstream(folder() + name, std::ios::binary) << bytes;
        const timespec times[2] = {{time_t(modified), 0},
                                   {time_t(modified), long((modified - time_t(modified)) * 1e9)}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder() + name).c_str(), times, 0), 0) << name;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        const std::vector<AlbumPhoto> photos = AlbumListing::list(folder()).value();
        for (const AlbumPhoto& photo : photos) out.push_back(photo.name);
        return out;
    }

    // Read while the fixture is being constructed, which is before SetUp overwrites the variable.
    const std::string zone = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
    ScratchDirectory scratch;
};

// 2026-12-25 10:41:03 UTC.
constexpr double kChristmas = 1798195263;

TEST_F(AlbumListingTest, NamesOfTheGameAreReadAsLocalTime) {
    struct Case {
        const char* name;
        bool dated;
        double seconds;
        int clash;
    };
    const Case cases[] = {
        {"Mirthvale 2026-12-25 10-41-03.jpg", true, kChristmas, 0},
        {"Mirthvale 2026-12-25 10-41-03_2.jpg", true, kChristmas, 2},
        {"Mirthvale 2026-12-25 10-41-03-2.jpg", true, kChristmas, 2}, // an earlier version's second photo
        {"Mirthvale 2026-12-25 10-41-03-12.JPG", true, kChristmas, 12},
        {"Mirthvale 2026-12-25 10-41-03.jpeg", true, kChristmas, 0},
        {"Mirthvale 1700000000.jpg", true, 1700000000, 0},  // the name without a local date
        {"Mirthvale 2026-02-30 10-41-03.jpg", false, 0, 0}, // no such day
        {"Mirthvale 2026-12-25 24-00-00.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10-41-03-0.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10-41-03-01.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10-41-03_02.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10-41-03 copy.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10:41:03.jpg", false, 0, 0},
        {"Mirthvale 2026-12-25 10-41-03.png", false, 0, 0},
        {"-807049091.jpg", false, 0, 0},
        {"IMG_0001.jpg", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto time = AlbumListing::timeInName(c.name);
        ASSERT_EQ(time.has_value(), c.dated) << c.name;
        if (!time) continue;
        EXPECT_EQ(time->seconds, c.seconds) << c.name;
        EXPECT_EQ(time->clash, c.clash) << c.name;
    }
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(AlbumListing::timeInName("Mirthvale 2026-12-25 19-41-03.jpg")->seconds, kChristmas);
}

// The listing converts each local hour once, not each photo; what it says of a name is what the name alone
// says, in hours shared by many photos, on a leap day and on both sides of summer time's changes.
TEST_F(AlbumListingTest, TheListingDatesEveryNameAsTheNameAloneSays) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const std::vector<std::string> names = {
        "Mirthvale 2026-12-25 10-41-03.jpg", "Mirthvale 2026-12-25 10-59-59.jpg",
        "Mirthvale 2026-12-25 10-00-00.jpg", "Mirthvale 2026-12-25 11-00-00-2.jpg",
        "Mirthvale 2028-02-29 08-15-00.jpg", "Mirthvale 2026-03-29 01-30-00.jpg",
        "Mirthvale 2026-03-29 03-30-00.jpg", "Mirthvale 2026-10-25 01-45-00.jpg",
        "Mirthvale 2026-10-25 03-15-00.jpg",
    };
    for (const std::string& name : names) put(name, 1);
    const std::vector<AlbumPhoto> photos = AlbumListing::list(folder()).value();
    ASSERT_EQ(photos.size(), names.size());
    for (const AlbumPhoto& photo : photos)
        EXPECT_EQ(photo.takenAt, AlbumListing::timeInName(photo.name)->seconds) << photo.name;
}

TEST_F(AlbumListingTest, NewestFirstByTheNameOrElseByTheModificationTime) {
    // The game's photos were copied in one go (modification times say nothing); the others say when.
    put("Mirthvale 2026-12-25 10-41-03.jpg", kChristmas + 900);
    put("Mirthvale 2026-12-25 10-41-03-1.jpg", kChristmas + 900);
    put("Mirthvale 2026-12-25 10-41-03-2.jpg", kChristmas + 900);
    put("Mirthvale 2026-12-25 09-00-00.jpg", kChristmas + 900);
    put("Mirthvale 2026-12-26 08-00-00.jpg", kChristmas - 900);
    put("-807049091.jpg", kChristmas + 60); // an older version's numbered name
    put("123.jpg", kChristmas - 7200);
    put("IMG_0001.JPG", kChristmas + 86400 * 2); // from a camera, the newest of all
    put("holiday.jpeg", kChristmas + 0.5);
    for (const char* skipped : {".hidden.jpg", "notes.txt", "Mirthvale 2026-12-25 10-41-03.jpg.recipe",
                                "Mirthvale 2026-12-27 10-00-00.jpg.tmp-AbC123", "picture.png"})
        put(skipped, kChristmas);
    std::filesystem::create_directory(folder() + "folder.jpg");

    const std::vector<std::string> expected = {
        "IMG_0001.JPG",
        "Mirthvale 2026-12-26 08-00-00.jpg",
        "-807049091.jpg",
        "holiday.jpeg",
        "Mirthvale 2026-12-25 10-41-03-2.jpg",
        "Mirthvale 2026-12-25 10-41-03-1.jpg",
        "Mirthvale 2026-12-25 10-41-03.jpg",
        "Mirthvale 2026-12-25 09-00-00.jpg",
        "123.jpg",
    };
    EXPECT_EQ(names(), expected);
    const std::vector<AlbumPhoto> photos = AlbumListing::list(folder()).value();
    EXPECT_EQ(photos[0].path, folder() + "IMG_0001.JPG");
    EXPECT_EQ(photos[0].bytes, 5);
    EXPECT_EQ(photos[3].modifiedNs, int64_t(kChristmas) * 1000000000 + 500000000);
}

TEST_F(AlbumListingTest, AMissingFolderIsAnEmptyAlbumAndAnUnreadableOneSaysSo) {
    LogCapture log;
    EXPECT_TRUE(AlbumListing::list(scratch.path() + "/nothing here/").value().empty());
    EXPECT_TRUE(log.lines().empty());
    put("not a folder", kChristmas);
    // Not an empty album: an album whose photos are unknown.
    EXPECT_FALSE(AlbumListing::list(folder() + "not a folder"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read " + folder() + "not a folder"), std::string::npos)
        << log.lines()[0];
}

TEST_F(AlbumListingTest, RemovingAPhotoTakesItsSideFilesAndNothingElse) {
    put("Mirthvale 2026-12-25 10-41-03.jpg", kChristmas);
    put("Mirthvale 2026-12-25 10-41-03.jpg.recipe", kChristmas);
    put("Mirthvale 2026-12-25 10-41-03-1.jpg", kChristmas);
    const AlbumPhoto photo = AlbumListing::list(folder()).value()[1];
    ASSERT_EQ(photo.name, "Mirthvale 2026-12-25 10-41-03.jpg");
    LogCapture log;
    EXPECT_TRUE(AlbumListing::remove(photo, {photo.path + ".recipe", photo.path + ".absent"}));
    EXPECT_EQ(names(), std::vector<std::string>{"Mirthvale 2026-12-25 10-41-03-1.jpg"});
    EXPECT_FALSE(std::filesystem::exists(photo.path + ".recipe"));
    EXPECT_TRUE(log.lines().empty()) << "a side file that is not there is fine";

    // A photo that cannot go keeps its side files.
    std::filesystem::create_directory(folder() + "stuck.jpg");
    put("stuck.jpg/inside", kChristmas);
    put("stuck.jpg.recipe", kChristmas);
    AlbumPhoto stuck;
    stuck.path = folder() + "stuck.jpg";
    EXPECT_FALSE(AlbumListing::remove(stuck, {stuck.path + ".recipe"}));
    EXPECT_TRUE(std::filesystem::exists(stuck.path + ".recipe"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot delete " + stuck.path), std::string::npos) << log.lines()[0];
}

} // namespace
