// The share scene pushed over a stand-in for the dress scene on a 720 x 1280 surface (visible area 640 x
// 1137.78): its layout, the pens and the picker, the button lock, the photo and every way back.
#include "Classes/ShareScene.h"
#include "Classes/ContentLayer.h"
#include "Classes/Depends/Color4BFromString.h"
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/Depends/PensLayer.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/Layer/GridView.h"
#include "engine/base/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/DoodleCanvas.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TakenPhoto.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

using engine::Vec2;

// Waited after one button tap before the next. A tap 0.1 or 0.15 s after an accepted one is
// ignored, while one that follows this wait counts, so leaving the wait out makes a later press do
// nothing.
constexpr double kPastTheLock = 0.35;

// Puts the share scene on top of a plain scene, so that going back has somewhere to land, and
// drives it by taps at the world centres of its real controls. Tests therefore depend on what is
// on screen: a hidden panel or a button still locked changes what a tap does.
class ShareSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        openShare();
    }

    // Kept apart from SetUp so that a derived fixture can change the assets before the scene is
    // built. A failed ASSERT here only ends this method, but googletest then skips the test body
    // because the fatal failure happened during SetUp.
    void openShare() {
        dressStandIn = engine::Scene::create();
        show(dressStandIn.get());
        // A red square as the dressed model's picture.
        engine::RenderTexture* shot = engine::RenderTexture::create(100, 100);
        // Opaque pure red is easy to tell from the backdrops and from black ink when the photo
        // test probes single pixels.
        shot->clear(1, 0, 0, 1);
        // Model 2 opens on bg_show2.jpg. Several tests rely on that 2 as the backdrop number they
        // start from.
        share = ShareScene::scene(2);
        ASSERT_TRUE(share);
        share->addShotNode(shot);
        engine::Director::getInstance()->pushScene(share.get());
        app->step();
        app->advance(kSettleSeconds);
        ASSERT_EQ(running<ShareScene>(), share.get());
        // Drops the sounds asked for while the scene opened, so that a test counting requests
        // starts from zero. The show music is among them, which is why its test opens the scene by
        // itself.
        engine::AudioEngine::getInstance().clearRequests();
    }

    // Finds a button by the enum value stored in the item's user data, not by tag or by order in
    // the menu. It gives null when no child carries that value or when the child is not a menu
    // item.
    engine::MenuItem* button(ShareScene::Button which) const {
        for (engine::Node* child : share->getButtonMenu()->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == which)
                return dynamic_cast<engine::MenuItem*>(child);
        return nullptr;
    }
    // Starts the button lock but does not wait for it to end. That is left to the caller, so that
    // the lock test can tap again inside it.
    void press(ShareScene::Button which) { tap(worldCentre(button(which))); }
    void pressPen(int pen) { tap(worldCentre(share->getPensMenu()->getChildByTag(pen))); }
    // Opens the panel and taps a pen button.
    void choosePen(int pen) {
        // The pens button toggles the panel, so pressing it while the panel is already open would
        // close it and the pen tap would miss.
        if (!share->getPensPanel()->isVisible()) {
            press(ShareScene::kPens);
            // The pens are not locked themselves. The wait keeps the opening press from swallowing
            // a button press that a test makes next.
            app->advance(kPastTheLock);
        }
        pressPen(pen);
        app->step();
    }
    // Needs a picker that has already been made, so a coloured pen must have been chosen first.
    // The index counts from 0, and one that matches no child taps nothing, which shows only in the
    // checks that follow.
    void chooseSwatch(int index) {
        GridView* grid = share->getPenPicker()->getGrid();
        for (engine::Node* child : grid->getMenu()->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == index) tap(worldCentre(child));
        app->step();
    }
    // Two conditions are needed: there is no picker at all before a coloured pen is first chosen,
    // and one that exists counts as shown only while it hangs on the scene.
    bool pickerShown() const {
        return share->getPenPicker() && share->getPenPicker()->getParent() == share.get();
    }
    WriteNode* canvas() const { return share->getDoodleCanvas(); }
    // Draws with whatever pen or eraser is current. The step after the drag runs a frame before a
    // test reads the base canvas.
    void doodle(Vec2 from, Vec2 to) {
        app->drag(from, to, 10);
        app->step();
    }

    // Held by the test as well as by the director, so both scenes can still be compared and
    // questioned after the share scene has been popped.
    engine::RefPtr<engine::Scene> dressStandIn;
    engine::RefPtr<ShareScene> share;
};

