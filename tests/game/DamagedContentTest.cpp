// Damaged or missing content files in place of the shipped ones: the game goes on with one log line per file
// and never crashes, however deeply a property list nests; a button whose picture is lost still works.
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/HomeScene.h"
#include "Classes/SelectScene.h"
#include "Classes/ShareScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/DressFixture.h"

#include <filesystem>
#include <functional>

namespace {

// Swaps content files for damaged or absent ones, then plays on and checks that the action still
// works and that the log gained exactly the lines expected. overlay() puts one damaged file in
// front of the shipped assets, while withoutPicture() makes a linked copy of them the only root
// and takes one picture out. Each call replaces the whole search path, so the latest one decides
// what is found, and it has to come before the scene or picture under test is made.
class DamagedContentTest : public DressFixture {
protected:
    // The damaged bytes at `relative` in front of the shipped assets.
    void overlay(const std::string& relative, const std::string& bytes) {
        scratch.writeAsset(relative, bytes);
        engine::FileUtils::getInstance().setSearchPaths({scratch.assets(), std::string(MV_ASSET_DIR) + "/"});
    }

    // The shipped assets as links, less one UI picture, as the only asset root.
    void withoutPicture(const std::string& name) {
        namespace fs = std::filesystem;
        // The shipped path is made absolute because a relative link target would be resolved from
        // the link's own folder.
        const fs::path shipped = fs::absolute(MV_ASSET_DIR), mirror = scratch.path() + "/mirror";
        if (!fs::exists(mirror)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shipped)) {
                const fs::path link = mirror / fs::relative(entry.path(), shipped);
                if (entry.is_directory())
                    fs::create_directories(link);
                else
                    fs::create_symlink(entry.path(), link);
            }
        }
        // Puts back the link taken out by the previous call, so one picture is missing at a time.
        // remove() deletes just the link and gives false for a name that is not there, which fails
        // the assertion.
        if (!removed.empty()) fs::create_symlink(shipped / "UI" / removed, mirror / "UI" / removed);
        ASSERT_TRUE(fs::remove(mirror / "UI" / name)) << name;
        removed = name;
        engine::FileUtils::getInstance().setSearchPaths({mirror.string() + "/"});
    }

    ShareScene* openShare() {
        show(engine::Scene::create());
        ShareScene* share = ShareScene::scene(1);
        if (!share) return nullptr;
        // A blank picture stands in for the dressed model, which lets the share scene open without
        // a dress scene before it.
        share->addShotNode(engine::RenderTexture::create(100, 100));
        engine::Director::getInstance()->pushScene(share);
        app->step();
        app->advance(kSettleSeconds);
        return running<ShareScene>();
    }

    static engine::Node* itemWithUserData(engine::Menu* menu, intptr_t data) {
        for (engine::Node* child : menu->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == data) return child;
        return nullptr;
    }

    size_t photosSaved() const {
        const std::string album = scratch.path() + "/Mirthvale";
        // Iterating over a folder that does not exist would throw, and the album may not exist
        // before the first photo.
        if (!std::filesystem::is_directory(album)) return 0;
        const auto files = std::filesystem::directory_iterator(album);
        return size_t(std::distance(begin(files), end(files)));
    }

    static size_t bursts(DressScene* scene) {
        size_t n = 0;
        for (engine::Node* child : scene->getContentLayer()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }

    // Path under UI/ of the picture now missing from the mirror, empty until the first removal.
    std::string removed;
};

TEST_F(DamagedContentTest, ADamagedPenTableLeavesTheShareSceneWorking) {
    for (const damaged::DamagedFile& c : damaged::plists()) {
        SCOPED_TRACE(c.name);
        overlay("Database/PenInfo.plist", c.bytes);
        // The log keeps growing over the rounds, so the count is taken before each one and
        // compared as a difference.
        const size_t before = linesWith(c.logWord);
        EXPECT_NE(openShare(), nullptr);
        EXPECT_EQ(linesWith(c.logWord), before + 1);
    }
}

