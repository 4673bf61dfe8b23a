// The album on the real game: from the title and back, the photos newest first on cards, the empty album,
// thumbnails loaded as the grid scrolls, the full-screen view (swipes, arrows, one finger, Back mid-swipe),
// deletion behind the grown-ups' gate and a confirmation, damaged photos, and the folder button.
#include "Classes/AlbumScene.h"
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/Layer/PhotoViewer.h"
#include "Classes/ShareScene.h"
#include "Classes/data/RecipeFile.h"
#include "engine/base/WorkQueue.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "jni/utils/AlumnAdapter.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SampleRecipe.h"
#include "tests/support/WithoutFileOverride.h"

#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Each pair of these colours differs by at least 30 in every channel, far more than the 4 that
// near() allows, so a pixel that passes for one photo cannot pass for another.
const engine::Color3B kRose{240, 120, 160}, kSky{120, 180, 240}, kMint{150, 225, 190};

// Drives the album through taps, drags and keys, then judges it by what the scene reports, the
// pixels drawn, the log lines and the files on disk. A test saves its photos into the real album
// folder first and calls openAlbum afterwards, since the helpers below read the running scene.
// Helpers that use ASSERT end only themselves when they fail; the test that called them carries
// on.
class AlbumSceneTest : public GameFixture {
protected:
    void SetUp() override {
        // The tries are reached through the class and not through one gate, so wrong answers given
        // in one test would still count in the next. They are cleared here before the game starts
        // and again in TearDown.
        ParentalGate::tries().forget();
        GameFixture::SetUp();
        // savePhoto writes straight into this folder, so it has to exist before the first photo. A
        // folder that is already there is no error.
        std::filesystem::create_directories(album());
    }
    void TearDown() override {
        // The permission is static, so it outlives the test that granted it. googletest runs
        // TearDown even after a failed ASSERT, which makes this the place to withdraw it.
        platform::DesktopPlatform::allowFolderOpening(false);
        ParentalGate::tries().forget();
        GameFixture::TearDown();
    }

