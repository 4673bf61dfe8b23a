// Kept looks in the real dress scene: a look read from the scene comes back on a fresh one, pet in place;
// items gone from the catalogue are left out; the keep button and the shelf, with stars and praise; replacing
// takes the swap button, the card and the tick; damaged, unreadable and locked shelves still open and lose
// nothing; games on one data folder keeping at once lose no look.
#include "Classes/HomeScene.h"
#include "Classes/Layer/DragSprite.h"
#include "Classes/Layer/LookShelfLayer.h"
#include "Classes/data/LookShelf.h"
#include "engine/base/WorkQueue.h"
#include "engine/render/Image.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/support/DressFixture.h"
#include "tests/support/HeldWorker.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Positions in the scene's category list, not category ids. The tests get the id, which keys
// Look::worn and tags the pet sprite, through getCategories()[position].ID.
constexpr unsigned kHair = 0, kTop = 2, kPets = 4;

class KeptLooksTest : public DressFixture {
protected:
    // Model 2 in a look of her own: another hair style and top, and the second pet dragged aside.
    DressScene* dressUp() {
        DressScene* scene = open(2);
        pick(scene, kHair, 2);
        pick(scene, kTop, 1);
        // The pets are picked after the step to the next page, and the wait gives that page time
        // to come in. The longer wait after the drag lets the scene settle before a test reads the
        // pet's position.
        tapNext(scene);
        app->advance(0.6);
        pick(scene, kPets, 1);
        app->drag(pet(scene)->getPosition(), engine::Vec2(150, 700));
        app->advance(2.5);
        return scene;
    }

    // The pet's sprite carries its category id as tag. Null means that no pet is out. Look it up
    // again after putOn instead of keeping the pointer, since putting on a look can take the
    // sprite away.
    static DragSprite* pet(DressScene* scene) {
        return dynamic_cast<DragSprite*>(
            scene->getContentLayer()->getChildByTag(scene->getCategories()[kPets].ID));
    }

    // Null means the shelf is closed, which is how the tests check for closing. A pointer from
    // here must not be used once a tap has closed the shelf.
    static LookShelfLayer* shelfOn(DressScene* scene) {
        for (engine::Node* child : scene->getUILayer()->getChildren())
            if (auto* shelf = dynamic_cast<LookShelfLayer*>(child)) return shelf;
        return nullptr;
    }

    // A null item is recorded as a failure and ends this helper, but not the test that called it.
    // The short advance lets the scene act on the tap before the caller looks.
    void tapItem(engine::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        tap(centreOf(item));
        app->advance(0.1);
    }

