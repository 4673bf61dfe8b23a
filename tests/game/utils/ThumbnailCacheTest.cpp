// The album's thumbnails: made once and read back without the photo, made again when the photo changes,
// damaged, empty and huge photos (and a damaged thumbnail) each with one log line, and pruning that removes
// only what the cache made.
#include "Classes/utils/ThumbnailCache.h"
#include "Classes/utils/AlbumListing.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A picture is scaled by the smaller of the two ratios and never enlarged. For 720 x 1280 these
// are 0.2222 and 0.2219, so it becomes 159.75 x 284, rounded to 160 x 284.
constexpr int kBoxWidth = 160, kBoxHeight = 284;

class ThumbnailCacheTest : public ::testing::Test {
protected:
    // Only the album's folder is made here; the thumbnails' folder is left for the cache to
    // create.
    ThumbnailCacheTest() { std::filesystem::create_directories(album()); }

    std::string album() const { return scratch.path() + "/Mirthvale/"; }
    std::string thumbnails() const { return scratch.writable() + "thumbnails/"; }
    // Each call gives a new cache object over the same folder, which lets a test play a later
    // opening of the album.
    ThumbnailCache cache() const { return ThumbnailCache(thumbnails(), kBoxWidth, kBoxHeight); }

    // A photo of one colour.
    static void savePhoto(const std::string& path, int width, int height, engine::Color3B colour) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, uint8_t(255)});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), width, height, false));
        ASSERT_TRUE(image.saveToFile(path));
    }
    // The photo comes from the real listing, so its size and modification time are those of the
    // file at this moment. Call it after the file is written and its time is set, and again after
    // any change. An unlisted name fails the test and gives an empty photo, as a fatal assertion
    // cannot be used in a function that returns a value.
    AlbumPhoto photo(const std::string& name) const {
        const std::vector<AlbumPhoto> photos = AlbumListing::list(album()).value();
        for (const AlbumPhoto& found : photos)
            if (found.name == name) return found;
        ADD_FAILURE() << name << " is not listed";
        return {};
    }
    std::vector<std::string> kept() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(thumbnails())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(thumbnails()))
            names.push_back(entry.path().filename().string());
        // A folder is read in no particular order; sorting lets tests compare names by index.
        std::sort(names.begin(), names.end());
        return names;
    }
    static void expectColour(const engine::Image& image, engine::Color3B colour) {
        // The middle pixel stands for the whole, as the photos are of one colour. In a 160 x 284
        // thumbnail it is row 142, column 80, at byte (142 * 160 + 80) * 4 = 91200. The tolerance
        // of 3 leaves room for lossy saving and scaling.
        const uint8_t* middle =
            image.getData() +
            (size_t(image.getHeight() / 2) * image.getWidth() + size_t(image.getWidth() / 2)) * 4;
        EXPECT_NEAR(middle[0], colour.r, 3);
        EXPECT_NEAR(middle[1], colour.g, 3);
        EXPECT_NEAR(middle[2], colour.b, 3);
    }
    static void setModified(const std::string& path, time_t seconds) {
        // The first entry is the access time and the second the modification time, which is the
        // one the listing reports.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    ScratchDirectory scratch;
};

// The two differ by 120 in red, far beyond the tolerance of 3, so one can never pass for the
// other.
const engine::Color3B kRose{240, 120, 160}, kSky{120, 180, 240};

TEST_F(ThumbnailCacheTest, MadeOnceFittedToTheBoxAndReadBackWithoutThePhoto) {
    struct Case {
        const char* name;
        int width, height, thumbWidth, thumbHeight;
    };
    // The game's 9:16 photos fill the box; others keep their shape.
    const Case cases[] = {{"Mirthvale 2026-12-25 10-41-03.jpg", 720, 1280, 160, 284},
                          {"landscape.jpg", 400, 300, 160, 120},
                          {"tiny.jpg", 40, 60, 40, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savePhoto(album() + c.name, c.width, c.height, kRose);
        setModified(album() + c.name, 1798195263);
        const AlbumPhoto original = photo(c.name);
        ThumbnailCache first = cache();
        EXPECT_FALSE(first.isKept(original));
        engine::RefPtr<engine::Image> made = first.thumbnail(original);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getWidth(), c.thumbWidth);
        EXPECT_EQ(made->getHeight(), c.thumbHeight);
        expectColour(*made, kRose);

        // Another colour under the same size and time: a cache that decoded the photo again would show it.
        const std::string bytes = ScratchDirectory::readFile(original.path);
        savePhoto(album() + c.name, c.width, c.height, kSky);
        // The new picture may compress to another length, so the file is cut or padded with zeros
        // to the old one. The time is set last because writing and resizing both change it.
        std::filesystem::resize_file(original.path, bytes.size());
        setModified(original.path, 1798195263);
        const AlbumPhoto same = photo(c.name);
        ASSERT_EQ(same.bytes, original.bytes);
        ASSERT_EQ(same.modifiedNs, original.modifiedNs);
        // The photo on disk is now sky-coloured, so a rose thumbnail from this new cache object
        // can only come from what the first one stored.
        ThumbnailCache second = cache();
        EXPECT_TRUE(second.isKept(same));
        engine::RefPtr<engine::Image> kept = second.thumbnail(same);
        ASSERT_TRUE(kept);
        expectColour(*kept, kRose);
    }
}