    static std::string album() { return AlumnAdapter::albumFolder(); }
    // A photo of one colour, as the game saves them (720 x 1280), taken `minute` minutes into Christmas Day.
    static std::string savePhoto(int minute, engine::Color3B colour, int width = 720, int height = 1280) {
        char name[64];
        // The minute is padded to two digits so that the names sort by time: 5 gives "10-05-00".
        // Keep it between 0 and 59, and different for each photo of a test, because the same
        // minute gives the same file name.
        std::snprintf(name, sizeof name, "Mirthvale 2026-12-25 10-%02d-00.jpg", minute);
        std::vector<uint8_t> rgba;
        // Four bytes a pixel, so 720 x 1280 takes 3,686,400 bytes. The cast comes first so that
        // the whole product is worked out in size_t and not in int.
        rgba.reserve(size_t(width) * height * 4);
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, uint8_t(255)});
        engine::Image image;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a string.
        EXPECT_TRUE(image.initWithRawData(rgba.data(), width, height, false));
        EXPECT_TRUE(image.saveToFile(album() + name));
        return album() + name;
    }

    // Null while another scene is running, which is how the tests tell that the album was left.
    AlbumScene* albumScene() const { return running<AlbumScene>(); }
    // Null both when no photo is open and when the album is not the running scene, so a test that
    // expects null here after leaving the view also checks albumScene().
    PhotoViewer* viewer() const { return albumScene() ? albumScene()->getViewer() : nullptr; }
    // Must be called with the title showing: it taps the fourth item of the title's menu and waits
    // for the scene change to settle. Each call goes through the title again, so photos saved
    // since the last visit are listed.
    void openAlbum() {
        HomeScene* home = running<HomeScene>();
        ASSERT_NE(home, nullptr);
        tap(worldCentre(home->getMenu()->getChildren()[3]));
        app->advance(kSettleSeconds);
        ASSERT_NE(albumScene(), nullptr);
    }
    // The card of photo `index`, or null while it is not built.
    engine::Node* card(int index) const { return albumScene()->getGrid()->itemAt(index); }
    // The extra tenth of a second puts the end of the turn behind us, so the next check or touch
    // meets a page at rest.
    void waitForTurn() { app->advance(PhotoViewer::kTurnSeconds + 0.1); }
    // A negative dx drags to the left and brings the next, older photo; a positive one goes back
    // to the newer. The drag starts at x = 320, so -300 ends at x = 20. It returns only after the
    // time of a turn, whether or not the page turned.
    void swipe(float dx, int finger = 0) {
        const engine::Vec2 from(320, 600);
        app->drag(from, from + engine::Vec2(dx, 0), 10, finger);
        waitForTurn();
    }
    // Compares channel by channel and ignores alpha. JPEG does not give colours back exactly, so
    // each channel may be off by 4: for kRose, red may lie from 236 to 244.
    bool near(engine::Color4B pixel, engine::Color3B colour) const {
        return std::abs(pixel.r - colour.r) <= 4 && std::abs(pixel.g - colour.g) <= 4 &&
               std::abs(pixel.b - colour.b) <= 4;
    }
    // Looks only at the scene's direct children, and gives null when no gate is among them.
    ParentalGate* gate() const {
        for (engine::Node* child : albumScene()->getChildren())
            if (auto* found = dynamic_cast<ParentalGate*>(child)) return found;
        return nullptr;
    }
    void answerGate(bool right) {
        ASSERT_NE(gate(), nullptr);
        // A copy of the question, so spoiling a digit below does not touch what the gate expects.
        std::array<int, ParentalGate::kDigits> digits = gate()->getQuestion();
        // Changing one digit is enough for a wrong answer. The remainder keeps it a digit that has
        // a key: 4 becomes 5 and 9 becomes 0, so it differs from the right one in every case.
        if (!right) digits[2] = (digits[2] + 1) % 10;
        for (int digit : digits) tap(worldCentre(gate()->getKey(digit)));
        app->advance(0.5);
    }
    // Finds the button by its tag and not by its place or wording, so the order of the buttons in
    // the menu does not matter.
    void answerDialog(bool yes) {
        Dialog* dialog = albumScene()->getDialog();
        ASSERT_NE(dialog, nullptr);
        app->advance(0.5); // it pops in
        for (engine::Node* child : dialog->getMenu()->getChildren()) {
            // The user data pointer carries the tag itself as a number; it points at nothing and
            // must not be followed.
            const auto tag = reinterpret_cast<intptr_t>(child->getUserData());
            if (tag == (yes ? Dialog::kPositiveTag : Dialog::kNegativeTag)) tap(worldCentre(child));
        }
        app->advance(0.5);
    }
    // The sample recipe has backdrop 3 and two doodles, the numbers that the test of drawing again
    // expects to find in the share scene.
    static void writeRecipe(const std::string& photo) {
        ASSERT_TRUE(RecipeFile::write(photo, sampleRecipe()));
    }
    // Needs an open viewer. The step afterwards gives the scene a frame to react before a test
    // looks for the gate.
    void tapDelete() {
        tap(worldCentre(viewer()->getDeleteButton()));
        app->step();
    }
};

TEST_F(AlbumSceneTest, TheTitleOpensTheAlbumAndBothWaysBackReturnToIt) {
    openAlbum();
    EXPECT_EQ(requestsOf("effect", "Sounds/button_common1.mp3"), 1u);
    tap(worldCentre(albumScene()->getBackButton()));
    app->advance(0.1);
    ASSERT_NE(running<HomeScene>(), nullptr);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), 1u);

    // Lets the return to the title settle, so the next tap does not fall into the scene change.
    app->advance(1);
    openAlbum();
    app->key(engine::Key::Back);
    app->key(engine::Key::Back); // a second Back before the switch leaves once, and does not quit
    app->advance(0.1);
    ASSERT_NE(running<HomeScene>(), nullptr);
    EXPECT_FALSE(running<HomeScene>()->isQuitDialogOpen());
}

TEST_F(AlbumSceneTest, PhotosShowNewestFirstOnTheirCards) {
    // The photos are saved in the order 1, 3, 2, which is neither newest first nor oldest first,
    // so a list in the order of writing could not pass.
    savePhoto(1, kRose);
    savePhoto(3, kMint);
    savePhoto(2, kSky);
    openAlbum();
    ASSERT_EQ(albumScene()->getPhotos().size(), 3u);
    EXPECT_FALSE(albumScene()->getEmptyNote()->isVisible());
    const engine::Color3B expected[] = {kMint, kSky, kRose};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(albumScene()->isThumbnailLoaded(i)) << i;
        const engine::Color4B pixel = pixelAt(worldCentre(albumScene()->getThumbnail(i)));
        EXPECT_TRUE(near(pixel, expected[i]))
            << "card " << i << ": " << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
    }
}