    // Counts whatever particle systems are on the content layer, so callers compare with a count
    // taken before their tap unless the scene is new.
    size_t starBursts(DressScene* scene) const {
        size_t n = 0;
        for (engine::Node* child : scene->getContentLayer()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }

    // Reads through a new LookShelf, so the tests see what is stored and not what the scene or an
    // open shelf layer holds in memory.
    LookShelf::Places shelf() const { return LookShelf().read().places; }

    // Another look of the same girl: the pet moved along.
    static Look movedPet(Look look, float by) {
        // The look is a copy, so the caller's stays as it was. It must have a pet, because the
        // optional is used unchecked.
        look.pet->place.x += by;
        return look;
    }

    // Makes looks that differ from each other and from the given one: the first worn item goes and
    // a made-up category comes in, 9000 for place 0, 9003 for place 3. They have to differ because
    // the shelf refuses a look it already has. The given look must wear at least one item.
    void fillShelf(const Look& look) {
        for (int i = 0; i < LookShelf::kPlaces; ++i) {
            Look kept = look;
            kept.worn.erase(kept.worn.begin());
            kept.worn[9000 + i] = 1;
            ASSERT_TRUE(LookShelf().keep(i, kept, {}));
        }
    }
};

TEST_F(KeptLooksTest, ALookReadFromTheSceneComesBackOnAFreshOneWithThePetWhereItStood) {
    DressScene* scene = dressUp();
    const Look look = scene->currentLook();
    EXPECT_EQ(look.model, 2);
    EXPECT_EQ(look.worn, scene->getWornComponents());
    ASSERT_TRUE(look.pet.has_value());
    // Saved before the next scene opens, since the old scene and its pet must not be touched after
    // that.
    const engine::Vec2 dropped = pet(scene)->getPosition();

    DressScene* fresh = open(2);
    ASSERT_TRUE(fresh->putOn(look));
    EXPECT_EQ(fresh->getWornComponents(), look.worn);
    for (const auto& [category, component] : look.worn) expectWears(fresh, component);
    ASSERT_NE(pet(fresh), nullptr);
    EXPECT_EQ(pet(fresh)->getTexture(), contentTexture("pet/02/pet_2.png"));
    EXPECT_NEAR(pet(fresh)->getPosition().x, dropped.x, 0.01);
    EXPECT_NEAR(pet(fresh)->getPosition().y, dropped.y, 0.01);
    // Closes the circle: reading the fresh scene gives an equal look, so nothing was lost or added
    // on the way.
    EXPECT_EQ(fresh->currentLook(), look);
}

TEST_F(KeptLooksTest, ALookWithoutAPetTakesThePetAwayAndEmptyCategoriesOff) {
    DressScene* scene = dressUp();
    Look bare;
    bare.model = 2;
    // The map is ordered by category id, so this is the worn item with the lowest id. Everything
    // else, the pet included, is absent from the look and has to come off.
    bare.worn = {*scene->getWornComponents().begin()};
    ASSERT_TRUE(scene->putOn(bare));
    EXPECT_EQ(scene->getWornComponents(), bare.worn);
    EXPECT_EQ(pet(scene), nullptr);
    const int top = scene->getCategories()[kTop].ID;
    EXPECT_EQ(worn(scene, top), nullptr);
}

TEST_F(KeptLooksTest, ItemsGoneFromTheCatalogueAreLeftOutWithOneLine) {
    DressScene* scene = open(2);
    // Starts from a look that fits the model and spoils three entries, so the call still succeeds
    // with what is left.
    Look look = scene->currentLook();
    const int hair = scene->getCategories()[kHair].ID;
    const int top = scene->getCategories()[kTop].ID;
    look.worn[hair] = 99999;
    // A component of model 1 is not one of model 2's.
    look.worn[top] = 1;
    look.pet = Look::Pet{88888, engine::Vec2(400, 500)};
    ASSERT_TRUE(scene->putOn(look));
    EXPECT_EQ(scene->getWornComponents().count(hair), 0u);
    EXPECT_EQ(scene->getWornComponents().count(top), 0u);
    EXPECT_EQ(worn(scene, hair), nullptr);
    EXPECT_EQ(pet(scene), nullptr);
    ASSERT_EQ(linesWith("Look: the catalogue no longer has the components"), 1u);
    const std::string line = *std::find_if(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.find("no longer has") != std::string::npos;
    });
    // The 11 skips the word and the space after it, so the cut holds just the list of ids.
    const size_t from = line.find("components ") + 11, to = line.find(" for model 2");
    ASSERT_NE(to, std::string::npos) << line;
    std::set<std::string> named;
    std::stringstream list(line.substr(from, to - from));
    // A list such as "99999, 1, 88888" is split at the commas and each part loses its leading
    // space. Collecting the ids in a set leaves their order in the line open.
    for (std::string id; std::getline(list, id, ',');) named.insert(id.substr(id.find_first_not_of(' ')));
    EXPECT_EQ(named, (std::set<std::string>{"99999", "1", "88888"})) << line;
}

TEST_F(KeptLooksTest, ALookOfAnotherModelIsNotPutOn) {
    DressScene* scene = open(3);
    Look look;
    look.model = 2;
    look.worn = {{1, 107}};
    const std::map<int, int> before = scene->getWornComponents();
    // A refusal has to come before anything is changed, hence the comparison with the components
    // worn before.
    EXPECT_FALSE(scene->putOn(look));
    EXPECT_EQ(scene->getWornComponents(), before);
    EXPECT_EQ(linesWith("Look: a look of model 2 cannot be put on model 3"), 1u);
}