TEST_F(ShareSceneTest, LaysOutBackdropButtonsPanelCanvasAndSnapshot) {
    EXPECT_EQ(share->getModel(), 2);
    EXPECT_EQ(share->getBackdrop()->getTexture(), uiTexture("share/bg_show2.jpg"));
    EXPECT_EQ(share->getBackdrop()->getParent(), share->getBgLayer());
    EXPECT_NEAR(share->getBackdrop()->getPositionX(), 320, 0.01);
    EXPECT_NEAR(share->getBackdrop()->getPositionY(), screenSize.height / 2, 0.01);

    // With anchor {1, 0} or {1, 1} the position is the button's right edge, so x = 620 leaves 20
    // points to the edge of the 640 wide area. Heights are scaled and x is not: 20 becomes 23.70,
    // 945 becomes 1120.00 and 820 becomes 971.85.
    struct ButtonCase {
        ShareScene::Button button;
        const char* picture;
        Vec2 anchor;
        Vec2 position;
    };
    const ButtonCase buttons[] = {
        // Design points scaled by 1137.78 / 960 upwards.
        {ShareScene::kBackdrop, "share/bg.png", {0.5f, 0}, {80, 23.70f}},
        {ShareScene::kPens, "share/open.png", {0.5f, 0}, {320, 23.70f}},
        {ShareScene::kEraser, "share/eraser.png", {1, 0}, {620, 23.70f}},
        {ShareScene::kPrevious, "public_btn_prev.png", {1, 1}, {620, 1120.00f}},
        {ShareScene::kPhoto, "share/photo.png", {1, 1}, {620, 971.85f}},
    };
    // Undo and redo are not among these five. They are reached through getters of their own, and
    // the overlap test relies on their absence from this menu.
    EXPECT_EQ(share->getButtonMenu()->getChildrenCount(), 5u);
    EXPECT_EQ(share->getButtonMenu()->getParent(), share->getUILayer());
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.picture);
        engine::MenuItem* item = button(c.button);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getAnchorPoint(), c.anchor);
        EXPECT_NEAR(item->getPositionX(), c.position.x, 0.01);
        EXPECT_NEAR(item->getPositionY(), c.position.y, 0.01);
        EXPECT_EQ(item->getContentSize(), uiTexture(c.picture)->getContentSize());
    }

    engine::Sprite* panel = share->getPensPanel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getParent(), share->getUILayer());
    EXPECT_EQ(panel->getZOrder(), 20);
    EXPECT_EQ(panel->getPosition(), Vec2(320, 206));
    ASSERT_EQ(share->getPensMenu()->getChildrenCount(), 6u);
    for (int pen = 0; pen < 6; ++pen) {
        SCOPED_TRACE(pen);
        engine::Node* item = share->getPensMenu()->getChildByTag(pen);
        ASSERT_TRUE(item);
        // The pens stand 100 points apart inside the panel, from x = 100 for pen 0 to x = 600 for
        // pen 5.
        EXPECT_EQ(item->getPosition(), Vec2(100 + 100.0f * pen, 60));
        const std::string picture = std::string("share/doodles/icon_") + ShareScene::penName(pen) + ".png";
        EXPECT_EQ(item->getContentSize(), uiTexture(picture)->getContentSize());
    }

    ASSERT_TRUE(canvas());
    EXPECT_EQ(canvas()->getParent(), share->getContentLayer());
    EXPECT_EQ(canvas()->getZOrder(), 12);
    EXPECT_EQ(canvas()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(canvas()->getBaseCanvas()->getTexture()->getPixelsWide(), 640);
    // The canvas drops the fraction of 1137.78, while a photo is rounded up to 1138 rows, so the
    // two heights differ by one.
    EXPECT_EQ(canvas()->getBaseCanvas()->getTexture()->getPixelsHigh(), 1137);

    engine::RenderTexture* shot = share->getSnapshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getParent(), share->getContentLayer());
    EXPECT_EQ(shot->getZOrder(), 0);
    EXPECT_NEAR(shot->getPositionX(), 320, 0.01);
    // 568.89 - 50 = 518.89, the centre from which the photo test works out the red square's edges.
    EXPECT_NEAR(shot->getPositionY(), 1137.78f / 2 - 50, 0.01);
    EXPECT_EQ(shot->getTexture()->getTexParameters().magFilter, engine::GL_LINEAR);
    EXPECT_EQ(share->getPenPicker(), nullptr) << "made when a coloured pen is first chosen";
    // -1 stands for no pen chosen yet, since 0 is already the pencil.
    EXPECT_EQ(share->getCurrentPen(), -1);
    EXPECT_EQ(canvas()->getPenType(), PenTypeNone);
}

TEST_F(ShareSceneTest, TheBackdropButtonPicksAnyOfTheFourBackdropsAsArc4randomSays) {
    engine::Random::seed(11);
    std::vector<int> expected;
    // The low two bits give 0 to 3, and adding 1 gives the file number: a draw of 6 has low bits 2
    // and so means bg_show3.jpg.
    for (int i = 0; i < 24; ++i) expected.push_back(int(engine::Random::arc4random() & 3) + 1);
    // Seeding again replays the same draws for the scene. The forecast holds only as long as
    // nothing else calls arc4random between the presses, so a new random effect in the scene would
    // upset this test.
    engine::Random::seed(11);
    std::set<int> seen;
    int repeats = 0, previous = 2;
    for (int number : expected) {
        press(ShareScene::kBackdrop);
        app->advance(kPastTheLock);
        EXPECT_EQ(share->getBackdrop()->getTexture(),
                  uiTexture("share/bg_show" + std::to_string(number) + ".jpg"));
        // After a repeat the previous picture is the one on screen and rightly still cached, so
        // only a real change can show that the old texture was let go.
        if (number != previous) {
            EXPECT_EQ(engine::TextureCache::getInstance().textureForKey(
                          Util::getUIFilePath("share/bg_show" + std::to_string(previous) + ".jpg")),
                      nullptr)
                << "the backdrop left is not kept beside the one shown";
        }
        seen.insert(number);
        repeats += number == previous;
        previous = number;
    }
    // This and the next check depend on the seed: its 24 draws must hit all four numbers and
    // repeat one directly. Another seed or a shorter run needs both looked at again.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_GT(repeats, 0) << "the backdrop already shown may come again";
}