// With the work queue on its own thread (the window) thumbnails are made there: a frame never waits for a
// photo, and the card shows its thumbnail once the worker is done.
TEST_F(AlbumSceneTest, ThumbnailsAreMadeOnTheWorkQueueAndShownWhenReady) {
    savePhoto(1, kRose);
    savePhoto(2, kMint);
    openAlbum();
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    // Switched only after the album has opened, so the first two thumbnails are already made and
    // just the work asked for from here on goes to the worker.
    queue.setInline(false);
    // Back from a scene pushed over the album, which lists the folder again.
    auto comeBack = [&] {
        engine::Director::getInstance()->pushScene(engine::Scene::create());
        app->step();
        engine::Director::getInstance()->popScene();
        // The album does not return in the same frame as the pop, because its pictures are decoded
        // first. Three frames bound the wait, so a scene that stays away fails the test and does
        // not hang it.
        for (int frame = 0; frame < 3 && !albumScene(); ++frame) {
            queue.waitForWork(); // the album's own pictures, decoded again before it shows
            app->step();
        }
        ASSERT_NE(albumScene(), nullptr);
    };
    // Later than the other two, so it becomes card 0, the one thumbnail that does not exist yet.
    savePhoto(3, kRose);
    comeBack();
    ASSERT_EQ(albumScene()->getPhotos().size(), 3u);
    engine::Sprite* first = albumScene()->getThumbnail(0);
    // Loaded means here that the thumbnail has been requested. The missing texture on the next
    // line shows that the picture itself is still to come.
    EXPECT_TRUE(albumScene()->isThumbnailLoaded(0)) << "asked for";
    EXPECT_EQ(first->getTexture(), nullptr) << "not made on the game thread";
    // Waiting finishes the worker's part only; the frame after it lets the game thread hand the
    // result to the sprite.
    queue.waitForWork();
    app->step();
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_TRUE(near(pixelAt(worldCentre(first)), kRose));

    // The queue is one shared object, so it is put back to working inline for whatever runs next.
    queue.setInline(true);
}