TEST_F(KeptLooksTest, TheKeepButtonKeepsTheLookWithItsPictureOnceForADoubleTap) {
    DressScene* scene = dressUp();
    const Look look = scene->currentLook();
    tap(centreOf(scene->getKeepButton()));
    tap(centreOf(scene->getKeepButton()));
    // Gives both taps time to finish before the shelf is read; a second look would have gone to
    // place 1.
    app->advance(1);
    const LookShelf::Places places = shelf();
    ASSERT_TRUE(places[0]);
    EXPECT_EQ(places[0]->look, look);
    EXPECT_FALSE(places[1]) << "a double tap kept the same look twice";
    auto picture = engine::adopt(new engine::Image());
    ASSERT_TRUE(picture->initWithImageData(places[0]->picture.data(), places[0]->picture.size()));
    EXPECT_EQ(picture->getWidth(), DressScene::kLookPictureSize.width);
    EXPECT_EQ(picture->getHeight(), DressScene::kLookPictureSize.height);
    // A lower bound, which leaves open whether the second tap sounds as well.
    EXPECT_GE(requestsOf("effect", "Sounds/look_keep.mp3"), 1u);
    EXPECT_EQ(shelfOn(scene), nullptr);
}

// With the work queue on its own thread (the window) the hanger's frame only draws her: the picture is made
// small and the look kept there, and the hanger answers once that is done. A scene left before the answer
// loses no look, and says nothing. The worker is held at a gate so each step is seen as it is.
TEST_F(KeptLooksTest, OnTheWorkQueueTheHangerAnswersOnceTheLookIsKeptAndALeftSceneLosesNoLook) {
    DressScene* scene = dressUp();
    const Look look = scene->currentLook();
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    HeldWorker worker;
    scene->getKeepButton()->activate();
    app->step();
    EXPECT_FALSE(shelf()[0]) << "not kept on the game thread";
    EXPECT_EQ(requestsOf("effect", "Sounds/look_keep.mp3"), 0u);
    worker.release();
    // Waits for the background part alone. The answer to the scene is delivered by the next step,
    // which is why the sound is still missing in between.
    queue.waitForWork();
    ASSERT_TRUE(shelf()[0]);
    EXPECT_EQ(shelf()[0]->look, look);
    EXPECT_EQ(requestsOf("effect", "Sounds/look_keep.mp3"), 0u) << "the answer comes with a frame";
    // Taken after the work is done but before the frame, so the one extra child can be put down to
    // the answer.
    const size_t before = scene->getUILayer()->getChildrenCount();
    app->step();
    EXPECT_EQ(requestsOf("effect", "Sounds/look_keep.mp3"), 1u);
    EXPECT_EQ(scene->getUILayer()->getChildrenCount(), before + 1) << "her picture flies to the wardrobe";

    // The pet is moved to get a different look, since one that is already on the shelf would not
    // be kept again.
    app->drag(pet(scene)->getPosition(), engine::Vec2(250, 650));
    app->advance(2.5);
    const Look second = scene->currentLook();
    ASSERT_NE(second, look);
    // The worker is held before the hanger is pressed, so the look is still waiting to be kept
    // when the scene is replaced.
    worker.hold();
    scene->getKeepButton()->activate();
    engine::Director::getInstance()->replaceScene(HomeScene::scene());
    // The title's pictures wait behind the gate too: the switch goes ahead without them after a while.
    for (int frame = 0; frame < 60 && running<DressScene>(); ++frame) app->step();
    ASSERT_EQ(running<DressScene>(), nullptr);
    worker.release();
    // The waiting look is stored here, after its scene has gone. The step that follows gives a
    // late answer the chance to show itself, and the sound count must stay at one.
    queue.finishAll();
    app->step();
    ASSERT_TRUE(shelf()[1]);
    EXPECT_EQ(shelf()[1]->look, second);
    EXPECT_EQ(requestsOf("effect", "Sounds/look_keep.mp3"), 1u) << "the scene left says nothing";
}