TEST_F(ShareSceneTest, APenDrawnOnTheSceneLandsInTheBaseCanvasWhenTheFingerLifts) {
    choosePen(0);
    EXPECT_FALSE(share->getPensPanel()->isVisible());
    EXPECT_EQ(canvas()->getPenType(), PenTypePlain);
    doodle({100, 600}, {300, 600});
    engine::RenderTexture* base = canvas()->getBaseCanvas();
    // The canvas sits at (0, 0) unscaled, so world points serve directly as canvas pixels. (200,
    // 600) is the middle of the stroke, and the probe 50 points higher shows that the ink stays
    // near the line.
    EXPECT_EQ(canvasPixel(base, 200, 600), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(canvasPixel(base, 200, 650).a, 0);
    EXPECT_EQ(pixelAt({200, 600}), (engine::Color4B{0, 0, 0, 255})) << "the doodle shows over the picture";
}

TEST_F(ShareSceneTest, ThePencilResetsTheSizeAndAnOpenedPickerReappliesTheSlider) {
    choosePen(3);
    ASSERT_TRUE(pickerShown());
    EXPECT_FLOAT_EQ(canvas()->getBrushScale(), 1.0f) << "the slider starts at 100";
    // The slider works in hundredths of the full brush, so 40 gives a scale of 0.4.
    share->getPenPicker()->getSlider()->setValue(40);
    EXPECT_FLOAT_EQ(canvas()->getBrushScale(), 0.4f);
    chooseSwatch(2);
    EXPECT_EQ(canvas()->getPenType(), PenTypeChalk);

    // The pencil has no picker and sets type, colour, opacity and size in one go. The slider
    // itself keeps its 40, which matters for the next pen.
    choosePen(0);
    EXPECT_EQ(canvas()->getPenType(), PenTypePlain);
    EXPECT_FLOAT_EQ(canvas()->getBrushScale(), 1.0f);
    EXPECT_EQ(canvas()->getMainColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(canvas()->getMainOpacity(), 255);
    EXPECT_FALSE(pickerShown());

    // Showing the picker applies the slider to the current pen at once: the pencil goes from 1.0
    // to 0.4 before any swatch is chosen, and closing does not undo that.
    choosePen(2);
    ASSERT_TRUE(pickerShown());
    tap(worldCentre(share->getPenPicker()->getCloseMenu()->getChildren()[0]));
    app->step();
    EXPECT_FALSE(pickerShown());
    EXPECT_EQ(canvas()->getPenType(), PenTypePlain) << "closing keeps the pencil";
    EXPECT_FLOAT_EQ(canvas()->getBrushScale(), 0.4f) << "with the slider's remembered size";
    EXPECT_TRUE(share->getPensPanel()->isVisible()) << "closing leaves the panel shown";
}

TEST_F(ShareSceneTest, WhileThePickerIsShownNoTouchReachesTheCanvasOrTheButtons) {
    // The pencil is chosen first so that a touch slipping past the picker would leave ink. With no
    // pen yet, an empty canvas would prove nothing.
    choosePen(0);
    choosePen(1);
    ASSERT_TRUE(pickerShown());
    engine::Texture2D* backdrop = share->getBackdrop()->getTexture();
    doodle({40, 300}, {40, 700});
    press(ShareScene::kBackdrop);
    press(ShareScene::kEraser);
    press(ShareScene::kPrevious);
    app->advance(kPastTheLock);
    EXPECT_EQ(countInkedPixels(canvas()->getBaseCanvas()), 0);
    EXPECT_EQ(share->getBackdrop()->getTexture(), backdrop);
    EXPECT_EQ(canvas()->getPenType(), PenTypePlain);
    EXPECT_EQ(running<ShareScene>(), share.get());
    EXPECT_TRUE(pickerShown());
}

TEST_F(ShareSceneTest, PanelRulesForThePensButtonEraserSwatchAndPencil) {
    // The panel is taken through each way of hiding it: a second press of its button, a swatch,
    // the eraser and the pencil. Each stage has to open it again first, either directly or through
    // choosePen.
    press(ShareScene::kPens);
    EXPECT_TRUE(share->getPensPanel()->isVisible());
    app->advance(kPastTheLock);
    press(ShareScene::kPens);
    EXPECT_FALSE(share->getPensPanel()->isVisible());
    app->advance(kPastTheLock);

    // A coloured pen only opens the picker. The choice is complete with the swatch, and that is
    // when picker and panel go away together.
    choosePen(4);
    EXPECT_TRUE(share->getPensPanel()->isVisible()) << "the panel stays under the picker";
    chooseSwatch(0);
    EXPECT_FALSE(share->getPensPanel()->isVisible());
    EXPECT_FALSE(pickerShown());

    press(ShareScene::kPens);
    app->advance(kPastTheLock);
    press(ShareScene::kEraser);
    EXPECT_FALSE(share->getPensPanel()->isVisible());
    EXPECT_EQ(canvas()->getPenType(), PenTypeEraser);
    ASSERT_TRUE(canvas()->getEraserBrush());
    app->advance(kPastTheLock);

    choosePen(0);
    EXPECT_FALSE(share->getPensPanel()->isVisible());
}

TEST_F(ShareSceneTest, ASecondButtonTapWithinTheLockDoesNothingButPenButtonsAreFree) {
    press(ShareScene::kPens);
    app->advance(0.1);
    // Were this tap accepted, it would toggle the panel shut again, so a panel still visible means
    // the tap was ignored.
    press(ShareScene::kPens);
    EXPECT_TRUE(share->getPensPanel()->isVisible()) << "0.1 s after the first tap";
    app->advance(0.05);
    press(ShareScene::kEraser);
    EXPECT_NE(canvas()->getPenType(), PenTypeEraser);
    // Sent while the eraser press just above is still refused, which shows that the pens do not go
    // through the buttons' lock.
    pressPen(0);
    EXPECT_EQ(canvas()->getPenType(), PenTypePlain) << "the pens are not locked";
    // About 0.45 s after the first tap, the only button tap so far that counted.
    app->advance(0.3);
    press(ShareScene::kEraser);
    EXPECT_EQ(canvas()->getPenType(), PenTypeEraser);
}

TEST_F(ShareSceneTest, ChoosingAPenButtonDoesNotDoodleUnderThePanel) {
    choosePen(0);
    // The first call leaves the pencil active, so the second one taps the panel with a pen that
    // could draw. A touch passing through the panel would leave a dot below it.
    choosePen(0);
    EXPECT_EQ(countInkedPixels(canvas()->getBaseCanvas()), 0);
}

TEST_F(ShareSceneTest, TheMagicPenStampsThePictureOfTheChosenSwatch) {
    choosePen(0);
    const engine::Color3B black{0, 0, 0};
    choosePen(5);
    // Swatches count from 0 and the picture files from 1, so swatch 6 must stamp magic_pen_7.png.
    chooseSwatch(6);
    EXPECT_EQ(canvas()->getPenType(), PenTypeMagic);
    ASSERT_TRUE(canvas()->getMainBrush());
    // This pen takes a picture as its brush instead of a colour, which is why the black set by the
    // pencil has to survive.
    EXPECT_EQ(canvas()->getMainBrush()->getTexture(), uiTexture("share/doodles/magic_pen/magic_pen_7.png"));
    EXPECT_EQ(canvas()->getMainColor(), black) << "colours are left as they were";
    EXPECT_EQ(linesWith("-------------PaintScene ongridItemClick magicPen path is "
                        "share/doodles/magic_pen/magic_pen_7.png"),
              1u);
}

TEST_F(ShareSceneTest, APhotoHoldsBackdropSnapshotAndDoodlesButNoButtonsOrPanel) {
    choosePen(0);
    doodle({100, 900}, {300, 900});
    // The panel is opened on purpose: a photo taken with it hidden could not show that the scene
    // leaves it out.
    press(ShareScene::kPens);
    app->advance(kPastTheLock);
    ASSERT_TRUE(share->getPensPanel()->isVisible());
    // What the screen shows with the interface layer hidden, before the saved-photo alert covers it.
    share->getUILayer()->setVisible(false);
    engine::Director::getInstance()->drawScene();
    const engine::Texture2D* frame = engine::Director::getInstance()->getFrameBuffer();
    // Copied out, because later frames are drawn into the same buffer and would change what the
    // photo is compared with.
    const std::vector<uint8_t> withoutInterface(
        frame->getPixels(), frame->getPixels() + size_t(frame->getStride()) * frame->getPixelsHigh());
    // Shown again before the shutter is pressed, so that hiding the interface for the photo is
    // left to the scene. It must also bring the layer back afterwards, which is checked below.
    share->getUILayer()->setVisible(true);

    TakenPhoto photo;
    // Must come before the press, since the photo is expected to have arrived by the time the
    // press returns.
    photo.listenTo(share.get());
    press(ShareScene::kPhoto);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_camera.mp3"), 1u);
    EXPECT_TRUE(share->getUILayer()->isVisible());
    ASSERT_EQ(photo.count, 1);
    ASSERT_EQ(photo.width, 640);
    ASSERT_EQ(photo.height, 1138);
    // Compares whole buffers, so a difference in size fails as well as a single differing byte.
    EXPECT_TRUE(photo.pixels == withoutInterface);

    // Rows are stored from the top while y counts from the bottom. For (320, 470) the row is 1138
    // - 1 - 470 = 667, and the pixel starts at byte (667 * 640 + 320) * 4 = 1708800.
    auto photoPixel = [&photo](int x, int y) {
        const uint8_t* p = photo.pixels.data() + (size_t(photo.height - 1 - y) * photo.width + x) * 4;
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    };
    // The red snapshot spans 270..370 across and 468.9..568.9 up: centred 50 points below the middle.
    EXPECT_EQ(photoPixel(320, 470), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(photoPixel(320, 567), (engine::Color4B{255, 0, 0, 255}));
    // The probes stay a pixel or more away from the square's edges at 468.9 and 568.9, where red
    // may be blended with the backdrop.
    EXPECT_NE(photoPixel(320, 571), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_NE(photoPixel(320, 466), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(photoPixel(200, 900), (engine::Color4B{0, 0, 0, 255}));
    // (320, 206) is where the pens panel is placed, so the screen shows the panel there and the
    // photo what lies behind it.
    EXPECT_NE(photoPixel(320, 206), pixelAt({320, 206})) << "the panel is on screen, not in the photo";
}

TEST_F(ShareSceneTest, ASavedPhotoIsAJpegOfTheWholeVisibleArea) {
    press(ShareScene::kPhoto);
    const std::string album = scratch.path() + "/Mirthvale";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(album)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(files[0]).extension(), ".jpg");
    const std::string bytes = ScratchDirectory::readFile(files[0]);
    // The format is read from the bytes, since the extension alone would not show how the file was
    // encoded. JPEG loses detail, so the decoded picture is compared by size and not by pixels.
    EXPECT_EQ(engine::Image::detectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              engine::Image::Format::Jpeg);
    engine::RefPtr<engine::Image> decoded = engine::adopt(new engine::Image());
    ASSERT_TRUE(decoded->initWithImageFile(files[0]));
    EXPECT_EQ(decoded->getWidth(), 640);
    EXPECT_EQ(decoded->getHeight(), 1138);

    app->advance(kPastTheLock);
    press(ShareScene::kPhoto);
    // Counts the files again: two photos taken moments apart need different names, or the second
    // would replace the first.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(album), std::filesystem::directory_iterator()), 2)
        << "the next photo is another file";
}

TEST_F(ShareSceneTest, BackPopsToTheDressSceneEvenWithThePickerOpenAndOnlyOnce) {
    choosePen(2);
    ASSERT_TRUE(pickerShown());
    app->key(engine::Key::Back);
    // Sent with no step in between, as in a quick double press. Both presses make their sound, but
    // only one may pop: a second pop would take the dress scene off the stack too.
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), dressStandIn.get());
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), 2u);
}