TEST_F(AlbumSceneTest, AnEmptyAlbumSaysHowToFillIt) {
    openAlbum();
    EXPECT_EQ(albumScene()->getGrid(), nullptr);
    ASSERT_TRUE(albumScene()->getEmptyNote()->isVisible());
    bool said = false;
    for (engine::Node* child : albumScene()->getEmptyNote()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            said = label->getString() == "No photos yet!\nDress a girl and take her photo.";
    EXPECT_TRUE(said);
}

// An unreadable folder lists no photos, just as an empty one does. Were the two treated alike,
// every thumbnail would look like a leftover and be removed, and all would have to be made again
// later.
TEST_F(AlbumSceneTest, AnAlbumFolderThatCannotBeReadKeepsItsThumbnails) {
    savePhoto(1, kRose);
    savePhoto(2, kSky);
    openAlbum();
    const std::string thumbnails = engine::FileUtils::getInstance().getWritablePath() + "thumbnails/";
    auto kept = [&] {
        return std::distance(std::filesystem::directory_iterator(thumbnails), std::filesystem::directory_iterator());
    };
    ASSERT_EQ(kept(), 2);
    // The folder is locked from the title, so that the next opening has to list it afresh while it
    // cannot be read.
    tap(worldCentre(albumScene()->getBackButton()));
    app->advance(kSettleSeconds);
    std::filesystem::permissions(album(), std::filesystem::perms::none);
    {
        // Permission bits do not hold back root, so the folder would still be readable in a run as
        // root. The block limits this to the checks and ends before the permissions are given
        // back.
        WithoutFileOverride asAUser;
        // Counted just before opening, so that the difference holds only what this one visit to
        // the album logs.
        const size_t before = log.lines().size();
        openAlbum();
        EXPECT_EQ(linesWith("AlbumListing: cannot read " + album()), 1u);
        EXPECT_EQ(log.lines().size() - before, 1u) << "one line says so";
        EXPECT_EQ(kept(), 2) << "the thumbnails of photos not listed are kept";
    }
    // Gives the folder back to its owner, so that it can be read and cleaned up again.
    std::filesystem::permissions(album(), std::filesystem::perms::owner_all);
}

// A frame visits only the cards near those in sight, however many photos the album holds: the others are not
// built until the grid comes near them, and then the cards gone out of sight are reused for them, showing
// their own thumbnails.
TEST_F(AlbumSceneTest, OnlyTheCardsNearSightAreBuiltAndScrollingReusesThem) {
    // Sixty is the most that the minutes in the names allow. A picture of 90 x 160 has the shape
    // of a saved photo with a 64th of its pixels, which keeps this many quick to make. Even
    // minutes are sky and odd ones rose.
    for (int minute = 0; minute < 60; ++minute) savePhoto(minute, minute % 2 ? kRose : kSky, 90, 160);
    openAlbum();
    const int count = int(albumScene()->getPhotos().size());
    ASSERT_EQ(count, 60);
    const engine::Menu* cards = albumScene()->getGrid()->getMenu();
    // A copy, because the menu's own list may change while scrolling. These are plain pointers
    // that the loop below follows again, so it relies on the cards being reused and not destroyed.
    const std::vector<engine::Node*> first(cards->getChildren().begin(), cards->getChildren().end());
    ASSERT_NE(card(0), nullptr);
    EXPECT_EQ(card(count - 1), nullptr) << "far below at the start";
    EXPECT_EQ(albumScene()->getThumbnail(count - 1), nullptr);
    // Four rows in sight and the spare rows below them. At the top there is nothing above to keep,
    // so kRowsKept counts once; the same holds at the bottom, where there is nothing below.
    EXPECT_LE(first.size(), size_t((4 + AlbumScene::kRowsKept) * AlbumScene::kColumns));

    albumScene()->getGrid()->getScrollView()->setContentOffset(engine::Vec2(0, 0));
    app->step(10);
    ASSERT_NE(card(count - 1), nullptr);
    EXPECT_EQ(card(0), nullptr) << "far above now";
    int reused = 0;
    // Each card that is still in the menu and visible adds 1. Card 0 is gone by now, so a card
    // from the start that still shows must be showing a later photo.
    for (engine::Node* item : first) reused += item->getParent() == cards && item->isVisible();
    EXPECT_EQ(reused, int(first.size())) << "every card built at the start shows another photo now";
    EXPECT_LE(cards->getChildrenCount(), size_t((4 + AlbumScene::kRowsKept) * AlbumScene::kColumns));
    // Newest first puts minute 0, a sky photo, on the last card and minute 1, a rose one, on the
    // card before it. A reused card that kept its old picture would fail one of the two.
    EXPECT_TRUE(near(pixelAt(worldCentre(albumScene()->getThumbnail(count - 1))), kSky));
    EXPECT_TRUE(near(pixelAt(worldCentre(albumScene()->getThumbnail(count - 2))), kRose));
}

// Where the test above counts the cards, this one counts the thumbnails held, since their pictures
// must be let go as well as loaded.
TEST_F(AlbumSceneTest, ThumbnailsAreLoadedAsTheGridScrollsAndLetGoFarAway) {
    for (int minute = 0; minute < 45; ++minute) savePhoto(minute, minute % 2 ? kRose : kSky, 90, 160);
    openAlbum();
    const int count = int(albumScene()->getPhotos().size());
    ASSERT_EQ(count, 45);
    EXPECT_TRUE(albumScene()->isThumbnailLoaded(0));
    EXPECT_FALSE(albumScene()->isThumbnailLoaded(count - 1)) << "out of sight at the start";

    // To the bottom of the grid (offset 0 shows the container's lower end).
    albumScene()->getGrid()->getScrollView()->setContentOffset(engine::Vec2(0, 0));
    app->step(10);
    EXPECT_TRUE(albumScene()->isThumbnailLoaded(count - 1));
    EXPECT_FALSE(albumScene()->isThumbnailLoaded(0)) << "far above: let go";
    int loaded = 0;
    for (int i = 0; i < count; ++i) loaded += albumScene()->isThumbnailLoaded(i);
    // The bound allows spare rows both above and below the four in sight, so it would hold in the
    // middle of the grid too.
    EXPECT_LE(loaded, (4 + 2 * AlbumScene::kRowsKept) * AlbumScene::kColumns);
    EXPECT_TRUE(near(pixelAt(worldCentre(albumScene()->getThumbnail(count - 1))), kSky));
}

TEST_F(AlbumSceneTest, TheViewerTurnsBySwipesAndArrowsAndStopsAtTheEnds) {
    savePhoto(1, kRose);
    savePhoto(2, kSky);
    savePhoto(3, kMint);
    openAlbum();
    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(requestsOf("effect", "Sounds/album_open.mp3"), 1u);
    EXPECT_EQ(viewer()->getIndex(), 0);
    EXPECT_TRUE(near(pixelAt(engine::Vec2(320, 560)), kMint)) << "the newest photo fills the screen";
    EXPECT_FALSE(viewer()->getPreviousButton()->isVisible());

    swipe(-200);
    EXPECT_EQ(viewer()->getIndex(), 1);
    EXPECT_TRUE(near(pixelAt(engine::Vec2(320, 560)), kSky));
    // 40 is too short to turn the page, where 200 above was enough.
    swipe(-40);
    EXPECT_EQ(viewer()->getIndex(), 1) << "a short swipe springs back";
    tap(worldCentre(viewer()->getNextButton()));
    waitForTurn();
    EXPECT_EQ(viewer()->getIndex(), 2);
    EXPECT_FALSE(viewer()->getNextButton()->isVisible());
    swipe(-300);
    EXPECT_EQ(viewer()->getIndex(), 2) << "past the oldest photo";
    EXPECT_TRUE(near(pixelAt(engine::Vec2(320, 560)), kRose));
    swipe(200);
    EXPECT_EQ(viewer()->getIndex(), 1);
    // From index 1 the first tap leads to 0. The second arrives before that turn has ended and
    // must not carry the view below the first photo.
    tap(worldCentre(viewer()->getPreviousButton()));
    tap(worldCentre(viewer()->getPreviousButton())); // a fast second tap while the page turns
    waitForTurn();
    EXPECT_EQ(viewer()->getIndex(), 0);
    // Four turns really happened: a swipe and an arrow towards the older photos, then a swipe and
    // an arrow back. It is a lower bound, so a sound for a swipe that sprang back does no harm.
    EXPECT_GE(requestsOf("effect", "Sounds/toolspageturn.mp3"), 4u);

    tap(worldCentre(viewer()->getCloseButton()));
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(albumScene()->getGrid()->isVisible());
}

// In the window a parent pages through a big album with the keys and the wheel; over the gate they do nothing.
TEST_F(AlbumSceneTest, TheKeysAndTheWheelScrollTheGridAndTurnTheBigPhoto) {
    for (int minute = 0; minute < 30; ++minute) savePhoto(minute, kSky, 72, 128);
    openAlbum();
    GridView* grid = albumScene()->getGrid();
    // The offset is lowest at the top of the grid and rises to 0 at the bottom. With a step of 250
    // and a top of -1000, an offset of -750 is row 1 and an offset of 0 is row 4.
    const float step = grid->getStep(), top = grid->getScrollView()->getContentOffset().y;
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    const auto rowShown = [&] {
        // Long enough for the scrolling to come to rest, so that the offset read is the final one.
        app->advance(3);
        return (grid->getScrollView()->getContentOffset().y - top) / step;
    };
    // This need not be a whole number, since the grid's height seldom ends exactly on a row when
    // its lower end meets the view.
    const float lastRow = -top / step;
    // The cases form one journey: each input starts where the one before it stopped, so adding,
    // removing or moving a case changes the rows expected after it.
    struct Case {
        const char* name;
        std::function<void()> input;
        float row;
    };
    const Case onGrid[] = {
        {"down", [&] { keys->dispatchKey(engine::Key::Down); }, 1},
        {"page down", [&] { keys->dispatchKey(engine::Key::PageDown); }, 1 + float(grid->stepsInView())},
        {"page up", [&] { keys->dispatchKey(engine::Key::PageUp); }, 1},
        {"two notches down", [&] { keys->dispatchWheel(2); }, 3},
        {"end", [&] { keys->dispatchKey(engine::Key::End); }, lastRow},
        {"one notch up, from the end", [&] { keys->dispatchWheel(-1); }, std::round(lastRow - 1)},
        {"home", [&] { keys->dispatchKey(engine::Key::Home); }, 0},
        {"up at the top", [&] { keys->dispatchKey(engine::Key::Up); }, 0},
    };
    for (const Case& c : onGrid) {
        SCOPED_TRACE(c.name);
        c.input();
        EXPECT_FLOAT_EQ(rowShown(), c.row);
    }

    // The last grid case ends at the top, so card 0 is built and in sight for this tap.
    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);
    // Here row means the index of the photo shown. With 30 photos End leads to 29, and Left at 0
    // stays there.
    const Case onPhoto[] = {
        {"right", [&] { keys->dispatchKey(engine::Key::Right); }, 1},
        {"a notch down", [&] { keys->dispatchWheel(1); }, 2},
        {"page up", [&] { keys->dispatchKey(engine::Key::PageUp); }, 1},
        {"end", [&] { keys->dispatchKey(engine::Key::End); }, 29},
        {"home", [&] { keys->dispatchKey(engine::Key::Home); }, 0},
        {"left at the first", [&] { keys->dispatchKey(engine::Key::Left); }, 0},
    };
    for (const Case& c : onPhoto) {
        SCOPED_TRACE(c.name);
        c.input();
        waitForTurn();
        EXPECT_EQ(viewer()->getIndex(), int(c.row));
    }
    tapDelete();
    ASSERT_NE(gate(), nullptr);
    // If these passed through the gate, End would jump to the last photo and the wheel would move
    // on from there, so an index of 0 shows that neither arrived.
    keys->dispatchKey(engine::Key::End);
    keys->dispatchWheel(3);
    waitForTurn();
    EXPECT_EQ(viewer()->getIndex(), 0) << "the gate in front takes the keys, and does nothing with them";
}