TEST_F(KeptLooksTest, OnTheWorkQueueTheWardrobeOpensOnceTheShelfIsRead) {
    DressScene* scene = dressUp();
    // Differs from the look being worn, so finding it in the layer proves that it came from the
    // stored shelf.
    const Look kept = movedPet(scene->currentLook(), 40);
    ASSERT_TRUE(LookShelf().keep(4, kept, {}));
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    HeldWorker worker;
    scene->getShelfButton()->activate();
    app->step();
    EXPECT_EQ(shelfOn(scene), nullptr) << "not read on the game thread";
    worker.release();
    queue.waitForWork();
    app->step();
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getMode(), LookShelfLayer::Mode::Wear);
    ASSERT_TRUE(opened->getContents().places[4]);
    EXPECT_EQ(opened->getContents().places[4]->look, kept);
    EXPECT_EQ(requestsOf("effect", "Sounds/look_shelf.mp3"), 1u);
}

TEST_F(KeptLooksTest, AShelfThatCannotBeWrittenKeepsNothingAndTheHangerShakesItsHead) {
    DressScene* scene = dressUp();
    // A directory in the place of the database file makes opening it fail.
    std::filesystem::create_directories(LookShelf().path());
    tap(centreOf(scene->getKeepButton()));
    // The two counts belong together: one line from the shelf in all, and it is the one that names
    // the path.
    EXPECT_EQ(linesWith("LookShelf: "), 1u);
    EXPECT_EQ(linesWith("LookShelf: " + LookShelf().path() + " cannot be opened"), 1u);
    EXPECT_EQ(requestsOf("effect", "Sounds/look_keep.mp3"), 0u);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), 1u);
    auto* hanger = dynamic_cast<engine::MenuItemSprite*>(scene->getKeepButton());
    ASSERT_NE(hanger, nullptr);
    app->advance(0.1);
    // The shake moves the picture inside the button, not the button, and has to end exactly where
    // it began.
    EXPECT_NE(hanger->getNormalImage()->getPosition().x, 0);
    app->advance(1);
    EXPECT_EQ(hanger->getNormalImage()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(running<DressScene>(), scene);
}

TEST_F(KeptLooksTest, ACardOfTheShelfPutsItsLookOnWithStarsAndPraise) {
    DressScene* scene = dressUp();
    const Look look = scene->currentLook();
    tap(centreOf(scene->getKeepButton()));
    app->advance(2.5);
    // The bar shows the pets' page still: another pet.
    pick(scene, kPets, 0);
    app->advance(2.5);
    ASSERT_NE(scene->currentLook(), look);
    tapItem(scene->getShelfButton());
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(requestsOf("effect", "Sounds/look_shelf.mp3"), 1u);
    // Dressing up may have brought words and stars already, so both are counted just before the
    // tap.
    const size_t words = wordsPlayed(), bursts = starBursts(scene);
    tapItem(opened->getCard(0));
    EXPECT_EQ(shelfOn(scene), nullptr);
    EXPECT_EQ(scene->currentLook(), look);
    EXPECT_EQ(wordsPlayed(), words + 1);
    EXPECT_EQ(starBursts(scene), bursts + 1);
}

TEST_F(KeptLooksTest, TheSecondTapOfADoubleTapThatClosedTheShelfReachesNoButtonUnderIt) {
    DressScene* scene = dressUp();
    ASSERT_TRUE(LookShelf().keep(5, scene->currentLook(), {}));
    tapItem(scene->getShelfButton());
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    // The sixth card lies over the wardrobe button.
    const engine::Vec2 card = centreOf(scene->getShelfButton());
    // The test rests on this overlap: if the layout moved the card off the button, the second tap
    // would prove nothing.
    ASSERT_TRUE(opened->getCard(5)->containsWorldPoint(card));
    tap(card);
    // The first tap closes the shelf and uncovers the wardrobe button at this point. Without the
    // lock, this tap would open the shelf again.
    tap(card);
    app->advance(0.1);
    EXPECT_EQ(shelfOn(scene), nullptr);
    app->advance(DressScene::kNextLockSeconds);
    // The same point opens the shelf once the lock has run out, so it was the lock that stopped
    // the earlier tap.
    tap(card);
    app->advance(0.1);
    EXPECT_NE(shelfOn(scene), nullptr);
}