TEST_F(ShareSceneTest, ThePreviousButtonPopsBackToTheDressScene) {
    press(ShareScene::kPrevious);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), 1u);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), dressStandIn.get());
    EXPECT_EQ(share->getPenPicker(), nullptr) << "the picker is given up when the scene leaves";
}

TEST_F(ShareSceneTest, TheShowMusicPlaysOnlyWithSoundOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        // Each round starts the game anew with its sound setting, and both scenes are made after
        // that so that they belong to the new run.
        launch(720, 1280, sound);
        // Cleared before the scene is made, not after it as in openShare, because the request for
        // the music comes while the scene is opening.
        engine::AudioEngine::getInstance().clearRequests();
        dressStandIn = engine::Scene::create();
        show(dressStandIn.get());
        share = ShareScene::scene(1);
        engine::Director::getInstance()->pushScene(share.get());
        app->step();
        EXPECT_EQ(requestsOf("music", "Sounds/show.mp3"), sound ? 1u : 0u);
    }
}

// A pen table of known colours, with the gaps a broken package could have.
const char* const kPenInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>highlighters</key><array>
  <dict><key>pen</key><string>{1,2,3,4}</string><key>stroke</key><string>{240,84,100,60}</string></dict>
  <dict><key>pen</key><string>{1,2,3,4}</string></dict>