// The big photo reads as a picture in the album, not as the live photo scene: it lies on the album's white
// card, with the album's background around it.
TEST_F(AlbumSceneTest, TheBigPhotoLiesOnTheAlbumsCardOverTheAlbumsBackground) {
    savePhoto(1, kRose);
    openAlbum();
    const engine::Vec2 aside(8, 300);
    // Read before the viewer opens, at the left edge where the card does not reach, and compared
    // exactly afterwards: a view that dimmed or covered the album would change it.
    const engine::Color4B background = pixelAt(aside);
    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);
    const engine::Rect photo = viewer()->getShownSprite()->boundingBox();
    EXPECT_TRUE(near(pixelAt(photo.origin + engine::Vec2(photo.size.width / 2, photo.size.height / 2)), kRose));
    // The rims are read 5 outside the photo, so a margin of more than 10 on either side keeps
    // those points on the screen.
    ASSERT_GT(photo.getMinX(), 10) << "room for the card around the photo";
    ASSERT_LT(photo.getMaxX(), 630);
    const engine::Vec2 rims[] = {{photo.getMinX() - 5, photo.getMidY()}, {photo.getMaxX() + 5, photo.getMidY()},
                                 {photo.getMidX(), photo.getMaxY() + 5}, {photo.getMidX(), photo.getMinY() - 5}};
    for (const engine::Vec2& rim : rims) {
        SCOPED_TRACE(testing::Message() << "rim at " << rim.x << ", " << rim.y);
        EXPECT_TRUE(near(pixelAt(rim), {255, 255, 255}));
    }
    EXPECT_EQ(pixelAt(aside), background) << "the album's background around the card";
    EXPECT_GT(photo.getMinY(), viewer()->getDeleteButton()->boundingBox().getMaxY()) << "clear of the buttons";
    EXPECT_LT(photo.getMaxY(), viewer()->getCloseButton()->boundingBox().getMinY());
}

