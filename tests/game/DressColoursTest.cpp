// Colours in the real dress scene: the swatch row of the category opened last, a tap recolouring what she
// wears there with stars and praise at the usual spacing, a new item in its drawn colour, and the surprise's
// colours: the seed's, with at most one strong colour an outfit.
#include "Classes/data/ItemColours.h"
#include "engine/base/Random.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/support/DressFixture.h"
#include "tests/support/HeldWorker.h"

#include <map>
#include <vector>

namespace {

// Positions in the category bar, not category IDs. The maps of worn items and colours are keyed by
// ID, so categoryAt has to translate before a lookup.
constexpr unsigned kHair = 0, kDress = 1, kTop = 2, kPets = 4;

class DressColoursTest : public DressFixture {
protected:
    // Picks are numbered as in the worn colours: 0 is the drawn colour, and from 1 on they follow
    // the palette. A missing swatch ends this helper only, so the test goes on and its later
    // checks fail too.
    void tapSwatch(DressScene* scene, int pick) {
        engine::MenuItem* swatch = scene->getSwatches()->itemFor(pick);
        ASSERT_NE(swatch, nullptr) << "no swatch for pick " << pick;
        tap(centreOf(swatch));
    }

    // Counts the particle systems directly on the content layer. The tests compare the number
    // before and after a tap, so whatever was already there doesn't matter.
    static size_t bursts(DressScene* scene) {
        size_t n = 0;
        for (engine::Node* child : scene->getContentLayer()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }

    static int categoryAt(DressScene* scene, unsigned bar) { return scene->getCategories()[bar].ID; }
};

TEST_F(DressColoursTest, ASwatchRecoloursEveryLayerOfWhatSheWearsThereWithStarsAndAWord) {
    DressScene* scene = open(2);
    pick(scene, kHair, 1);
    const int hair = categoryAt(scene, kHair);
    const int style = scene->getWornComponents().at(hair);
    ASSERT_TRUE(scene->getSwatches()->isShowing());
    EXPECT_EQ(scene->getSwatches()->getPicks(), ItemColours::shared().picksFor("hair", style));
    EXPECT_EQ(scene->getSwatches()->getChosen(), 0);
    // Dressing her may have played a word just before. Waiting past the 2 s spacing lets the
    // swatch tap play one as well, so the count can be expected to rise by exactly one.
    app->advance(2.1);
    const size_t words = wordsPlayed(), stars = bursts(scene);
    tapSwatch(scene, 4);
    EXPECT_EQ(scene->getWornColours().at(hair), 4);
    EXPECT_EQ(scene->getSwatches()->getChosen(), 4);
    const ComponentInfo info = DataManager::sharedDataManager()->getComponentInfo(style);
    ASSERT_EQ(info.textures.size(), 2u) << "hair has a back and a front";
    for (size_t k = 0; k < info.textures.size(); ++k) {
        // Layer k of an item is found under the category ID plus 1000 times k, so hair's two
        // layers are at the ID and at the ID plus 1000. Both must change, or the front and the
        // back would differ in colour.
        engine::Sprite* layer = worn(scene, hair + 1000 * int(k));
        ASSERT_NE(layer, nullptr);
        EXPECT_NE(layer->getTexture(), nullptr);
        EXPECT_EQ(layer->getTexture(), shownPicture(scene, info, k));
        EXPECT_NE(layer->getTexture(),
                  contentTexture(ExtensionScene::modelPicturePath("hair", 2, info.textures[k].ImageName)));
    }
    EXPECT_EQ(wordsPlayed(), words + 1);
    EXPECT_EQ(bursts(scene), stars + 1);
    // Within 2 s of that word: stars, no word. Back to the drawn colour: the drawn pictures.
    app->advance(1);
    tapSwatch(scene, 0);
    EXPECT_EQ(wordsPlayed(), words + 1);
    EXPECT_EQ(bursts(scene), stars + 2);
    // Going back to pick 0 removes the entry and doesn't store a 0, so a category missing from
    // this map wears its drawn colour.
    EXPECT_TRUE(scene->getWornColours().empty());
    expectWears(scene, style);
}

TEST_F(DressColoursTest, TheRowFollowsTheCategoryOpenedLastAndANewItemComesInItsDrawnColour) {
    DressScene* scene = open(1);
    EXPECT_FALSE(scene->getSwatches()->isShowing()) << "no category opened yet";
    tapCategory(scene, kDress);
    ASSERT_TRUE(scene->getSwatches()->isShowing()) << "she wears a dress already";
    tapIcon(scene, 2);
    tapSwatch(scene, 6);
    const int dress = categoryAt(scene, kDress);
    EXPECT_EQ(scene->getWornColours().at(dress), 6);
    tapCategory(scene, kTop);
    EXPECT_FALSE(scene->getSwatches()->isShowing()) << "she wears no top";
    tapIcon(scene, 0);
    EXPECT_TRUE(scene->getSwatches()->isShowing());
    EXPECT_EQ(scene->getSwatches()->getChosen(), 0);
    tapCategory(scene, kDress);
    // The dress worn until now has pick 6. Changing to another item has to drop that entry, since
    // picks are kept by category and the old one would otherwise colour the new dress.
    tapIcon(scene, 3);
    EXPECT_EQ(scene->getWornColours().count(dress), 0u) << "another dress comes as it was drawn";
    expectWears(scene, scene->getWornComponents().at(dress));
    tapNext(scene);
    app->advance(0.6);
    tapCategory(scene, kPets);
    EXPECT_FALSE(scene->getSwatches()->isShowing()) << "pets keep their colours";
}

TEST_F(DressColoursTest, AColourMadeOnTheWorkQueueShowsOnceItIsBackAndOnlyIfStillChosen) {
    DressScene* scene = open(3);
    tapCategory(scene, kDress);
    const int dress = categoryAt(scene, kDress);
    // Taken before the taps, to tell the drawn picture from a recoloured one while the worker is
    // held.
    engine::Texture2D* drawn = worn(scene, dress)->getTexture();
    // The worker is held busy until both taps are done: a frame that waited for it would never end.
    HeldWorker worker;
    tapSwatch(scene, 2);
    tapSwatch(scene, 3);
    EXPECT_EQ(worn(scene, dress)->getTexture(), drawn) << "shown before it was made";
    // Both come back in the order asked for; only the one still chosen shows.
    worker.letGo();
    const ComponentInfo info =
        DataManager::sharedDataManager()->getComponentInfo(scene->getWornComponents().at(dress));
    // Pick 2 comes back first but has been replaced by then, so it must not show; pick 3 follows
    // and does.
    EXPECT_EQ(worn(scene, dress)->getTexture(), shownPicture(scene, info, 0));
    EXPECT_EQ(scene->getWornColours().at(dress), 3) << "the colour picked last, whatever came back first";
}

TEST_F(DressColoursTest, SurprisesPickColoursByTheSeedWithAtMostOneStrongColour) {
    std::vector<std::map<int, int>> runs[2];
    size_t recoloured = 0;
    for (auto& run : runs) {
        // Seeded before the scene opens, so random numbers used while opening are the same in both
        // runs too.
        engine::Random::seed(33);
        DressScene* scene = open(4);
        for (int n = 0; n < 30; ++n) {
            tap(centreOf(scene->getSurpriseButton()));
            run.push_back(scene->getWornColours());
            int strong = 0;
            for (const auto& [category, pick] : scene->getWornColours()) {
                const std::string& name = categories[category].Name;
                // Picks start at 1 in the palette, so pick 1 is entry 0. The subtraction is valid
                // because the map holds no entry for a drawn colour, which would be pick 0.
                strong += ItemColours::shared().paletteOf(name)[size_t(pick - 1)].strong;
                // Hair is left out of this count. Over two runs of 30 surprises, more than 30
                // means over one recoloured item for every two outfits on average.
                recoloured += name != "hair";
            }
            EXPECT_LE(strong, 1) << "surprise " << n;
            for (const auto& [category, component] : scene->getWornComponents())
                expectWears(scene, component);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(recoloured, 30u) << "surprises keep the drawn colours too often";
    engine::Random::seed(34);
    DressScene* other = open(4);
    tap(centreOf(other->getSurpriseButton()));
    tap(centreOf(other->getSurpriseButton()));
    // Two taps here are compared with entry 1, the second surprise of the first run, so both sides
    // are equally far into their sequence and differ by seed alone.
    EXPECT_NE(other->getWornColours(), runs[0][1]);
}

} // namespace