TEST_F(ThumbnailCacheTest, AChangedPhotoGetsANewThumbnailAndPruningDropsTheOldOne) {
    const std::string name = "Mirthvale 2026-12-25 10-41-03.jpg";
    savePhoto(album() + name, 720, 1280, kRose);
    setModified(album() + name, 1798195263);
    ThumbnailCache thumbnails = cache();
    ASSERT_TRUE(thumbnails.thumbnail(photo(name)));
    const std::vector<std::string> before = kept();
    ASSERT_EQ(before.size(), 1u);

    savePhoto(album() + name, 720, 1280, kSky);
    // The minute's difference marks the photo as changed even if the new file happens to have the
    // same length.
    setModified(album() + name, 1798195263 + 60);
    const AlbumPhoto changed = photo(name);
    EXPECT_FALSE(thumbnails.isKept(changed));
    engine::RefPtr<engine::Image> fresh = thumbnails.thumbnail(changed);
    ASSERT_TRUE(fresh);
    expectColour(*fresh, kSky);
    // Making the new thumbnail leaves the old one in place; it is prune, given the current
    // listing, that removes it.
    EXPECT_EQ(kept().size(), 2u);

    // Files of others in the folder are never touched.
    std::ofstream(this->thumbnails() + "notes.txt") << "mine";
    thumbnails.prune(AlbumListing::list(album()).value());
    const std::vector<std::string> after = kept();
    ASSERT_EQ(after.size(), 2u);
    // Sorted, the thumbnail comes before notes.txt. Its name differs from the earlier one, so the
    // old file went and the new one stayed.
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[1], "notes.txt");
    EXPECT_TRUE(cache().isKept(changed));

    // A new cache object is asked afterwards, so forgetting has to reach the files and not just
    // the memory of this one.
    thumbnails.forget(changed);
    EXPECT_FALSE(cache().isKept(changed));
}

TEST_F(ThumbnailCacheTest, APhotoThatCannotBeShownGivesNoThumbnailAndOneLineEachTime) {
    struct Case {
        std::string name, bytes, reason;
    };
    std::vector<Case> cases = {{"empty.jpg", "", "the file is empty"},
                               {"text.jpg", "not a picture at all", "neither PNG nor JPEG"},
                               {"beyond the fitting.jpg", damaged::jpegDeclaring(9000, 9000), "too large"}};
    // Empty samples are left out because an empty file has its own reason, covered by the first
    // case.
    for (const damaged::DamagedFile& d : damaged::pictures())
        if (!d.bytes.empty())
            cases.push_back({std::string("damaged ") + d.name + ".jpg", d.bytes, "the picture is damaged"});
    for (const Case& c : cases) std::ofstream(album() + c.name, std::ios::binary) << c.bytes;
    // Larger than any photo: refused by its size, without reading it (the file is sparse).
    cases.push_back({"huge.jpg", "", "the file is too large"});
    { std::ofstream(album() + "huge.jpg") << "\xff\xd8\xff"; }
    // One byte over the limit is enough to be refused. The case is added after the loop that
    // writes the files, so its empty bytes never replace this file.
    std::filesystem::resize_file(album() + "huge.jpg", ThumbnailCache::kMaxPhotoBytes + 1);

    // The first round finds the reasons and the second, with a new cache object, has to give them
    // from what was kept. Both must log the same single line.
    for (int opening = 0; opening < 2; ++opening) {
        ThumbnailCache thumbnails = cache();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (opening ? ", remembered" : ", first time"));
            // A capture for each photo keeps the lines of one case out of the count of the next.
            LogCapture log;
            const AlbumPhoto bad = photo(c.name);
            EXPECT_FALSE(thumbnails.thumbnail(bad));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(bad.path + " cannot be shown"), std::string::npos)
                << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
            EXPECT_TRUE(thumbnails.isKept(bad)) << "the reason is kept, so the photo is not read again";
        }
    }
}

TEST_F(ThumbnailCacheTest, ADamagedThumbnailIsMadeAgainFromThePhoto) {
    const std::string name = "Mirthvale 2026-12-25 10-41-03.jpg";
    savePhoto(album() + name, 720, 1280, kRose);
    ASSERT_TRUE(cache().thumbnail(photo(name)));
    const std::vector<std::string> files = kept();
    ASSERT_EQ(files.size(), 1u);
    // The file keeps its name and the opening bytes of a JPEG, so the damage shows only when the
    // picture is decoded.
    std::ofstream(thumbnails() + files[0], std::ios::binary) << "\xff\xd8\xff garbage";

    LogCapture log;
    engine::RefPtr<engine::Image> again = cache().thumbnail(photo(name));
    ASSERT_TRUE(again);
    expectColour(*again, kRose);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is damaged"), std::string::npos) << log.lines()[0];
    engine::Image reread;
    // The same file name is read, so the repaired thumbnail has to replace the damaged one and not
    // be stored beside it.
    EXPECT_TRUE(reread.initWithImageFile(thumbnails() + files[0])) << "the thumbnail was written again";
}

TEST_F(ThumbnailCacheTest, AFolderThatCannotBeMadeStillGivesThumbnailsAndSaysSoOnce) {
    savePhoto(album() + "a.jpg", 90, 160, kRose);
    savePhoto(album() + "b.jpg", 90, 160, kSky);
    std::ofstream(scratch.path() + "/blocked") << "a file where the folder would be";
    // A folder cannot be created beneath a regular file, so storing fails for this cache from the
    // start.
    ThumbnailCache thumbnails(scratch.path() + "/blocked/thumbnails/", kBoxWidth, kBoxHeight);
    LogCapture log;
    EXPECT_TRUE(thumbnails.thumbnail(photo("a.jpg")));
    // The same cache object serves both photos, which is what makes a single line the right count:
    // the second failure to store is not reported again.
    EXPECT_TRUE(thumbnails.thumbnail(photo("b.jpg")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("thumbnails are not kept"), std::string::npos) << log.lines()[0];
}

} // namespace