TEST_F(AlbumSceneTest, OneFingerTurnsAndBackMidSwipeClosesTheViewer) {
    savePhoto(1, kRose);
    savePhoto(2, kSky);
    openAlbum();
    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);
    // Finger 0 goes down first and stays down, so the turn belongs to it. The 300 that finger 1
    // then drags would turn the page if it were on its own.
    app->touchDown(0, engine::Vec2(320, 600));
    app->step();
    app->drag(engine::Vec2(400, 500), engine::Vec2(100, 500), 10, 1); // a second finger swipes
    waitForTurn();
    EXPECT_EQ(viewer()->getIndex(), 0);

    // The first finger has moved 120 to the left and is still down when Back comes, so the viewer
    // closes with a page half turned.
    app->touchMove(0, engine::Vec2(200, 600));
    app->step();
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(viewer(), nullptr) << "Back closes the view in the middle of the swipe";
    // The finger outlives the viewer it was dragging. Its last move and its lifting must neither
    // reach the closed view nor open a card of the grid below.
    app->touchMove(0, engine::Vec2(100, 600));
    app->touchUp(0, engine::Vec2(100, 600));
    app->advance(0.5);
    ASSERT_NE(albumScene(), nullptr);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(albumScene()->getPhotos().size(), 2u);
}

