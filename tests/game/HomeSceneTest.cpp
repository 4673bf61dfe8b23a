// The scene base (tool menu, commands, settings menu answers, layout placement, Back routing) and the title
// scene (buttons, sound switch, the 0.5 s lock, the quit confirmation).
#include "Classes/HomeScene.h"
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/ShrinkMenu.h"
#include "Classes/SelectScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/GameFixture.h"

#include <filesystem>

namespace {

// A scene that keeps every default of the base and counts what it is asked to do.
class ProbeScene : public MyScene {
public:
    // Creation takes two steps, the constructor and then initScene. The result is autoreleased, so
    // a test that still needs the scene after another one is shown has to hold a RefPtr to it.
    static ProbeScene* make() {
        auto scene = engine::adopt(new ProbeScene());
        scene->initScene();
        return engine::autoreleased(scene);
    }
    void screenShot() override {}
    void clearMakeup() override { ++resets; }
    void gotoNextScene() override { ++nexts; }
    void lockTableView() override {}
    void unlockTableView() override {}
    int resets = 0, nexts = 0;
};

// Gives null when the normal image is missing or is no Sprite. The tests compare the texture by
// pointer, not by pixels.
engine::Texture2D* normalTexture(engine::MenuItemImage* item) {
    auto* sprite = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    return sprite ? sprite->getTexture() : nullptr;
}

// The fraction is of the node's own content size: {0, 0} is its origin corner, {1, 1} the opposite
// corner and {0.5, 0.5} the centre. The result is in world space, so it can be handed to tap.
engine::Vec2 worldCorner(engine::Node* node, engine::Vec2 fraction) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width * fraction.x, s.height * fraction.y));
}

// The expected values are rounded to two decimals, such as 533.33 for 533.333, so an exact
// comparison would fail.
void expectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << "x";
    EXPECT_NEAR(actual.y, expected.y, 0.01) << "y";
}

class SceneBaseTest : public GameFixture {};

TEST_F(SceneBaseTest, ToolButtonsHangFromTheTopRightCorner) {
    ProbeScene* scene = ProbeScene::make();
    scene->initToolMenu();
    show(scene);
    const auto& buttons = scene->getToolMenu()->getChildren();
    ASSERT_EQ(buttons.size(), 2u);
    // Child 0 is the left button: its right edge lies 122 units before that of child 1, and both
    // share the same top edge.
    expectNear(worldCorner(buttons[0], {1, 1}), {500, 1120});
    expectNear(worldCorner(buttons[1], {1, 1}), {622, 1120});
}

TEST_F(SceneBaseTest, ToolCommandsPlayTheirSoundsAfterActing) {
    ProbeScene* scene = ProbeScene::make();
    scene->initToolMenu();
    show(scene);
    // The next command is merely counted by the probe, so the same scene and menu are still there
    // for the second tap, on the previous button.
    tap(worldCorner(scene->getToolMenu()->getChildren()[1], {0.5f, 0.5f}));
    EXPECT_EQ(scene->nexts, 1);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_next.mp3"), 1u);
    tap(worldCorner(scene->getToolMenu()->getChildren()[0], {0.5f, 0.5f}));
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), 1u);
}

TEST_F(SceneBaseTest, AnUnknownCommandDoesNothingAndIsSilent) {
    ProbeScene* scene = ProbeScene::make();
    show(scene);
    auto* item = engine::MenuItemImage::create();
    // The command number travels in the item's user data, as an integer cast to a pointer. 7
    // stands for a number the callback does not handle.
    item->setUserData(reinterpret_cast<void*>(intptr_t(7)));
    scene->controlMenuCallback(item);
    EXPECT_TRUE(engine::AudioEngine::getInstance().requests().empty());
    EXPECT_EQ(scene->nexts + scene->resets, 0);
}

TEST_F(SceneBaseTest, BackWithTheDefaultPreviousActionDoesNothing) {
    ProbeScene* scene = ProbeScene::make();
    show(scene);
    app->key(engine::Key::Back);
    app->step(30);
    EXPECT_EQ(running<ProbeScene>(), scene);
}

TEST_F(SceneBaseTest, ActiveScenesAreRegisteredForKeysAndTouchesOnlyWhileOnStage) {
    // The reference keeps the first scene alive after the second has replaced it, so that its
    // pointer can still be looked up in the dispatcher.
    engine::RefPtr<ProbeScene> scene(ProbeScene::make());
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    show(scene.get());
    EXPECT_EQ(touches->getPriority(scene.get()), MyScene::kTouchPriority);
    // Counted with one probe on stage. A scene that failed to leave the centre would make the
    // count one higher after the swap.
    const size_t keyed = KeypadDispatchCenter::getInstance()->count();
    show(ProbeScene::make());
    EXPECT_FALSE(touches->isRegistered(scene.get()));
    EXPECT_EQ(KeypadDispatchCenter::getInstance()->count(), keyed);
}