</array>
<key>bicolor</key><array>
  <dict><key>pen</key><string>{10,20,30,255}</string><key>stroke</key><string>{200,100,50,128}</string></dict>
  <dict><key>stroke</key><string>{1,1,1,1}</string></dict>
</array>
<key>watercolour</key><array>
  <dict><key>pen</key><string>{0,128,255,90}</string><key>stroke</key><string>{9,9,9,9}</string></dict>
  <dict><key>pen</key><string>{300,0,0,0}</string></dict>
</array>
</dict></plist>
)";

// The world rectangle a node covers (no rotation in these scenes).
engine::Rect worldBox(const engine::Node* node) {
    // Both corners go through the node's transform, so scale and parents are included. The content
    // size alone would give the unscaled size.
    const engine::Vec2 low = node->convertToWorldSpace(Vec2(0, 0));
    const engine::Size size = node->getContentSize();
    const engine::Vec2 high = node->convertToWorldSpace(Vec2(size.width, size.height));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// Returns a copy, so a saved state does not change with later strokes. It takes four bytes as one
// value and reads width times height of them in one run (640 * 1137 = 727680), which relies on
// rows without padding.
std::vector<uint32_t> basePixels(const WriteNode* canvas) {
    const engine::Texture2D* texture = canvas->getBaseCanvas()->getTexture();
    const auto* p = reinterpret_cast<const uint32_t*>(texture->getPixels());
    return std::vector<uint32_t>(p, p + size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()));
}

