// The recipe beside a photo in the running game (720 x 1280, the real catalogue and pictures): written only
// tied to its photo, and read back only when the share scene could be opened on it exactly; every other case
// is one log line and no recipe, and the photo is never touched.
#include "Classes/data/RecipeFile.h"

#include "engine/io/FileUtils.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SampleRecipe.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

// Runs RecipeFile on real files in an album folder under the fixture's scratch path: the tests
// write a recipe beside a photo, change the recipe or the files, and read it back. A recipe is
// tied to its photo by size and content, so rewriting the photo is enough to break the tie. Log
// lines are counted as a difference before and after a call, because the log comes from the
// fixture and may hold lines already. A refusal has to add exactly one line.
class RecipeFileTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The stream in writeFile() does not create folders and reports no error here, so the
        // album has to exist before the photo is written.
        std::filesystem::create_directories(scratch.path() + "/album");
        writeFile(photo, "a photo's bytes");
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next call reads it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A directory is listed in no fixed order; the set makes the names comparable, and a stray
    // temporary file would appear among them.
    std::set<std::string> albumNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path() + "/album"))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Reads the recipe of the photo and counts the lines logged meanwhile.
    std::optional<PhotoRecipe> readCounting(size_t& lines) {
        const size_t before = log.lines().size();
        std::optional<PhotoRecipe> read = RecipeFile::read(photo);
        lines = log.lines().size() - before;
        return read;
    }

    // Can use scratch because members of the base class are built before those of this class.
    const std::string photo = scratch.path() + "/album/Mirthvale 2026-12-25 10-41-03.jpg";
};

TEST_F(RecipeFileTest, IsWrittenBesideItsPhotoAndReadBackWhole) {
    EXPECT_EQ(RecipeFile::pathFor(photo), photo + ".recipe");
    ASSERT_TRUE(RecipeFile::write(photo, sampleRecipe()));
    EXPECT_EQ(readFile(photo), "a photo's bytes");
    size_t lines = 0;
    const std::optional<PhotoRecipe> read = readCounting(lines);
    ASSERT_TRUE(read);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(read->look, sampleRecipe().look);
    EXPECT_EQ(read->actions, sampleRecipe().actions);
    // The size of the photo on disk: its text has 15 characters.
    EXPECT_EQ(read->photoBytes, 15u);
    EXPECT_EQ(albumNames(), (std::set<std::string>{"Mirthvale 2026-12-25 10-41-03.jpg",
                                                   "Mirthvale 2026-12-25 10-41-03.jpg.recipe"}))
        << "no temporary file stays in the album";
}