// Goes through every way of not deleting before the real one: a wrong answer at the gate, No in
// the dialog, and Back in the dialog. The gate is asked anew each time, as an earlier right answer
// does not count for the next deletion.
TEST_F(AlbumSceneTest, DeletingAPhotoAsksAGrownUpThenConfirmsAndTakesItsThumbnail) {
    const std::string older = savePhoto(1, kRose);
    const std::string newer = savePhoto(2, kSky);
    // Only the newer photo gets a recipe, so its deletion can be checked to take the recipe file
    // along.
    writeRecipe(newer);
    openAlbum();
    const std::string thumbnails = engine::FileUtils::getInstance().getWritablePath() + "thumbnails/";
    auto thumbnailCount = [&] {
        return std::distance(std::filesystem::directory_iterator(thumbnails),
                             std::filesystem::directory_iterator());
    };
    EXPECT_EQ(thumbnailCount(), 2);
    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);

    tapDelete();
    ASSERT_NE(gate(), nullptr) << "a grown-up is asked first";
    EXPECT_EQ(albumScene()->getDialog(), nullptr);
    answerGate(false);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(albumScene()->getDialog(), nullptr);

    tapDelete();
    answerGate(true);
    ASSERT_NE(albumScene()->getDialog(), nullptr);
    answerDialog(false);
    EXPECT_TRUE(std::filesystem::exists(newer));

    tapDelete();
    answerGate(true);
    ASSERT_NE(albumScene()->getDialog(), nullptr);
    app->key(engine::Key::Back);
    app->advance(0.5);
    EXPECT_EQ(albumScene()->getDialog(), nullptr) << "Back answers no";
    EXPECT_TRUE(std::filesystem::exists(newer));
    ASSERT_NE(viewer(), nullptr);

    tapDelete();
    answerGate(true);
    answerDialog(true);
    EXPECT_FALSE(std::filesystem::exists(newer));
    EXPECT_FALSE(std::filesystem::exists(RecipeFile::pathFor(newer))) << "its recipe goes with it";
    EXPECT_TRUE(std::filesystem::exists(older));
    EXPECT_EQ(requestsOf("effect", "Sounds/photo_delete.mp3"), 1u);
    // One is left: the deleted photo's thumbnail went, and the other photo kept its own.
    EXPECT_EQ(thumbnailCount(), 1);
    ASSERT_NE(viewer(), nullptr) << "the next photo shows";
    EXPECT_EQ(viewer()->getPhoto().path, older);
    EXPECT_TRUE(near(pixelAt(engine::Vec2(320, 560)), kRose));

    // The viewer has moved on to the older photo by itself, so this second deletion needs no new
    // tap on a card.
    tapDelete();
    answerGate(true);
    answerDialog(true);
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_EQ(viewer(), nullptr) << "the last photo gone, the empty album shows";
    EXPECT_TRUE(albumScene()->getEmptyNote()->isVisible());
    EXPECT_EQ(thumbnailCount(), 0);
}

TEST_F(AlbumSceneTest, APhotoWithARecipeOpensAgainInTheShareSceneAndComesBackToIt) {
    const std::string plain = savePhoto(1, kRose);
    const std::string drawn = savePhoto(2, kSky);
    writeRecipe(drawn);
    openAlbum();
    // Card 1 is the older photo, the one without a recipe.
    tap(worldCentre(card(1)));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_FALSE(viewer()->getDrawAgainButton()->isVisible()) << "a photo without a recipe is only a picture";
    swipe(200);
    ASSERT_EQ(viewer()->getPhoto().path, drawn);
    ASSERT_TRUE(viewer()->getDrawAgainButton()->isVisible());

    // The place is noted once, so the second tap lands on the same spot without asking the viewer
    // for its button again after the first tap.
    const engine::Vec2 drawAgain = worldCentre(viewer()->getDrawAgainButton());
    app->tap(drawAgain);
    app->tap(drawAgain); // a fast second tap pushes nothing more
    app->step();
    app->advance(kSettleSeconds);
    ShareScene* share = running<ShareScene>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getBackdropNumber(), 3);
    EXPECT_EQ(share->getHistory()->getActions().size(), 2u) << "the doodles come back as steps to undo";

    // The share scene was pushed over the album, so Back uncovers the album with its viewer still
    // on the same photo.
    app->key(engine::Key::Back);
    app->advance(kSettleSeconds);
    ASSERT_NE(albumScene(), nullptr) << "back in the album, not in a dress scene";
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->getPhoto().path, drawn);
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_NE(albumScene(), nullptr);
}