TEST_F(KeptLooksTest, ALookOfAnotherGirlBringsHerInWearingIt) {
    DressScene* three = open(3);
    pick(three, kHair, 1);
    const Look look = three->currentLook();
    ASSERT_TRUE(LookShelf().keep(0, look, {}));
    DressScene* scene = open(2);
    app->advance(2.5);
    tapItem(scene->getShelfButton());
    ASSERT_NE(shelfOn(scene), nullptr);
    const size_t words = wordsPlayed();
    tapItem(shelfOn(scene)->getCard(0));
    app->advance(kSettleSeconds);
    // The card of another model replaces the scene, so the running one is fetched anew and the old
    // pointer is left alone. A new scene begins without stars, which is why the burst count is
    // compared with 1.
    DressScene* now = running<DressScene>();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getModel(), 3);
    EXPECT_EQ(now->currentLook(), look);
    EXPECT_EQ(wordsPlayed(), words + 1);
    EXPECT_EQ(starBursts(now), 1u);
}

TEST_F(KeptLooksTest, AnEmptyCardKeepsTheLookThereAndBackClosesTheShelf) {
    DressScene* scene = dressUp();
    tapItem(scene->getShelfButton());
    ASSERT_NE(shelfOn(scene), nullptr);
    tapItem(shelfOn(scene)->getCard(5));
    EXPECT_EQ(shelfOn(scene), nullptr);
    EXPECT_EQ(shelf()[5]->look, scene->currentLook());
    // The button stays locked for a while after the shelf closes; without this wait the tap would
    // be ignored.
    app->advance(DressScene::kNextLockSeconds);
    tapItem(scene->getShelfButton());
    ASSERT_NE(shelfOn(scene), nullptr);
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(shelfOn(scene), nullptr);
    EXPECT_TRUE(dialogsOf(scene).empty()) << "Back reached the scene under the shelf";
}

TEST_F(KeptLooksTest, AFullShelfAsksWhichLookToReplaceAndOnlyTheTickReplacesIt) {
    DressScene* scene = dressUp();
    const Look look = scene->currentLook();
    // None of these looks equals the one she wears, so the shelf is full and replacing is not
    // turned down as a repeat.
    fillShelf(look);
    const LookShelf::Places before = shelf();
    tapItem(scene->getKeepButton());
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getMode(), LookShelfLayer::Mode::Replace);
    tapItem(opened->getCard(3));
    // The place the question is about; -1 stands for no open question.
    EXPECT_EQ(opened->getAskedPlace(), 3);
    // Every other card is out of reach while the question is open.
    tapItem(opened->getCard(4));
    EXPECT_EQ(opened->getAskedPlace(), 3);
    tapItem(opened->getNoButton());
    EXPECT_EQ(opened->getAskedPlace(), -1);
    EXPECT_EQ(shelf()[3]->look, before[3]->look);
    tapItem(opened->getCard(3));
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(opened->getAskedPlace(), -1) << "Back closes the question first";
    // Back was used up by the question, so the shelf itself is still open and can be asked again.
    ASSERT_EQ(shelfOn(scene), opened);
    tapItem(opened->getCard(3));
    tapItem(opened->getYesButton());
    EXPECT_EQ(shelfOn(scene), nullptr);
    const LookShelf::Places after = shelf();
    EXPECT_EQ(after[3]->look, look);
    for (int i = 0; i < LookShelf::kPlaces; ++i)
        if (i != 3) {
            EXPECT_EQ(after[i]->look, before[i]->look) << i;
        }
}

TEST_F(KeptLooksTest, InTheWearingModeNoTapReplacesAKeptLook) {
    DressScene* scene = dressUp();
    fillShelf(scene->currentLook());
    const LookShelf::Places before = shelf();
    tapItem(scene->getShelfButton());
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getMode(), LookShelfLayer::Mode::Wear);
    // The swap button, then a card, then the cross: nothing changes.
    tapItem(opened->getSwapButton());
    EXPECT_EQ(opened->getMode(), LookShelfLayer::Mode::Replace);
    tapItem(opened->getCard(0));
    tapItem(opened->getNoButton());
    tapItem(opened->getSwapButton());
    EXPECT_EQ(opened->getMode(), LookShelfLayer::Mode::Wear);
    tapItem(opened->getCloseButton());
    EXPECT_EQ(shelfOn(scene), nullptr);
    const LookShelf::Places after = shelf();
    for (int i = 0; i < LookShelf::kPlaces; ++i) EXPECT_EQ(after[i]->look, before[i]->look) << i;
}