TEST_F(RecipeFileTest, AnUnusableRecipeIsOneLineAndThePhotoStaysAsItWas) {
    // `edit` changes the recipe before it is written, `after` changes the files once it is, and
    // `line` is a part of the one log line expected.
    struct Case {
        const char* name;
        std::function<void(PhotoRecipe&)> edit;
        // Done to the files once the recipe is written.
        std::function<void(const std::string& photo, const std::string& side)> after;
        const char* line;
    };
    const auto none = [](PhotoRecipe&) {};
    const auto untouched = [](const std::string&, const std::string&) {};
    // Changing only the first letter keeps the photo at 15 bytes, so its size still fits and only
    // its content gives it away. In the look with 21:107 and 22:9999 only 9999 is complained
    // about, so item 107 is fine in category 21; the later case puts the same item in 22 and is
    // refused for the category alone.
    const Case cases[] = {
        {"no recipe", none, [](auto&, auto& side) { std::filesystem::remove(side); }, "it has no recipe"},
        {"damaged", none, [](auto&, auto& side) { writeFile(side, "MVRECIPE\1\0\0\0garbage"); }, "unusable"},
        {"newer", none,
         [](auto&, auto& side) {
             // Only the version byte changes and the rest stays a sound recipe, so the version is
             // what refuses it.
             std::string bytes = readFile(side);
             bytes[8] = 2;
             writeFile(side, bytes);
         },
         "version 2, this game reads version 1"},
        {"a folder in its place", none,
         [](auto&, auto& side) {
             // The file has to go first, since a directory cannot be created over it. The path
             // then exists but cannot be read as a file.
             std::filesystem::remove(side);
             std::filesystem::create_directory(side);
         },
         "its recipe cannot be read"},
        // A sparse file of more than any recipe's size: refused from its size, before a byte is read.
        {"larger than any recipe", none,
         [](auto&, auto& side) { std::filesystem::resize_file(side, 2ull << 30); },
         "its recipe is larger than any recipe"},
        {"photo changed", none, [](auto& photo, auto&) { writeFile(photo, "a photo's bytes, edited"); },
         "written for another picture"},
        {"same size, other bytes", none, [](auto& photo, auto&) { writeFile(photo, "A photo's bytes"); },
         "written for another picture"},
        {"another screen", [](PhotoRecipe& r) { r.frameHeight = 960; }, untouched,
         "taken on a screen of 640 x 960 pixels"},
        {"brush gone",
         [](PhotoRecipe& r) { r.actions[0].pen.brushPath = "UI/share/doodles/magic_pen/gone.png"; },
         untouched, "its brush UI/share/doodles/magic_pen/gone.png is no longer in the game"},
        {"item gone", [](PhotoRecipe& r) { r.look = "look/1;m=2;w=21:107,22:9999"; }, untouched,
         "its component 9999 is no longer in the catalogue"},
        {"item of another model", [](PhotoRecipe& r) { r.look = "look/1;m=2;w=11:1"; }, untouched,
         "its component 1 is no longer"},
        {"item in another category", [](PhotoRecipe& r) { r.look = "look/1;m=2;w=22:107"; }, untouched,
         "its component 107 is no longer"},
        {"pet of another model", [](PhotoRecipe& r) { r.look = "look/1;m=2;w=;p=59@1,2"; }, untouched,
         "its pet 59 is no longer"},
        {"look unreadable", [](PhotoRecipe& r) { r.look = "look/7;m=2;w="; }, untouched,
         "is not a look that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases may have changed the photo, so it is put back before a recipe is tied to
        // it.
        writeFile(photo, "a photo's bytes");
        const std::string photoBefore = "a photo's bytes";
        PhotoRecipe r = sampleRecipe();
        c.edit(r);
        // Writing must succeed in every case, even with a look or brush the game does not have:
        // those are judged when the recipe is read.
        ASSERT_TRUE(RecipeFile::write(photo, r));
        c.after(photo, RecipeFile::pathFor(photo));
        // Taken after the case has done its changes, as some of them rewrite the photo; the
        // comparison below is about the reading alone.
        const std::string photoNow = readFile(photo);
        size_t lines = 0;
        EXPECT_FALSE(readCounting(lines));
        // With exactly one new line, back() is sure to be the line of this read.
        ASSERT_EQ(lines, 1u);
        EXPECT_NE(log.lines().back().find(c.line), std::string::npos) << log.lines().back();
        EXPECT_NE(log.lines().back().find(photo), std::string::npos) << "the line names the photo";
        EXPECT_EQ(readFile(photo), photoNow) << "reading changes nothing";
        // Clears a file, a folder or nothing at all, whichever the case left, so the next recipe
        // finds its place free.
        std::filesystem::remove_all(RecipeFile::pathFor(photo));
    }
}

TEST_F(RecipeFileTest, NoRecipeIsWrittenThatHoldsMoreThanTheGameReads) {
    PhotoRecipe r = sampleRecipe();
    // One action past the limit, which write() must refuse itself instead of leaving it to a later
    // read.
    r.actions.assign(PhotoRecipe::kMaxActions + 1, DoodleAction::backdropChange(1, 2));
    const size_t before = log.lines().size();
    EXPECT_FALSE(RecipeFile::write(photo, r));
    ASSERT_EQ(log.lines().size() - before, 1u);
    EXPECT_NE(log.lines().back().find("more actions than the game makes"), std::string::npos)
        << log.lines().back();
    // The whole folder is compared, so neither a recipe nor a temporary file may have been left
    // behind.
    EXPECT_EQ(albumNames(), std::set<std::string>{"Mirthvale 2026-12-25 10-41-03.jpg"});
}

TEST_F(RecipeFileTest, AFailedWriteIsOneLineLeavesNoFileAndKeepsThePhoto) {
    size_t before = log.lines().size();
    // No photo of this name exists, so there is nothing to tie the recipe to.
    EXPECT_FALSE(RecipeFile::write(scratch.path() + "/album/gone.jpg", sampleRecipe()));
    EXPECT_EQ(log.lines().size() - before, 1u);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/album/gone.jpg.recipe"));

    // The disk fills half-way through the recipe.
    engine::FileUtils::setWriteFaultHook([](size_t offset) { return offset == 40; });
    // Counted afresh, because the failed write above has already added its line.
    before = log.lines().size();
    // The result is kept and checked after the hook is taken out again, since the hook is shared
    // by the whole program and would fail later writes too.
    const bool written = RecipeFile::write(photo, sampleRecipe());
    engine::FileUtils::setWriteFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(log.lines().size() - before, 1u);
    EXPECT_EQ(readFile(photo), "a photo's bytes");
    EXPECT_EQ(albumNames(), std::set<std::string>{"Mirthvale 2026-12-25 10-41-03.jpg"})
        << "only the photo is in the album";
}

} // namespace
