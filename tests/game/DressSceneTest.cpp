// The dress scene's look and picks on the real catalogue: the default dress of every model, the category
// bar and its icon bar, replacing a category's layers, stars, words of praise and the draggable pets.
#include "Classes/Layer/DragSprite.h"
#include "Classes/Layer/ShrinkMenu.h"
#include "engine/base/Random.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/support/DressFixture.h"

#include <map>
#include <set>
#include <string>

namespace {

// Bar indexes of the catalogue's categories (the same order for every model).
constexpr unsigned kHair = 0, kTop = 2, kPets = 4;

// A model and the catalogue IDs of the components that a newly opened scene must put on her.
struct DefaultLook {
    int model;
    std::vector<int> components;
};

// The test's listed name shows the parameter; printed from its bytes it would hold a heap address, which
// differs between the listing of the tests and their run.
void PrintTo(const DefaultLook& look, std::ostream* out) {
    *out << "model " << look.model;
}

class DefaultDress : public DressFixture, public testing::WithParamInterface<DefaultLook> {};

// Also fixes the rest of the starting state that other tests build on: eight categories, no icon
// bar open and the eyes open.
TEST_P(DefaultDress, AFreshSceneWearsTheModelsThreeDefaultComponents) {
    const DefaultLook& c = GetParam();
    DressScene* scene = open(c.model);
    ASSERT_NE(scene, nullptr);
    for (int id : c.components) expectWears(scene, id);
    EXPECT_EQ(scene->getBody()->getTexture(), contentTexture(scene->getBodyPictureName()));
    EXPECT_EQ(scene->getCategories().size(), 8u);
    EXPECT_FALSE(scene->getIconPanel()->isVisible());
    EXPECT_FALSE(scene->getClosedEyes()->isVisible());
}

// Each model's IDs lie 106 above those of the model before: 1, 107, 213 and 319 for the first
// component, and likewise for the other two.
INSTANTIATE_TEST_SUITE_P(Models, DefaultDress,
                         testing::Values(DefaultLook{1, {1, 15, 73}}, DefaultLook{2, {107, 121, 179}},
                                         DefaultLook{3, {213, 227, 285}}, DefaultLook{4, {319, 333, 391}}));

class DressTest : public DressFixture {};

TEST_F(DressTest, EnteringPlaysTheDressMusicAndTheModelStandsOnHerShadow) {
    DressScene* scene = open(2);
    EXPECT_EQ(requestsOf("music", "Sounds/dress.mp3"), 1u);
    EXPECT_EQ(linesWith("spascene model name is: model/full_02.png"), 1u);
    const engine::Vec2 body = scene->getBody()->getPosition();
    EXPECT_NEAR(body.x, 326, 0.01);
    EXPECT_NEAR(body.y, 671.89, 0.01);
}

// Covers both edges of the range and a negative number. Each refusal must return null and log its
// own number once, so the counts of the three rounds do not mix.
TEST_F(DressTest, ThereIsNoSceneForAModelOutsideOneToFour) {
    for (int model : {0, 5, -1}) {
        EXPECT_EQ(DressScene::scene(model), nullptr) << model;
        EXPECT_EQ(linesWith("DressScene::scene: there is no model " + std::to_string(model)), 1u);
    }
}

TEST_F(DressTest, TheModelBlinksForAFifthOfASecondEveryFourPointFourSeconds) {
    // Timed from the scene's first frame, without the wait for touches that open() adds.
    engine::Director::getInstance()->replaceScene(DressScene::scene(1));
    // The replacement runs only after a frame, so the scene is fetched after this step and the
    // blink is timed from here.
    app->step();
    DressScene* scene = running<DressScene>();
    ASSERT_NE(scene, nullptr);
    engine::Sprite* closed = scene->getClosedEyes();
    // The checks fall at 0.25, 0.45, 4.45 and 4.65 s. The last is exactly one period of 4.4 s
    // after the first, so the eyes are shut at both, and open at the two between.
    app->advance(0.25);
    EXPECT_TRUE(closed->isVisible());
    app->advance(0.2);
    EXPECT_FALSE(closed->isVisible());
    app->advance(4.0);
    EXPECT_FALSE(closed->isVisible());
    app->advance(0.2);
    EXPECT_TRUE(closed->isVisible());
}

// Seven cells of 213 and one of 320 make 1811, which takes three pages of 640.
TEST_F(DressTest, TheCategoryBarShowsThreeButtonsAPageWithTheWiderSeventhCell) {
    DressScene* scene = open(2);
    TableView* bar = scene->getCategoryBar();
    EXPECT_EQ(bar->getCountPage(), 3);
    EXPECT_EQ(bar->getContentSize().width, 7 * 213 + 320);
    for (unsigned i = 0; i < 3; ++i) {
        // The button sits two levels down: the cell's first child holds it as its own first child.
        const engine::Node* button = bar->cellAtIndex(i)->getChildren()[0]->getChildren()[0];
        const engine::Vec2 centre = centreOf(button);
        EXPECT_NEAR(centre.x, 96 + 213 * i, 0.01) << "cell " << i;
        // The first three centres are at x 96, 309 and 522, with the middle button 25 higher than
        // its neighbours.
        EXPECT_NEAR(centre.y, i == 1 ? 276.89 : 251.89, 0.01) << "cell " << i;
    }
}

TEST_F(DressTest, ACategoryButtonOpensItsIconsAndASecondTouchClosesThem) {
    DressScene* scene = open(2);
    tapCategory(scene, kHair);
    EXPECT_TRUE(scene->getIconPanel()->isVisible());
    EXPECT_EQ(linesWith("=========table touched 0"), 1u);
    // One menu child for each component of the open category: no icon is missing and nothing else
    // is in the menu.
    EXPECT_EQ(scene->getIconBar()->getMenu()->getChildrenCount(), scene->getComponents().size());
    EXPECT_EQ(scene->getComponents().size(), 14u);
    tapCategory(scene, kHair);
    EXPECT_FALSE(scene->getIconPanel()->isVisible());
    tapCategory(scene, kTop);
    EXPECT_TRUE(scene->getIconPanel()->isVisible());
    EXPECT_EQ(scene->getComponents().front().ID, 137);
    const auto& all = engine::AudioEngine::getInstance().requests();
    // The sound's file name varies after this prefix, so the requests are matched by how they
    // begin; rfind with position 0 finds only a match at the start.
    const size_t selects = std::count_if(all.begin(), all.end(), [](const engine::AudioEngine::Request& r) {
        return r.path.rfind("Sounds/tools/dress/select_filtericon", 0) == 0;
    });
    // Three touches, three sounds: closing the row by a second touch sounds just as opening does.
    EXPECT_EQ(selects, 3u);
}

// The hair at index 1 is 108, one above the default 107. The defaults 121 and 179 must survive
// that pick, and the new hair must survive the pick of a top in turn.
TEST_F(DressTest, APickReplacesEveryLayerOfItsCategoryAndKeepsTheOthers) {
    DressScene* scene = open(2);
    pick(scene, kHair, 1);
    expectWears(scene, 108);
    expectWears(scene, 121);
    expectWears(scene, 179);
    EXPECT_FALSE(scene->getIconPanel()->isVisible());
    pick(scene, kTop, 0);
    expectWears(scene, 137);
    expectWears(scene, 108);
}

// A component's second layer is tagged with its category ID plus 1000, here 1028. A pick with one
// layer has nothing to put there, so it must take the old layer away, or part of 192 would still
// show with 191.
TEST_F(DressTest, AOneLayerPickAfterATwoLayerOneLeavesNoSecondLayer) {
    DressScene* scene = open(2);
    const ComponentInfo twoLayers = DataManager::sharedDataManager()->getComponentInfo(192);
    // Guards the catalogue data the test relies on: with a single texture in 192 there would be no
    // second layer to leave behind.
    ASSERT_EQ(twoLayers.textures.size(), 2u);
    scene->onDress(192);
    ASSERT_NE(worn(scene, 28 + 1000), nullptr);
    scene->onDress(191);
    expectWears(scene, 191);
    EXPECT_EQ(worn(scene, 28 + 1000), nullptr);
}

TEST_F(DressTest, StarsBurstWhereSheStandsAndLeaveWhenTheyAreDone) {
    DressScene* scene = open(2);
    pick(scene, kHair, 2);
    std::vector<engine::ParticleSystem*> bursts;
    for (engine::Node* child : scene->getContentLayer()->getChildren())
        if (auto* stars = dynamic_cast<engine::ParticleSystem*>(child)) bursts.push_back(stars);
    // Exactly one burst for one pick, placed as a direct child of the content layer.
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0]->getPosition().x, 320, 0.01);
    EXPECT_NEAR(bursts[0]->getPosition().y, 581.89, 0.01);
    EXPECT_EQ(bursts[0]->getZOrder(), DressScene::kStarsZOrder);
    // By 2.5 s the burst must have removed itself. Otherwise each pick would leave another
    // finished system in the layer.
    app->advance(2.5);
    for (engine::Node* child : scene->getContentLayer()->getChildren())
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr) << "a finished burst stayed";
}