TEST_F(ShareSceneTest, UndoAndRedoSitClearOfEveryOtherControlAndSleepWithNothingToDo) {
    engine::MenuItem* undo = share->getUndoButton();
    engine::MenuItem* redo = share->getRedoButton();
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->getContentSize(), uiTexture("share/undo.png")->getContentSize());

    std::vector<std::pair<std::string, engine::Rect>> others;
    for (engine::Node* item : share->getButtonMenu()->getChildren())
        others.push_back({"button", worldBox(item)});
    // The panel and the picker are opened before they are measured, so their boxes are those of
    // the controls as the player sees them.
    press(ShareScene::kPens);
    app->advance(kPastTheLock);
    others.push_back({"pens panel", worldBox(share->getPensPanel())});
    choosePen(1);
    ASSERT_TRUE(pickerShown());
    // Only the picker's sprites are measured. Its children of other types are passed over and do
    // not count as something to keep clear of.
    for (engine::Node* child : share->getPenPicker()->getChildren())
        if (dynamic_cast<engine::Sprite*>(child)) others.push_back({"picker", worldBox(child)});
    const engine::Rect mine[] = {worldBox(undo), worldBox(redo)};
    EXPECT_FALSE(mine[0].intersectsRect(mine[1]));
    for (const engine::Rect& box : mine) {
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxY(), 1137.78f);
        for (const auto& [what, other] : others) EXPECT_FALSE(box.intersectsRect(other)) << what;
    }
}

// Over the beach's sun a see-through faded button looks broken: a resting one is as solid as the awake one,
// in light greys.
TEST_F(ShareSceneTest, AFadedUndoOrRedoIsAsSolidAsTheAwakeOneAndLightGrey) {
    for (const char* name : {"undo", "redo"}) {
        SCOPED_TRACE(name);
        const engine::Texture2D* awake = uiTexture(std::string("share/") + name + ".png");
        const engine::Texture2D* resting = uiTexture(std::string("share/") + name + "_off.png");
        ASSERT_TRUE(awake && resting);
        ASSERT_EQ(awake->getContentSize(), resting->getContentSize());
        int solid = 0, mismatched = 0, coloured = 0, dark = 0;
        for (int y = 0; y < awake->getPixelsHigh(); ++y) {
            for (int x = 0; x < awake->getPixelsWide(); ++x) {
                // Rows are found through each picture's own stride, since the two textures need
                // not pad their rows alike.
                const uint8_t* a = awake->getPixels() + y * awake->getStride() + x * 4;
                const uint8_t* r = resting->getPixels() + y * resting->getStride() + x * 4;
                mismatched += a[3] != r[3];
                // Opacity has already been compared for this pixel. Colour is judged on fully
                // opaque ones only, so soft edges do not blur the result.
                if (r[3] != 255) continue;
                ++solid;
                // The braces matter: this form of std::minmax returns copies, while the form with
                // two arguments returns references. A spread of 200, 190, 170 is 30 and passes as
                // grey; 200, 150, 150 gives 50 and counts as coloured.
                const auto [lo, hi] = std::minmax({r[0], r[1], r[2]});
                coloured += hi - lo > 40;
                dark += (r[0] + r[1] + r[2]) / 3 < 90;
            }
        }
        EXPECT_EQ(mismatched, 0) << "the faded picture has the awake one's shape and opacity";
        // Keeps the colour checks from passing on an empty or nearly transparent picture, where
        // there would be nothing to count.
        EXPECT_GT(solid, 5000);
        EXPECT_EQ(coloured, 0) << "its colours are drained";
        EXPECT_LT(dark, solid / 10) << "light, not muddy (the outline and the arrow may stay darker)";
    }
}