TEST_F(KeptLooksTest, TheShelfOpensOverADamagedRecordAndOverAFileThatIsNoDatabase) {
    DressScene* scene = dressUp();
    ASSERT_TRUE(LookShelf().keep(0, scene->currentLook(), {}));
    ASSERT_TRUE(LookShelf().keep(1, movedPet(scene->currentLook(), 40), {0x89, 'P', 'N', 'G'}));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(LookShelf().path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE looks SET look = 'look/1;m=2' WHERE place = 0", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The test's own connection is closed before the scene reads the shelf, so it cannot stand in
    // the way.
    sqlite3_close(db);
    tapItem(scene->getShelfButton());
    ASSERT_NE(shelfOn(scene), nullptr);
    EXPECT_EQ(linesWith("Look: the look on place 0 is not a look that can be read"), 1u);
    // A picture that does not decode leaves the card without it; the look is still there to put on.
    EXPECT_EQ(linesWith("Image: cannot decode picture data"), 1u);
    tapItem(shelfOn(scene)->getCloseButton());
    app->advance(DressScene::kNextLockSeconds);

    // The stream is a temporary and closes at the end of the statement, so the 5000 bytes are in
    // the file before the shelf is opened.
    std::ofstream(LookShelf().path(), std::ios::binary) << std::string(5000, '\x01');
    tapItem(scene->getShelfButton());
    ASSERT_NE(shelfOn(scene), nullptr);
    EXPECT_EQ(linesWith("set aside as " + LookShelf().path() + ".bad"), 1u);
    // The unreadable file has been moved aside and the shelf starts empty, so card 0 is free and a
    // tap keeps the look she wears.
    tapItem(shelfOn(scene)->getCard(0));
    EXPECT_EQ(shelf()[0]->look, scene->currentLook());
}

TEST_F(KeptLooksTest, AShelfThatCannotBeReadOffersNoPlaceAndIsReadAgainWhenItCan) {
    DressScene* scene = dressUp();
    const Look kept = movedPet(scene->currentLook(), 40);
    ASSERT_TRUE(LookShelf().keep(0, kept, {}));
    // Another game in the middle of its write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(LookShelf().path().c_str(), &other), SQLITE_OK);
    // The exclusive transaction locks the database against the shelf's read until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    tapItem(scene->getShelfButton());
    LookShelfLayer* opened = shelfOn(scene);
    ASSERT_NE(opened, nullptr);
    const Look wearing = scene->currentLook();
    // Taken before the taps, since the same sound may have been played earlier. Both cards must
    // refuse, the used and the free one: while the shelf is unread, a place that looks empty may
    // hold a look.
    const size_t refusals = requestsOf("effect", "Sounds/button_previous.mp3");
    tapItem(opened->getCard(0));
    tapItem(opened->getCard(5));
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), refusals + 2);
    EXPECT_EQ(shelfOn(scene), opened);
    EXPECT_EQ(scene->currentLook(), wearing);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(shelf()[0]->look, kept);
    EXPECT_FALSE(shelf()[5]);

    // The open layer reads the shelf again by itself after this time; it is neither closed nor
    // opened anew.
    app->advance(LookShelfLayer::kRereadSeconds);
    ASSERT_TRUE(opened->getContents().places[0]);
    EXPECT_FALSE(opened->getContents().incomplete);
    // Now the first card is the kept look and puts it on; nothing was written over it.
    tapItem(opened->getCard(0));
    EXPECT_EQ(shelfOn(scene), nullptr);
    EXPECT_EQ(scene->currentLook(), kept);
    EXPECT_EQ(shelf()[0]->look, kept);
}