// A series of picks with pauses between them, and how many words of praise it must give in total.
struct WordCase {
    const char* name;
    // Seconds before each pick, the first counted from the scene's opening.
    std::vector<double> waits;
    size_t words;
};

class Words : public DressFixture, public testing::WithParamInterface<WordCase> {};

TEST_P(Words, AtMostOneWordOfPraiseEveryTwoSeconds) {
    const WordCase& c = GetParam();
    DressScene* scene = open(2);
    for (double wait : c.waits) {
        app->advance(wait);
        // The same hair is picked each time, and the third case still expects a word for the
        // repeat: praise depends on the time and not on a change of look.
        pick(scene, kHair, 3);
    }
    EXPECT_EQ(wordsPlayed(), c.words);
}

INSTANTIATE_TEST_SUITE_P(Picks, Words,
                         testing::Values(WordCase{"RightAfterOpening", {0.1}, 0},
                                         WordCase{"TwoWithinTwoSeconds", {2.1, 1.5}, 1},
                                         WordCase{"TwoSecondsApart", {2.1, 2.0}, 2}),
                         [](const testing::TestParamInfo<WordCase>& info) { return info.param.name; });

// The pets are at index 4 and a page holds three buttons, so they are on page 1, with cells 3 to
// 5, and cannot be tapped before the bar is turned.
class PetTest : public DressFixture {
protected:
    // Pages the bar once, so the pets button is in sight.
    DressScene* openOnPetsPage(int model) {
        DressScene* scene = open(model);
        tapNext(scene);
        // Lets the page turn finish, so that a tap aimed at the pets button finds it at rest.
        app->advance(0.6);
        return scene;
    }
};