TEST_F(SceneBaseTest, TheSoundItemWithSoundOffSwitchesItOnAndStartsTheRememberedMusic) {
    launch(720, 1280, false);
    ProbeScene* scene = ProbeScene::make();
    scene->initToolMenu();
    show(scene);
    // The launch and the scene change may have asked for sounds of their own; from here on the
    // list holds what the click causes.
    engine::AudioEngine::getInstance().clearRequests();
    auto* item = engine::MenuItemImage::create(Util::getUISprite("set_btn_sound_off.png"), nullptr);
    scene->onMenuClick(0, item);

    EXPECT_TRUE(soundOn);
    EXPECT_EQ(requestsOf("effect", "Sounds/up.mp3"), 0u);
    EXPECT_EQ(requestsOf("music", "Sounds/menu.mp3"), 1u);
    EXPECT_EQ(normalTexture(item), uiTexture("set_btn_sound_on.png"));
}

TEST_F(SceneBaseTest, SettingsItemsResetAndSlideWithSounds) {
    ProbeScene* scene = ProbeScene::make();
    scene->initToolMenu();
    show(scene);
    // Item 2 resets without needing the menu item, so null will do; item 0 changes the picture of
    // the item it is given.
    scene->onMenuClick(2, nullptr);
    EXPECT_EQ(scene->resets, 1);
    EXPECT_EQ(requestsOf("effect", "Sounds/up.mp3"), 1u);
    scene->onOpening();
    scene->onClosing();
    EXPECT_EQ(requestsOf("effect", "Sounds/button_setting_out.mp3"), 1u);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_setting_in.mp3"), 1u);
}

struct PlaceCase {
    int width, height;
    engine::Vec2 layout, expected;
};

class AdjustPos : public SceneBaseTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(AdjustPos, PlacesLayoutCoordinatesInTheCentredDesignArea) {
    const PlaceCase& c = GetParam();
    // The launch has to come first, because the placement depends on the design offset of the
    // surface.
    launch(c.width, c.height);
    engine::Node* node = engine::Node::create();
    ProbeScene::make()->adjustPos(node, c.layout.x, c.layout.y);
    expectNear(node->getPosition(), c.expected);
}

// The expected position is the layout position less (64, 32) plus the design offset. On 720 x 1280
// the offset is (0, 88.89), so y = -129 gives -129 - 32 + 88.89 = -72.11; on 1536 x 2048 it is
// (40, 0), so x = 64 gives 64 - 64 + 40 = 40.
INSTANTIATE_TEST_SUITE_P(Surfaces, AdjustPos,
                         testing::Values(PlaceCase{640, 960, {384, 512}, {320, 480}},
                                         PlaceCase{720, 1280, {384, -129}, {320, -72.11f}},
                                         PlaceCase{1536, 2048, {64, 32}, {40, 0}}));

class HomeTest : public GameFixture {
protected:
    // Buttons are found by their order in the menu: 0 is play, 1 the sound switch, 2 more games.
    // The cast is unchecked and the title has to be the running scene, so a change of order or
    // scene breaks the callers.
    engine::MenuItemImage* button(int index) const {
        return static_cast<engine::MenuItemImage*>(running<HomeScene>()->getMenu()->getChildren()[index]);
    }
    size_t dialogs() const {
        size_t n = 0;
        for (engine::Node* child : running<HomeScene>()->getChildren())
            n += dynamic_cast<Dialog*>(child) != nullptr;
        return n;
    }
};

// The title makes its storage folder; the album folder is made by the first photo saved.
TEST_F(HomeTest, TheGameStartsOnTheTitleWithItsMusicAndStorageFolder) {
    ASSERT_NE(running<HomeScene>(), nullptr);
    // The two folder names differ in the case of one letter, so this pair of checks needs a file
    // system that tells upper from lower case.
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path() + "/mirthvale"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/Mirthvale"));
    EXPECT_FALSE(categories.empty());
    EXPECT_EQ(SoundUtil::getInstance()->getCurrentMusic(), "Sounds/menu.mp3");
}