TEST_F(KeptLooksTest, GamesOnOneDataFolderKeepingAtOnceLoseNoLook) {
    DressScene* scene = dressUp();
    const Look base = scene->currentLook();
    constexpr int kGames = 8;
    // The pipe is the starting signal. Nothing is written to it: a read returns 0 once the last
    // write end is closed, which releases the waiting games together.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            // Each game closes its own copy of the write end. A copy left open would keep the
            // reads from ending.
            close(start[1]);
            // Done before waiting, so that what the games do at the same moment is the keeping.
            // The pet moves by 10 for game 0 and by 80 for game 7, which makes the eight looks
            // different.
            scene->putOn(movedPet(base, 10.0f * (i + 1)));
            // Every game taps the hanger as soon as the last one is ready.
            char nothing;
            const ssize_t ended = read(start[0], &nothing, 1);
            scene->keepLook();
            // Leaves at once, without the test framework's clean-up or the parent's exit handlers
            // running in the child. Code 2 reports a read that did not end with the closed pipe.
            _exit(ended == 0 ? 0 : 2);
        }
        games.push_back(game);
    }
    close(start[0]);
    // The games are held until this close, after the last one has been started.
    close(start[1]);
    for (pid_t game : games) {
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const LookShelf::Places places = shelf();
    for (int i = 0; i < kGames; ++i) {
        const Look look = movedPet(base, 10.0f * (i + 1));
        // Which place a game gets is left open; its look has to be on the shelf exactly once.
        // Empty places are skipped by the first half of the condition.
        EXPECT_EQ(std::count_if(places.begin(), places.end(), [&](const auto& p) { return p && p->look == look; }),
                  1)
            << "the look of game " << i;
    }
}

TEST_F(KeptLooksTest, NoWayOntoTheShelfKeepsALookThatIsThereAlready) {
    // In each round place 0 holds a look with the pet moved by 40, place 2 the very look she
    // wears, and place 5 is empty. The three cards therefore cover a free place, another look and
    // the look itself.
    const struct {
        const char* way;
        LookShelfLayer::Mode mode;
        int card;
    } ways[] = {
        {"an empty card", LookShelfLayer::Mode::Wear, 5},
        {"replacing another look", LookShelfLayer::Mode::Replace, 0},
        {"replacing the look by itself", LookShelfLayer::Mode::Replace, 2},
    };
    for (const auto& way : ways) {
        DressScene* scene = dressUp();
        const Look look = scene->currentLook();
        ASSERT_TRUE(LookShelf().keep(0, movedPet(look, 40), {}));
        ASSERT_TRUE(LookShelf().keep(2, look, {}));
        const LookShelf::Places before = shelf();
        tapItem(scene->getShelfButton());
        LookShelfLayer* opened = shelfOn(scene);
        ASSERT_NE(opened, nullptr) << way.way;
        if (way.mode == LookShelfLayer::Mode::Replace) tapItem(opened->getSwapButton());
        ASSERT_EQ(opened->getMode(), way.mode);
        tapItem(opened->getCard(way.card));
        ASSERT_EQ(shelfOn(scene), opened) << way.way << ": the shelf closed, the look was kept";
        EXPECT_EQ(opened->getAskedPlace(), -1) << way.way << ": no question with the same look twice";
        // The card of the look bounces where it is.
        EXPECT_GT(opened->getCard(2)->getScale(), 1.0f) << way.way;
        tapItem(opened->getCloseButton());
        const LookShelf::Places after = shelf();
        for (int i = 0; i < LookShelf::kPlaces; ++i) {
            // Whether a place is filled is compared first; the looks are read just where both have
            // one, as most places are empty here.
            EXPECT_EQ(after[i].has_value(), before[i].has_value()) << way.way << ", place " << i;
            if (after[i] && before[i]) {
                EXPECT_EQ(after[i]->look, before[i]->look) << way.way << ", place " << i;
            }
        }
        // The next round has to begin with an empty shelf, or the looks of this one would already
        // be there and keep would refuse them.
        std::filesystem::remove(LookShelf().path());
    }
}

} // namespace