TEST_F(PetTest, TheSecondPetOfModelTwoStandsBesideHerLegs) {
    DressScene* scene = openOnPetsPage(2);
    pick(scene, kPets, 1);
    // A pet carries its category's ID as its tag, 25 for model 2. The cast also checks that it is
    // a sprite that can be dragged.
    auto* pet = dynamic_cast<DragSprite*>(scene->getContentLayer()->getChildByTag(25));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getTexture(), contentTexture("pet/02/pet_2.png"));
    const engine::Vec2 at = layout(scene, {537, 360});
    EXPECT_NEAR(pet->getPosition().x, at.x, 0.01);
    EXPECT_NEAR(pet->getPosition().y, at.y, 0.01);
    EXPECT_EQ(pet->getZOrder(), DressScene::kPetZOrder);
    // With this flag off the pet is meant to stay where it is let go, which the next test tries
    // with a real drag.
    EXPECT_FALSE(pet->returnHome);
    // The model's own pet picture is not dressed by the convention.
    EXPECT_EQ(worn(scene, 25 + 1000), nullptr);
}

TEST_F(PetTest, APetIsDraggedAnywhereAndStaysWhereItIsDropped) {
    DressScene* scene = openOnPetsPage(2);
    pick(scene, kPets, 1);
    auto* pet = dynamic_cast<DragSprite*>(scene->getContentLayer()->getChildByTag(25));
    ASSERT_NE(pet, nullptr);
    const engine::Vec2 drop(150, 700);
    app->drag(pet->getPosition(), drop);
    // A full second, so that a pet gliding back to its first place would be caught.
    app->advance(1);
    EXPECT_NEAR(pet->getPosition().x, drop.x, 0.5);
    EXPECT_NEAR(pet->getPosition().y, drop.y, 0.5);
}

