// The dress scene's item row while a category's icons are still on their way (as in the browser, which
// fetches a girl's clothes while she plays): drawn placeholders in their places, a tap on one made once its
// picture comes, and no pick left over for another category.
#include "Classes/Layer/ItemPlaceholder.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/DressFixture.h"

#include <filesystem>

namespace {

constexpr unsigned kHair = 0, kTop = 2;

class DressRowWaitingTest : public DressFixture {
protected:
    // The shipped assets as links, less the second girl's top icons, as the only asset root.
    void withoutTopIcons() {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::absolute(MV_ASSET_DIR);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shipped)) {
            const fs::path link = mirror() / fs::relative(entry.path(), shipped);
            if (entry.is_directory())
                fs::create_directories(link);
            else if (entry.path().parent_path() != shipped / kIcons)
                fs::create_symlink(entry.path(), link);
        }
        engine::FileUtils::getInstance().setSearchPaths({mirror().string() + "/"});
    }

    // They arrive.
    void iconsCome() {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::absolute(MV_ASSET_DIR);
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / kIcons))
            fs::create_symlink(entry.path(), mirror() / kIcons / entry.path().filename());
    }

    std::filesystem::path mirror() const { return scratch.path() + "/mirror"; }

    static std::vector<engine::Node*> rowItems(DressScene* scene) {
        std::vector<engine::Node*> items;
        for (engine::Node* child : scene->getIconBar()->getMenu()->getChildren())
            if (auto* item = dynamic_cast<engine::MenuItemImage*>(child)) items.push_back(item->getNormalImage());
        return items;
    }

    static size_t placeholders(DressScene* scene) {
        size_t n = 0;
        for (engine::Node* item : rowItems(scene)) n += dynamic_cast<ItemPlaceholder*>(item) != nullptr;
        return n;
    }

    static constexpr const char* kIcons = "Content/top/02/icon";
};

TEST_F(DressRowWaitingTest, ARowWithoutItsPicturesShowsDrawnPlaceholdersAndATapOnOneIsMadeWhenTheyCome) {
    withoutTopIcons();
    DressScene* scene = open(2);
    tapCategory(scene, kTop);
    app->advance(kSettleSeconds);
    const std::vector<ComponentInfo> tops = scene->getComponents();
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(placeholders(scene), tops.size()) << "one placeholder for every item, none left out";
    // Drawn, not blank: the middle dot of the first card is the placeholder's lilac (204, 184, 237).
    const engine::Color4B dot = pixelAt(centreOf(rowItems(scene)[0]));
    EXPECT_NEAR(dot.r, 204, 3);
    EXPECT_NEAR(dot.g, 184, 3);
    EXPECT_NEAR(dot.b, 237, 3);

    tapIcon(scene, 1);
    app->advance(1);
    EXPECT_EQ(worn(scene, tops[1].CategoryID), nullptr) << "nothing is put on before its picture is here";
    EXPECT_TRUE(scene->getIconPanel()->isVisible());

    iconsCome();
    app->advance(kSettleSeconds);
    EXPECT_EQ(placeholders(scene), 0u);
    expectWears(scene, tops[1].ID);
    EXPECT_FALSE(scene->getIconPanel()->isVisible()) << "the waited pick closes the row as a pick does";
}

TEST_F(DressRowWaitingTest, AWaitingTapIsDroppedWhenAnotherCategoryOpensMeanwhile) {
    withoutTopIcons();
    DressScene* scene = open(2);
    tapCategory(scene, kTop);
    app->advance(kSettleSeconds);
    const std::vector<ComponentInfo> tops = scene->getComponents();
    ASSERT_GT(tops.size(), 1u);
    tapIcon(scene, 1);
    // The hair, then the tops again, still waiting: the first tap is not made when they come.
    tapCategory(scene, kHair);
    app->advance(kSettleSeconds);
    tapCategory(scene, kTop);
    app->advance(kSettleSeconds);
    ASSERT_EQ(placeholders(scene), tops.size());
    iconsCome();
    app->advance(kSettleSeconds);
    EXPECT_EQ(placeholders(scene), 0u);
    EXPECT_EQ(worn(scene, tops[1].CategoryID), nullptr);
    EXPECT_TRUE(scene->getIconPanel()->isVisible()) << "the tops stay open for a pick of her own";
}

} // namespace