TEST_F(ShareSceneTest, UndoAndRedoStepThroughStrokesAndBackdropsAndSavingKeepsThem) {
    choosePen(0);
    const std::vector<uint32_t> blank = basePixels(canvas());
    doodle({100, 600}, {300, 600});
    const std::vector<uint32_t> oneStroke = basePixels(canvas());
    press(ShareScene::kEraser);
    app->advance(kPastTheLock);
    doodle({200, 500}, {200, 700});
    const std::vector<uint32_t> erased = basePixels(canvas());
    // Makes sure the eraser really crossed the ink. Otherwise two neighbouring steps would look
    // alike and an undo that did nothing would pass.
    ASSERT_NE(erased, oneStroke);
    engine::Random::seed(5);
    press(ShareScene::kBackdrop);
    app->advance(kPastTheLock);
    const int backdrop = share->getBackdropNumber();
    // The backdrop must change, or undoing it could not be told from doing nothing. A different
    // seed has to meet this too.
    ASSERT_NE(backdrop, 2) << "seed 5 picks another backdrop";
    EXPECT_TRUE(share->getUndoButton()->isEnabled());
    EXPECT_FALSE(share->getRedoButton()->isEnabled());

    press(ShareScene::kPhoto);
    app->advance(kPastTheLock);
    ASSERT_EQ(share->getHistory()->getActions().size(), 3u) << "a photo is no step and forgets none";

    // What each tap must leave behind, in order. The first undo takes back the backdrop alone, so
    // the pixels stay those of the erased state; the next two take back the eraser and the stroke.
    // A null sound means the sound is not checked, not that there is none.
    const struct {
        bool undo;
        const std::vector<uint32_t>* pixels;
        int backdrop;
        const char* sound;
    } steps[] = {{true, &erased, 2, "Sounds/button_previous.mp3"},
                 {true, &oneStroke, 2, nullptr},
                 {true, &blank, 2, nullptr},
                 {false, &oneStroke, 2, "Sounds/button_next.mp3"},
                 {false, &erased, 2, nullptr},
                 {false, &erased, backdrop, nullptr}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        engine::AudioEngine::getInstance().clearRequests();
        // The taps follow one another without waiting for the button lock, so undo and redo must
        // stay usable in quick succession.
        tap(worldCentre(steps[i].undo ? share->getUndoButton() : share->getRedoButton()));
        EXPECT_EQ(basePixels(canvas()), *steps[i].pixels);
        EXPECT_EQ(share->getBackdropNumber(), steps[i].backdrop);
        EXPECT_EQ(share->getBackdrop()->getTexture(),
                  uiTexture("share/bg_show" + std::to_string(steps[i].backdrop) + ".jpg"));
        if (steps[i].sound) {
            EXPECT_EQ(requestsOf("effect", steps[i].sound), 1u);
        }
    }
    EXPECT_FALSE(share->getRedoButton()->isEnabled());
    // Takes back the backdrop and the eraser, leaving two actions to redo. The new stroke below
    // must discard both.
    share->undo();
    share->undo();
    EXPECT_TRUE(share->getRedoButton()->isEnabled());
    // The eraser was the last tool chosen, so the pencil is picked again to lay down ink.
    choosePen(0);
    doodle({100, 800}, {300, 800});
    EXPECT_FALSE(share->getRedoButton()->isEnabled()) << "a new stroke ends what could be redone";
}

// Each stroke tells the history only the rows it may have changed: with every pen, a smaller brush and the
// eraser cutting across earlier ink, stepping back and forth must still give every canvas to the pixel.
TEST_F(ShareSceneTest, EveryPenAndTheEraserStepBackAndForthToThePixel) {
    // The size is in slider units, so 40 means a brush of 0.4. The strokes cross or run close to
    // one another, so that restoring too few rows for one shows up as damage to another.
    struct Stroke {
        int pen; // -1: the eraser
        int swatch;
        float size;
        Vec2 from, to;
    };
    const Stroke strokes[] = {{0, 0, 100, {60, 1010}, {300, 1050}},  {1, 2, 100, {60, 960}, {310, 920}},
                              {2, 6, 100, {60, 860}, {90, 420}},     {3, 4, 40, {580, 840}, {550, 420}},
                              {4, 8, 100, {40, 330}, {600, 360}},    {5, 4, 100, {150, 780}, {500, 780}},
                              {-1, 0, 100, {250, 1100}, {190, 300}}, {0, 0, 100, {20, 20}, {620, 1100}}};
    // Entry 0 is the blank canvas and entry i the canvas after i strokes, so stroke i - 1 leads
    // from entry i - 1 to entry i. Both loops below count on this.
    std::vector<std::vector<uint32_t>> states{basePixels(canvas())};
    for (const Stroke& stroke : strokes) {
        if (stroke.pen < 0) {
            press(ShareScene::kEraser);
            app->advance(kPastTheLock);
        } else {
            choosePen(stroke.pen);
            // The pencil opens no picker, so there is no swatch to tap for it.
            if (stroke.pen != 0) chooseSwatch(stroke.swatch);
        }
        // Has to follow the choice of tool: the pencil resets the size to 1.0 and an opening
        // picker applies the slider, and either would override a size set earlier.
        share->SliderClick(stroke.size);
        doodle(stroke.from, stroke.to);
        states.push_back(basePixels(canvas()));
        ASSERT_NE(states.back(), states[states.size() - 2]) << "pen " << stroke.pen << " drew nothing";
    }
    // Starts with i = 8, where undoing stroke 7 must give entry 7, and ends with the blank canvas.
    // It stops at the first mismatch, since the states after it would be built on a wrong canvas.
    for (size_t i = std::size(strokes); i > 0; --i) {
        share->undo();
        ASSERT_EQ(basePixels(canvas()), states[i - 1]) << "undoing stroke " << i - 1;
    }
    for (size_t i = 1; i <= std::size(strokes); ++i) {
        share->redo();
        ASSERT_EQ(basePixels(canvas()), states[i]) << "redoing stroke " << i - 1;
    }
}