// The side buttons are drawn over the pet: a pet dropped on one, small or large, slides clear of them
// sideways, so it can be picked up again wherever it lies, and the button under the drop still answers.
TEST_F(PetTest, APetDroppedOnASideButtonSlidesClearAndCanBeDraggedAgain) {
    // Takes the node's whole transform to the world, so scale and anchor are counted and boxes
    // from different parents can be compared.
    const auto box = [](const engine::Node* node) {
        return node->nodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), node->getContentSize()));
    };
    struct Case {
        int pet;
        const char* button;
    };
    // The pet numbers are indexes from 0, while the trace message adds 1 to match the picture
    // names.
    const Case cases[] = {{3, "wardrobe"}, {3, "surprise"}, {1, "hanger"}, {1, "surprise"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pet ") + std::to_string(c.pet + 1) + " on the " + c.button);
        // A fresh scene for each case, so no pet from an earlier round is in the way.
        DressScene* scene = openOnPetsPage(2);
        const std::string which = c.button;
        engine::MenuItem* button = which == "wardrobe" ? scene->getShelfButton()
                                   : which == "hanger" ? scene->getKeepButton()
                                                       : scene->getSurpriseButton();
        pick(scene, kPets, c.pet);
        auto* pet = dynamic_cast<DragSprite*>(scene->getContentLayer()->getChildByTag(25));
        ASSERT_NE(pet, nullptr);
        const engine::Vec2 drop = centreOf(button);
        app->drag(pet->getPosition(), drop);
        // The slide's own length plus a margin, so the pet is measured at rest.
        app->advance(DressScene::kPetSlideSeconds + 0.1);
        // All three buttons are checked, not just the one under the drop, since sliding clear of
        // one could end beneath another.
        for (const engine::MenuItem* side :
             {scene->getSurpriseButton(), scene->getKeepButton(), scene->getShelfButton()})
            EXPECT_FALSE(box(pet).intersectsRect(box(side))) << "the pet still lies under a button";
        EXPECT_NEAR(pet->getPosition().y, drop.y, 0.5) << "the slide is sideways only";
        // World y runs upwards, so this drags the pet 150 down. If a button took the touch
        // instead, its y would still be 150 too high.
        const engine::Vec2 from = pet->getPosition(), to = from + engine::Vec2(0, -150);
        app->drag(from, to);
        app->advance(0.3);
        EXPECT_NEAR(pet->getPosition().y, to.y, 0.5) << "picked up again from where it lies";
    }
}

TEST_F(PetTest, AnotherPetReplacesTheFirst) {
    DressScene* scene = openOnPetsPage(3);
    pick(scene, kPets, 1);
    pick(scene, kPets, 0);
    // Category IDs differ between models, so the tag is read from the scene by the bar index.
    const int petsId = scene->getCategories()[kPets].ID;
    // One tagged child proves that the first pet was removed and not just covered by the second.
    ASSERT_EQ(childrenTagged(scene->getContentLayer(), petsId), 1);
    auto* pet = dynamic_cast<DragSprite*>(scene->getContentLayer()->getChildByTag(petsId));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getTexture(), contentTexture("pet/03/pet_1.png"));
    const engine::Vec2 at = layout(scene, {459, 740});
    EXPECT_NEAR(pet->getPosition().x, at.x, 0.01);
    EXPECT_NEAR(pet->getPosition().y, at.y, 0.01);
}