TEST_F(HomeTest, ButtonsSitWhereTheSurfaceScalesThem) {
    expectNear(worldCorner(button(0), {0.5f, 0.5f}), {320, 533.33f});
    expectNear(worldCorner(button(1), {0, 0}), {10, 35.56f});
    expectNear(worldCorner(button(2), {0, 0}), {493, 35.56f});
}

TEST_F(HomeTest, ThePlayButtonPulses) {
    app->advance(1);
    EXPECT_NEAR(button(0)->getScale(), 1.1f, 0.001);
    // The time adds up: the scale is 1.1 one second after the start and 0.9 after two.
    app->advance(1);
    EXPECT_NEAR(button(0)->getScale(), 0.9f, 0.001);
}

TEST_F(HomeTest, BackOpensOneQuitDialogAndASecondBackClosesIt) {
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_TRUE(running<HomeScene>()->isQuitDialogOpen());
    // With the dialog open, Back belongs to the dialog: it neither stacks a second one nor counts
    // as a yes, so the director must not have ended.
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_FALSE(running<HomeScene>()->isQuitDialogOpen());
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(HomeTest, TheNegativeAnswerClosesAndBackAsksAgain) {
    app->key(engine::Key::Back);
    app->advance(0.3);
    tap({420, 469.9f});
    app->advance(0.3);
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_FALSE(running<HomeScene>()->isQuitDialogOpen());
    app->key(engine::Key::Back);
    // Checked without a step in between: the dialog is added while the key is handled. It also
    // shows that the negative answer cleared the state that holds back a second dialog.
    EXPECT_EQ(dialogs(), 1u);
}

TEST_F(HomeTest, ThePositiveAnswerEndsTheSessionAndTheGame) {
    app->key(engine::Key::Back);
    app->advance(0.3);
    tap({220, 469.9f});
    app->advance(0.3);
    EXPECT_EQ(linesWith("STSystemFunction::endSession"), 1u);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(HomeTest, PlayTwiceWithinHalfASecondReplacesOnce) {
    const engine::Vec2 play(320, 533.33f);
    // Both presses are sent before a frame is stepped, so the title is still running when the
    // second one arrives. One play sound shows that the lock swallowed it.
    app->touchDown(0, play);
    app->touchUp(0, play);
    app->touchDown(0, play);
    app->touchUp(0, play);
    app->step();
    EXPECT_NE(running<SelectScene>(), nullptr);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_play.mp3"), 1u);
}

TEST_F(HomeTest, TheSoundSwitchIsLockedForHalfASecond) {
    const engine::Vec2 sound(60, 90);
    tap(sound);
    // Falls inside the lock and is ignored. Had it counted, the sound would be on again at the
    // next check.
    tap(sound);
    EXPECT_FALSE(SoundUtil::getInstance()->isEnabled());
    EXPECT_EQ(normalTexture(button(1)), uiTexture("home/home_btn_sound_off.png"));
    app->advance(0.5);
    tap(sound);
    EXPECT_TRUE(SoundUtil::getInstance()->isEnabled());
}

TEST_F(HomeTest, StartingWithSoundOffShowsTheOffPictureAndTappingStartsTheMusic) {
    launch(720, 1280, false);
    EXPECT_EQ(normalTexture(button(1)), uiTexture("home/home_btn_sound_off.png"));
    EXPECT_EQ(requestsOf("music", "Sounds/menu.mp3"), 0u);
    tap({60, 90});
    EXPECT_TRUE(soundOn);
    EXPECT_EQ(normalTexture(button(1)), uiTexture("home/home_btn_sound_on.png"));
    EXPECT_EQ(requestsOf("music", "Sounds/menu.mp3"), 1u);
    // The switch is already on when its own click sound is requested, so that sound is heard too.
    EXPECT_EQ(requestsOf("effect", "Sounds/button_common1.mp3"), 1u);
}

TEST_F(HomeTest, MoreGamesAsksThePlatformAndLeavesTheMenuEnabled) {
    tap({553, 98});
    EXPECT_TRUE(running<HomeScene>()->getMenu()->isEnabled());
    EXPECT_TRUE(engine::AudioEngine::getInstance().requests().empty());
}

TEST_F(HomeTest, ABackdropFillsTheBandsOfAWideSurface) {
    launch(1536, 2048);
    ASSERT_NE(running<HomeScene>(), nullptr);
    // Blank bands would show the cleared frame: black.
    for (engine::Vec2 band : {engine::Vec2(5, 480), engine::Vec2(715, 480), engine::Vec2(20, 900)}) {
        const engine::Color4B p = pixelAt(band);
        EXPECT_GT(p.r + p.g + p.b, 300) << band.x << "," << band.y;
    }
}

} // namespace