TEST_F(ShareSceneTest, OneFingerDoodlesAtATimeAndATakenTouchKeepsItsStroke) {
    choosePen(0);
    app->touchDown(0, {100, 600});
    app->step();
    app->touchMove(0, {300, 600});
    app->step();
    app->touchDown(1, {100, 900});
    app->step();
    app->touchMove(1, {300, 900});
    app->step();
    app->touchUp(1, {300, 900});
    app->step();
    EXPECT_TRUE(canvas()->isStrokeActive())
        << "the second finger neither ends nor joins the first one's stroke";
    // A touch the system takes away ends the stroke like a lifted finger: the ink stays and counts
    // as one action that can be undone.
    app->touchCancel(0);
    app->step();
    EXPECT_FALSE(canvas()->isStrokeActive());
    engine::RenderTexture* base = canvas()->getBaseCanvas();
    EXPECT_EQ(canvasPixel(base, 200, 600), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(canvasPixel(base, 200, 900).a, 0);
    ASSERT_EQ(share->getHistory()->getActions().size(), 1u);
    share->undo();
    EXPECT_EQ(canvasPixel(base, 200, 600).a, 0);
}

// Runs the same scene on the small pen table above, so that colours can be checked against known
// numbers and gaps can be met on purpose.
class ShareScenePenInfoTest : public ShareSceneTest {
protected:
    void SetUp() override {
        // Calls the base fixture directly and skips ShareSceneTest::SetUp, which would open the
        // scene before the table below is in place.
        GameFixture::SetUp();
        scratch.writeAsset("Database/PenInfo.plist", kPenInfo);
        // The scratch folder comes first, so its pen table is found ahead of the game's own, while
        // pictures and other files still come from the game's assets.
        engine::FileUtils::getInstance().setSearchPaths({scratch.assets(), std::string(MV_ASSET_DIR) + "/"});
        openShare();
    }
};

// The colours and opacities the canvas must hold after the swatch is tapped. A case that should
// leave the second colour alone expects the marker values set beforehand.
struct SwatchCase {
    int pen;
    int swatch;
    PenType type;
    engine::Color3B main;
    uint8_t mainOpacity;
    engine::Color3B second;
    uint8_t secondOpacity;
};

TEST_F(ShareScenePenInfoTest, ASwatchSetsThePenTypeAndColoursOfThePenTable) {
    const engine::Color3B untouched{0, 0, 255};
    // A highlighter draws in white and takes its second colour from "stroke"; its "pen" entry of
    // {1,2,3,4} is not used. A bicolor pen takes both entries. Watercolour becomes a plain pen
    // with the "pen" colour, and its "stroke" of {9,9,9,9} is ignored.
    const SwatchCase cases[] = {
        {1, 0, PenTypeHighlighter, {255, 255, 255}, 255, {240, 84, 100}, 60},
        {1, 1, PenTypeHighlighter, {255, 255, 255}, 255, untouched, 5},
        {2, 0, PenTypeBicolor, {10, 20, 30}, 255, {200, 100, 50}, 128},
        {4, 0, PenTypePlain, {0, 128, 255}, 90, untouched, 5},
        // An out-of-range number makes the colour transparent black: strokes that cannot be seen.
        {4, 1, PenTypePlain, {0, 0, 0}, 0, untouched, 5},
    };
    for (const SwatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << ShareScene::penName(c.pen) << " swatch " << c.swatch);
        // Set anew for each case, since an earlier swatch may have changed the second colour and
        // would hide whether this one left it alone.
        canvas()->setSecondColor(untouched);
        canvas()->setSecondOpacity(5);
        choosePen(c.pen);
        ASSERT_TRUE(pickerShown());
        chooseSwatch(c.swatch);
        EXPECT_FALSE(pickerShown());
        EXPECT_EQ(canvas()->getPenType(), c.type);
        EXPECT_EQ(canvas()->getMainColor(), c.main);
        EXPECT_EQ(canvas()->getMainOpacity(), c.mainOpacity);
        EXPECT_EQ(canvas()->getSecondColor(), c.second);
        EXPECT_EQ(canvas()->getSecondOpacity(), c.secondOpacity);
    }
    EXPECT_EQ(linesWith("-------------PaintScene ongridItemClick strokeColor is {200,100,50,128}"), 1u);
    EXPECT_EQ(linesWith("-------------PaintScene ongridItemClick penColor is {0,128,255,90}"), 1u);
}

TEST_F(ShareScenePenInfoTest, AGapInThePenInfoKeepsTheCurrentPenWithOneLine) {
    // bicolor swatch 2 lacks "pen", chalk has no entry at all, highlighters has no swatch 3.
    const std::pair<int, int> gaps[] = {{2, 1}, {3, 0}, {1, 2}};
    // Gives the canvas a known pen, plain and black, that each gap below must leave as it is.
    choosePen(0);
    for (const auto& [pen, swatch] : gaps) {
        SCOPED_TRACE(testing::Message() << ShareScene::penName(pen) << " swatch " << swatch);
        // The log keeps the lines of earlier rounds, so the count is taken before each tap and
        // must grow by exactly one.
        const size_t before = linesWith("the pen stays as it was");
        choosePen(pen);
        chooseSwatch(swatch);
        EXPECT_EQ(linesWith("the pen stays as it was"), before + 1);
        EXPECT_EQ(canvas()->getPenType(), PenTypePlain);
        EXPECT_EQ(canvas()->getMainColor(), (engine::Color3B{0, 0, 0}));
        // The picker closes even though nothing was set, so a gap does not leave the player stuck
        // in it.
        EXPECT_FALSE(pickerShown());
    }
}

} // namespace