TEST_F(AlbumSceneTest, ADamagedPhotoShowsAPlainPlaceholderWithOneLine) {
    savePhoto(1, kRose);
    // The bytes begin with the signature of a JPEG, so the file passes for a photo by name and by
    // its start and fails only when it is decoded. Minute 5 makes it the newest, card 0.
    std::ofstream(album() + "Mirthvale 2026-12-25 10-05-00.jpg") << "\xff\xd8\xff not really a photo";
    openAlbum();
    ASSERT_EQ(albumScene()->getPhotos().size(), 2u);
    engine::Texture2D* placeholder = uiTexture("album/placeholder.png");
    ASSERT_NE(placeholder, nullptr);
    // Textures are compared by address, so this holds as long as every user of the placeholder
    // shares one texture.
    EXPECT_EQ(albumScene()->getThumbnail(0)->getTexture(), placeholder);
    EXPECT_NE(albumScene()->getThumbnail(1)->getTexture(), placeholder);
    // Must be counted before the photo is opened: the viewer logs a line of its own that contains
    // the same words.
    EXPECT_EQ(linesWith("10-05-00.jpg cannot be shown"), 1u);

    tap(worldCentre(card(0)));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->getShownSprite()->getTexture(), placeholder);
    EXPECT_EQ(linesWith("PhotoViewer: " + album() + "Mirthvale 2026-12-25 10-05-00.jpg cannot be shown"), 1u);
    swipe(-200);
    EXPECT_EQ(viewer()->getIndex(), 1) << "the album goes on past it";
}

// A tiny picture or a thin strip is no damaged photo: it fills the card's window as far as its shape lets it.
TEST_F(AlbumSceneTest, TinyAndOddlyShapedPicturesFitTheCardsWindow) {
    struct Case {
        int width, height;
        engine::Size shown;
    };
    // The window is 160 wide. 2 x 3 is enlarged 80 times to 160 x 240. 4000 x 10 shrinks to a
    // 25th, which would leave a height of 0.4, so it is held at 1 to stay visible.
    const Case cases[] = {{1, 1, {160, 160}}, {2, 3, {160, 240}}, {4000, 10, {160, 1}}};
    for (size_t i = 0; i < std::size(cases); ++i) savePhoto(int(i), kMint, cases[i].width, cases[i].height);
    openAlbum();
    const engine::Texture2D* placeholder = uiTexture("album/placeholder.png");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Newest first: the last saved is card 0.
        engine::Sprite* thumbnail = albumScene()->getThumbnail(int(std::size(cases) - 1 - i));
        ASSERT_TRUE(albumScene()->isThumbnailLoaded(int(std::size(cases) - 1 - i)));
        EXPECT_NE(thumbnail->getTexture(), placeholder);
        EXPECT_NEAR(thumbnail->boundingBox().size.width, c.shown.width, 0.5);
        // The tolerance of 0.5 still tells the strip's height of 1 from the bare 0.4 that scaling
        // alone would give.
        EXPECT_NEAR(thumbnail->boundingBox().size.height, c.shown.height, 0.5);
    }
    EXPECT_EQ(linesWith("cannot be shown"), 0u);
}

TEST_F(AlbumSceneTest, TheFolderButtonOnlyWhereAFileManagerCanOpen) {
    openAlbum();
    EXPECT_EQ(albumScene()->getFolderButton(), nullptr) << "headless play opens no folders";
    // Whether there is a button is seen anew on each opening, so every change of the settings is
    // followed by a fresh visit from the title.
    tap(worldCentre(albumScene()->getBackButton()));
    app->advance(1);

    platform::DesktopPlatform::allowFolderOpening(true);
    platform::DesktopPlatform::setOpenerProgram("mirthvale-no-such-file-manager");
    openAlbum();
    EXPECT_EQ(albumScene()->getFolderButton(), nullptr) << "no opener program";
    tap(worldCentre(albumScene()->getBackButton()));
    app->advance(1);

    // "true" stands in for the file manager: it takes the folder and does nothing.
    platform::DesktopPlatform::setOpenerProgram("true");
    openAlbum();
    ASSERT_NE(albumScene()->getFolderButton(), nullptr);
    tap(worldCentre(albumScene()->getFolderButton()));
    // The log shows that the folder was asked for exactly once and with the album's own path; the
    // next line checks that the program could be started.
    EXPECT_EQ(linesWith("STSystemFunction::openFolder: " + album()), 1u);
    EXPECT_EQ(linesWith("cannot start"), 0u);
}

} // namespace