TEST_F(DamagedContentTest, DamagedStarsLeaveOutTheBurstButNotThePick) {
    for (const damaged::DamagedFile& c : damaged::plists()) {
        SCOPED_TRACE(c.name);
        overlay("UI/dress/star2.plist", c.bytes);
        DressScene* scene = open(2);
        ASSERT_NE(scene, nullptr);
        // pick() takes the category's position, 0, but worn() takes its ID, so the ID is looked
        // up.
        const int hair = scene->getCategories().at(0).ID;
        const engine::Texture2D* oldHair = worn(scene, hair)->getTexture();
        const size_t before = linesWith(c.logWord);
        pick(scene, 0, 2);
        EXPECT_EQ(bursts(scene), 0u);
        EXPECT_EQ(linesWith(c.logWord), before + 1);
        ASSERT_NE(worn(scene, hair), nullptr);
        EXPECT_NE(worn(scene, hair)->getTexture(), oldHair) << "the picked hair was not put on";
    }
}

TEST_F(DamagedContentTest, ALostButtonPictureBecomesAPlainShapeOfTheShippedSize) {
    const std::string& tall = damaged::pictures().front().bytes;
    for (const char* name : damaged::kButtonPictures) {
        SCOPED_TRACE(name);
        // The previous round left a damaged file in front, so the shipped root is restored before
        // the true size is measured.
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        engine::Sprite* shipped = Util::getUISprite(name);
        ASSERT_NE(shipped, nullptr);
        const engine::Size size = shipped->getContentSize();
        EXPECT_EQ(buttonPictureSize(name), size);

        withoutPicture(name);
        const size_t before = linesWith(name);
        engine::Sprite* missing = buttonPicture(name);
        EXPECT_EQ(missing->getContentSize(), size);
        ASSERT_NE(missing->getTexture(), nullptr);
        // Reads the alpha of the third pixel in the middle row, at four bytes a pixel. For a 100 x
        // 60 picture that is (30 * 100 + 2) * 4 + 3, byte 12011.
        EXPECT_GT(missing->getTexture()->getPixels()[(int(size.height) / 2 * int(size.width) + 2) * 4 + 3], 0)
            << "the shape is invisible";
        EXPECT_EQ(linesWith(name), before + 1);
        EXPECT_EQ(quietButtonPicture(name)->getContentSize(), size);
        EXPECT_EQ(linesWith(name), before + 1) << "the pressed look adds no line";

        // A damaged file stands for the same size; the loader's line says what is wrong with it.
        overlay(std::string("UI/") + name, tall);
        EXPECT_EQ(buttonPicture(name)->getContentSize(), size);
    }
}

// The two functions run later, inside expectWorks(), so a scene is first opened when its picture
// is already gone.
struct LostButtonCase {
    const char* picture;
    // Shows the scene with the button and gives the button.
    std::function<engine::Node*()> open;
    std::function<bool()> didItsJob;
};

class LostButtonTest : public DamagedContentTest {
protected:
    void expectWorks(const LostButtonCase& c) {
        SCOPED_TRACE(c.picture);
        withoutPicture(c.picture);
        engine::Node* button = c.open();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getContentSize(), buttonPictureSize(c.picture));
        tap(worldCentre(button));
        app->advance(0.6);
        EXPECT_TRUE(c.didItsJob());
        // The line names the picture, so each case counts its own line although all three run in
        // one test.
        EXPECT_EQ(linesWith(std::string("button picture ") + c.picture + " is missing"), 1u);
    }
};

TEST_F(LostButtonTest, PlayNextAndPhotoStillWorkWithoutTheirPictures) {
    const LostButtonCase cases[] = {
        {"home/btn_play.png",
         [this]() -> engine::Node* {
             show(HomeScene::scene());
             return running<HomeScene>()->getMenu()->getChildren().at(0);
         },
         [this]() { return running<SelectScene>() != nullptr; }},
        {"public_btn_next.png",
         [this]() -> engine::Node* { return open(1)->getToolMenu()->getChildren().at(1); },
         [this]() { return running<DressScene>()->getCategoryBar()->getContentOffset().x == -640.0f; }},
        {"share/photo.png",
         [this]() -> engine::Node* {
             // A share scene that did not open becomes a null button, which expectWorks() reports
             // as a failure.
             ShareScene* share = openShare();
             return share ? itemWithUserData(share->getButtonMenu(), ShareScene::kPhoto) : nullptr;
         },
         [this]() { return photosSaved() == 1; }},
    };
    for (const LostButtonCase& c : cases) expectWorks(c);
}

} // namespace