class SurpriseTest : public DressFixture {
protected:
    void surprise(DressScene* scene) { tap(centreOf(scene->getSurpriseButton())); }

    // The worn component of the category of that name, 0 when none is worn.
    static int wornIn(DressScene* scene, const char* name) {
        // Looked up by name because the IDs change with the model. A name that no category has
        // also gives 0, so a misspelt one reads as not worn.
        for (const Category& category : scene->getCategories()) {
            if (category.Name != name) continue;
            const auto found = scene->getWornComponents().find(category.ID);
            return found == scene->getWornComponents().end() ? 0 : found->second;
        }
        return 0;
    }
};

// Each of the four models gets 12 surprises, 48 outfits in all. Every one is checked for
// completeness and for agreement between the scene's record and its layers, and the variety is
// judged at the end.
TEST_F(SurpriseTest, EverySurpriseIsACompleteOutfitWithADressOrATopAndSkirtAndThePetStays) {
    std::set<std::string> kinds;
    for (int model = 1; model <= 4; ++model) {
        SCOPED_TRACE(model);
        // A fixed seed for each model makes the run repeatable. Which kinds come up depends on the
        // order of the random draws, so a change in that order can affect the count at the end.
        engine::Random::seed(unsigned(model));
        DressScene* scene = open(model);
        tapNext(scene);
        app->advance(0.6);
        pick(scene, kPets, 2);
        const int petsId = scene->getCategories()[kPets].ID;
        engine::Node* pet = scene->getContentLayer()->getChildByTag(petsId);
        ASSERT_NE(pet, nullptr);
        const engine::Vec2 petPlace = pet->getPosition();
        for (int n = 0; n < 12; ++n) {
            surprise(scene);
            ASSERT_NE(wornIn(scene, "hair"), 0);
            ASSERT_NE(wornIn(scene, "shoes"), 0);
            const bool dress = wornIn(scene, "dress") != 0;
            // Together with the next line this allows two outcomes only: a dress with neither top
            // nor skirt, or both of them without a dress.
            EXPECT_EQ(wornIn(scene, "top") != 0, !dress);
            EXPECT_EQ(wornIn(scene, "skirt") != 0, !dress);
            for (const Category& category : scene->getCategories()) {
                if (category.ID == petsId) continue;
                // Checked in both directions: a worn category must have its layer, and one that is
                // not worn must have none left over. The pets are skipped here because the pet has
                // its own checks below.
                const bool on = scene->getWornComponents().count(category.ID) != 0;
                EXPECT_EQ(scene->getContentLayer()->getChildByTag(category.ID) != nullptr, on)
                    << category.Name;
            }
            for (const auto& [category, component] : scene->getWornComponents())
                expectWears(scene, component);
            // The same node at the same place: the pet was left alone, not removed and put back.
            EXPECT_EQ(scene->getContentLayer()->getChildByTag(petsId), pet);
            EXPECT_EQ(pet->getPosition(), petPlace);
            // Two kinds of outfit, each with or without a necklace and with or without an
            // accessory, give 2 * 2 * 2 = 8 different strings.
            kinds.insert(std::string(dress ? "dress" : "top and skirt") +
                         (wornIn(scene, "necklace") ? " necklace" : "") +
                         (wornIn(scene, "accessory") ? " accessory" : ""));
        }
    }
    EXPECT_EQ(kinds.size(), 8u) << "both kinds of outfit, with and without each extra, all come up";
}

