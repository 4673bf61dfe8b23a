// A look in colours travels whole: kept on the shelf and put back, photographed and opened again from the
// photo's recipe, it gives the same pixels; and a shelf written before colours existed still opens and
// dresses her.
#include "Classes/Layer/LookShelfLayer.h"
#include "Classes/ShareScene.h"
#include "Classes/data/LookShelf.h"
#include "Classes/data/RecipeFile.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/DressFixture.h"
#include "tests/support/TakenPhoto.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

// Dresses a model by tapping through the dress scene, reads her look, and compares pictures drawn
// from it byte by byte. The fixture does the tapping and finds the shelf layer, the share scene's
// buttons and the saved photo. One test sends the look through the shelf, one through the recipe
// in a photo file, and one rewrites a shelf row in the older text form before opening it. The two
// numbers are positions as pick() takes them, not category IDs.
constexpr unsigned kHair = 0, kDress = 1;

class ColouredLooksTest : public DressFixture {
protected:
    // Model 2 in another hair style dyed lilac-blue and a dress in a strong colour, shoes in a pastel.
    DressScene* dressInColours() {
        // Each swatch tap has to follow the pick it colours. The same swatch 7 is tapped after the
        // hair and again after the dress, and the look then holds two colours.
        DressScene* scene = open(2);
        pick(scene, kHair, 4);
        tapSwatch(scene, 7);
        pick(scene, kDress, 5);
        tapSwatch(scene, 7);
        app->advance(2.5);
        return scene;
    }

    // A missing swatch ends only this helper, since ASSERT_NE returns from the function it stands
    // in; the calling test goes on with the failure recorded.
    void tapSwatch(DressScene* scene, int pick) {
        engine::MenuItem* swatch = scene->getSwatches()->itemFor(pick);
        ASSERT_NE(swatch, nullptr) << "no swatch for pick " << pick;
        tap(centreOf(swatch));
    }

    static std::vector<uint8_t> pixelsOf(engine::RenderTexture* shot) {
        EXPECT_NE(shot, nullptr);
        // Two null shots would compare equal as empty vectors, so the failure recorded above is
        // what tells them from a match.
        if (!shot) return {};
        engine::RefPtr<engine::Image> image = shot->newImage();
        return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
    }

    static LookShelfLayer* shelfOn(DressScene* scene) {
        for (engine::Node* child : scene->getUILayer()->getChildren())
            if (auto* shelf = dynamic_cast<LookShelfLayer*>(child)) return shelf;
        return nullptr;
    }

    void press(ShareScene* share, ShareScene::Button which) {
        engine::Vec2 place;
        for (engine::Node* child : share->getButtonMenu()->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == which) place = worldCentre(child);
        tap(place);
        app->advance(0.35);
    }

    std::string onlyPhoto() const {
        // Directory order is unspecified, so the answer is definite only while the album holds a
        // single .jpg; with none it is empty.
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path() + "/Mirthvale"))
            if (entry.path().extension() == ".jpg") return entry.path().string();
        return "";
    }
};

TEST_F(ColouredLooksTest, KeptAndPutBackTheLookInColoursGivesTheSamePixels) {
    DressScene* scene = dressInColours();
    const Look look = scene->currentLook();
    ASSERT_EQ(look.colours.size(), 2u);
    EXPECT_EQ(look.toText().rfind("look/2;", 0), 0u);
    const std::vector<uint8_t> her = pixelsOf(DressScene::photograph(look));
    // Without its colours the look must give another picture, or the equal pixels at the end would
    // prove nothing about colours.
    Look drawn = look;
    drawn.colours.clear();
    ASSERT_FALSE(pixelsOf(DressScene::photograph(drawn)) == her) << "the colours show in a picture of her";
    tap(centreOf(scene->getKeepButton()));
    app->advance(1);
    const LookShelf::Places places = LookShelf().read().places;
    ASSERT_TRUE(places[0]);
    EXPECT_EQ(places[0]->look, look);

    // Another outfit, then the card puts the kept one back.
    pick(scene, kDress, 1);
    app->advance(2.5);
    ASSERT_NE(scene->currentLook(), look);
    tap(centreOf(scene->getShelfButton()));
    app->advance(0.1);
    ASSERT_NE(shelfOn(scene), nullptr);
    tap(centreOf(shelfOn(scene)->getCard(0)));
    app->advance(0.1);
    EXPECT_EQ(scene->currentLook(), look);
    for (const auto& [category, component] : look.worn) expectWears(scene, component);
    EXPECT_EQ(scene->lookPicture(), places[0]->picture) << "the card's picture is hers, pixel for pixel";
    EXPECT_TRUE(pixelsOf(DressScene::photograph(scene->currentLook())) == her);
}

TEST_F(ColouredLooksTest, APhotoInColoursOpensAgainFromItsRecipeWithTheSamePixels) {
    DressScene* scene = dressInColours();
    const Look look = scene->currentLook();
    while (!running<ShareScene>()) {
        tapNext(scene);
        app->advance(0.6);
    }
    app->advance(kSettleSeconds);
    ShareScene* share = running<ShareScene>();
    TakenPhoto taken;
    taken.listenTo(share);
    press(share, ShareScene::kPhoto);
    ASSERT_EQ(taken.count, 1);
    // Copied now because the second photo overwrites taken.pixels. The recipe, too, is read while
    // the first photo is the only one.
    const std::vector<uint8_t> saved = taken.pixels;
    const std::optional<PhotoRecipe> recipe = RecipeFile::read(onlyPhoto());
    ASSERT_TRUE(recipe);
    EXPECT_EQ(recipe->look, look.toText());
    press(share, ShareScene::kPrevious);
    app->step(2);

    engine::RefPtr<ShareScene> reopened = DressScene::reopen(*recipe);
    ASSERT_TRUE(reopened);
    engine::Director::getInstance()->pushScene(reopened.get());
    app->step();
    app->advance(kSettleSeconds);
    // The photo has to wait until the replay is over. The cap of 100 frames keeps a replay that
    // never ends from hanging the test.
    for (int frame = 0; frame < 100 && reopened->isReplaying(); ++frame) app->step();
    taken.listenTo(reopened.get());
    press(reopened.get(), ShareScene::kPhoto);
    ASSERT_EQ(taken.count, 2);
    EXPECT_TRUE(taken.pixels == saved) << "the reopened photo has the colours she wore";
}

TEST_F(ColouredLooksTest, AShelfWrittenBeforeColoursStillOpensAndDressesHer) {
    DressScene* scene = open(2);
    // What the game wrote before version 2: model 2's default hair, dress and shoes but another dress.
    const std::string old = "look/1;m=2;w=21:107,22:125,27:179";
    {
        // UPDATE changes no row and still reports SQLITE_OK if place 3 is empty, so a look is kept
        // there first and only its text is then replaced.
        ASSERT_TRUE(LookShelf().keep(3, scene->currentLook(), {}));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(LookShelf().path().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("UPDATE looks SET look = '" + old + "' WHERE place = 3").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    tap(centreOf(scene->getShelfButton()));
    app->advance(0.1);
    ASSERT_NE(shelfOn(scene), nullptr);
    tap(centreOf(shelfOn(scene)->getCard(3)));
    app->advance(0.1);
    const Look worn = scene->currentLook();
    // A look without colours is written in the look/1 form again, so the text comes back exactly
    // as it was stored.
    EXPECT_EQ(worn.toText(), old);
    EXPECT_TRUE(worn.colours.empty());
    for (const auto& [category, component] : worn.worn) expectWears(scene, component);
}

} // namespace