TEST_F(SurpriseTest, ASurpriseChangesHerHairAndShoesBurstsStarsAndPraisesWithTheTwoSecondSpacing) {
    DressScene* scene = open(2);
    pick(scene, kHair, 3);
    tapCategory(scene, kTop);
    ASSERT_TRUE(scene->getIconPanel()->isVisible());
    // Drops the sounds of opening and picking, so the counts below belong to the surprises alone.
    engine::AudioEngine::getInstance().clearRequests();
    // Carries the test past the two seconds without praise, so the first surprise must bring a
    // word.
    app->advance(2.1);
    const int hair = wornIn(scene, "hair"), shoes = wornIn(scene, "shoes");
    surprise(scene);
    EXPECT_NE(wornIn(scene, "hair"), hair) << "a surprise never puts back what she wears";
    EXPECT_NE(wornIn(scene, "shoes"), shoes);
    EXPECT_FALSE(scene->getIconPanel()->isVisible());
    EXPECT_EQ(requestsOf("effect", "Sounds/button_common1.mp3"), 1u);
    EXPECT_EQ(wordsPlayed(), 1u);
    int bursts = 0;
    for (engine::Node* child : scene->getContentLayer()->getChildren())
        bursts += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    EXPECT_EQ(bursts, 1);
    app->advance(1.5);
    surprise(scene);
    EXPECT_EQ(wordsPlayed(), 1u) << "1.5 s after the last word";
    // Now 2.1 s after the last word but only 0.6 s after the silent surprise. A second word here
    // shows that a surprise without praise does not restart the wait.
    app->advance(0.6);
    surprise(scene);
    EXPECT_EQ(wordsPlayed(), 2u);
}

TEST_F(SurpriseTest, TheSameSeedGivesTheSameOutfits) {
    std::vector<std::map<int, int>> runs[2];
    for (auto& run : runs) {
        // Seeded before the scene opens, so random numbers drawn while opening are repeated as
        // well.
        engine::Random::seed(21);
        DressScene* scene = open(3);
        for (int n = 0; n < 6; ++n) {
            surprise(scene);
            run.push_back(scene->getWornComponents());
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Without this, a surprise that changed nothing would pass as repeatable.
    EXPECT_NE(runs[0][0], runs[0][1]);
}

TEST_F(SurpriseTest, TheButtonSitsClearOfTheBarsTheToolButtonsAndTheOpenSettings) {
    DressScene* scene = open(2);
    auto box = [](const engine::Node* node) {
        // The box is built from two opposite corners taken to the world, which fits nodes that are
        // not rotated.
        const engine::Vec2 low = node->convertToWorldSpace({0, 0});
        const engine::Size size = node->getContentSize();
        const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    // The icon panel and the settings are both opened before anything is measured, so the button
    // is checked against the fullest state of the screen.
    tapCategory(scene, kHair);
    ShrinkMenu* settings = nullptr;
    // The settings menu is found by its type among the UI layer's children.
    for (engine::Node* child : scene->getUILayer()->getChildren())
        if (auto* menu = dynamic_cast<ShrinkMenu*>(child)) settings = menu;
    ASSERT_NE(settings, nullptr);
    tap(centreOf(settings->getToggle()));
    app->advance(1);
    ASSERT_TRUE(settings->isOpen());
    std::vector<std::pair<std::string, engine::Rect>> others = {
        {"icon panel", box(scene->getIconPanel())},
        {"category bar", box(scene->getCategoryBar())},
        {"settings", box(settings->getBackground())}};
    // The surprise button must not itself be a child of this menu, or it would be compared with
    // its own box and fail.
    for (engine::Node* item : scene->getToolMenu()->getChildren())
        others.push_back({"tool button", box(item)});
    const engine::Rect mine = box(scene->getSurpriseButton());
    // The button must also not stick out past the left edge of the screen.
    EXPECT_GE(mine.getMinX(), 0);
    for (const auto& [what, other] : others) EXPECT_FALSE(mine.intersectsRect(other)) << what;
}

} // namespace
