// The ways on and out of the dress scene: paging the category bar with the next button and then the photo for
// the share scene, and the back, home and reset confirmations, which Back closes.
#include "Classes/HomeScene.h"
#include "Classes/SelectScene.h"
#include "Classes/ShareScene.h"
#include "Classes/data/Look.h"
#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Label.h"
#include "tests/support/DressFixture.h"

#include <functional>

namespace {

// Drives a live dress scene with taps, keys and stepped frames, then checks which scene is running
// and what it holds. Each test opens a model's scene through the fixture, sends input, lets frames
// or seconds pass, and only then reads the result, because scene changes and page turns need that
// time. The paging tests follow the category bar to its last page and on to the share scene, and
// the photo tests compare raw pixels. The confirmation tests run each question through its Yes
// button and through Back, with a ConfirmCase supplying the differences.
class NavigationTest : public DressFixture {};

TEST_F(NavigationTest, NextTurnsToPageOneThenTwoThenHandsThePhotoOn) {
    DressScene* scene = open(2);
    TableView* bar = scene->getCategoryBar();
    ASSERT_EQ(bar->getCountPage(), 3);
    // The bar opens on page 0, so the page number is also the number of taps made: one tap leaves
    // the offset at -640, two at -1280.
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // Counted before the tap, so the check below asks for one more sound per turn and not for
        // a running total.
        const size_t turns = requestsOf("effect", "Sounds/toolspageturn.mp3");
        tapNext(scene);
        // Longer than the half second in which a further tap on next is ignored, so the next
        // round's tap counts.
        app->advance(0.6);
        EXPECT_FLOAT_EQ(bar->getContentOffset().x, -640.0f * page);
        EXPECT_EQ(bar->getCurrentPageIndex(), page);
        EXPECT_EQ(requestsOf("effect", "Sounds/toolspageturn.mp3"), turns + 1);
        // The dots lie 40 apart in layout units: x is 400 for page 1 and 440 for page 2. layout()
        // turns that into the scene's own coordinates before the comparison.
        const engine::Vec2 dot = layout(scene, {360.0f + 40 * page, 120});
        EXPECT_NEAR(scene->getActivePageDot()->getPosition().x, dot.x, 0.01);
        EXPECT_EQ(running<DressScene>(), scene);
    }
    tapNext(scene);
    app->step(2);
    // The third tap must not scroll past the last page. The bar can still be read because the
    // dress scene stays on the stack beneath the share scene, which is also why the stack size is
    // 2 below.
    EXPECT_FLOAT_EQ(bar->getContentOffset().x, -1280);
    ShareScene* share = running<ShareScene>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getModel(), 2);
    ASSERT_NE(share->getSnapshot(), nullptr);
    EXPECT_EQ(share->getSnapshot()->getTexture()->getPixelsWide(), int(screenSize.width));
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u);
}

// The share scene's buttons answer from its first frames; only a second tap on the next button is kept away.
TEST_F(NavigationTest, TheShareScenesButtonsAnswerAsSoonAsItShows) {
    DressScene* scene = open(2);
    for (int page = 1; page <= 2; ++page) {
        tapNext(scene);
        app->advance(0.6);
    }
    tapNext(scene);
    app->step();
    ShareScene* share = running<ShareScene>();
    ASSERT_NE(share, nullptr);
    // Children are indexed from 0, so the pens button is found one below kPens.
    tap(worldCentre(share->getButtonMenu()->getChildren()[0 + ShareScene::kPens - 1]));
    EXPECT_TRUE(share->getPensPanel()->isVisible()) << "a tap a frame after the share scene showed";
    // The dress scene is still alive under the share scene, so its next button still tells where a
    // hurried second tap would land.
    tapNext(scene);
    EXPECT_EQ(running<ShareScene>(), share) << "the second tap of a double tap on next does not go back";
}

// The first tap turns the page, the one 0.2 s later is ignored, and the one after the pause turns
// again, which shows that the lock ends by itself.
TEST_F(NavigationTest, ASecondNextWithinHalfASecondDoesNothing) {
    DressScene* scene = open(1);
    tapNext(scene);
    app->advance(0.2);
    tapNext(scene);
    app->advance(0.6);
    // By now 0.8 s have passed since the first tap. Had the second tap counted, the offset would
    // be -1280 already.
    EXPECT_FLOAT_EQ(scene->getCategoryBar()->getContentOffset().x, -640);
    tapNext(scene);
    app->advance(0.6);
    EXPECT_FLOAT_EQ(scene->getCategoryBar()->getContentOffset().x, -1280);
}

TEST_F(NavigationTest, PagingHidesTheOpenIconBar) {
    DressScene* scene = open(4);
    tapCategory(scene, 0);
    // Without this the last check would also pass for a panel that never opened.
    ASSERT_TRUE(scene->getIconPanel()->isVisible());
    tapNext(scene);
    EXPECT_FALSE(scene->getIconPanel()->isVisible());
}

TEST_F(NavigationTest, ThePhotoShowsTheModelWithOpenEyesAndNoBackdrop) {
    DressScene* scene = open(3);
    // The dress scene's model as drawn, eyes open or shut.
    const auto drawn = [&](bool eyesShut) {
        // The eyes are set by hand, so the drawing does not depend on where the blink happens to
        // be.
        scene->getClosedEyes()->setVisible(eyesShut);
        engine::RefPtr<engine::RenderTexture> shot = engine::RenderTexture::create(640, 1138);
        shot->begin();
        scene->getContentLayer()->visit();
        shot->end();
        engine::RefPtr<engine::Image> image = shot->newImage();
        // The bytes are copied out because the image is released when the lambda returns.
        return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
    };
    const std::vector<uint8_t> open = drawn(false);
    // Does two jobs: it proves that shut eyes change the pixels, without which the equality below
    // would show nothing, and it leaves the eyes shut for the screenShot() that follows.
    ASSERT_NE(drawn(true), open);
    scene->screenShot();
    app->step();
    ShareScene* share = running<ShareScene>();
    ASSERT_NE(share, nullptr);
    engine::RefPtr<engine::Image> photo = share->getSnapshot()->newImage();
    EXPECT_EQ(std::vector<uint8_t>(photo->getData(), photo->getData() + photo->getDataLen()), open)
        << "taken in the middle of a blink, the photo still has her eyes open";
    auto alphaAt = [&](engine::Vec2 world) {
        // Image rows run from the top while world y runs upwards, so the row is flipped: in a
        // photo 1138 high, y = 2 is row 1135.
        const int row = photo->getHeight() - 1 - int(world.y);
        // Four bytes a pixel with alpha last. In a photo 640 wide, (2, 2) reads byte (1135 * 640 +
        // 2) * 4 + 3.
        return photo->getData()[(size_t(row) * photo->getWidth() + int(world.x)) * 4 + 3];
    };
    // The lower-left corner is backdrop and tool table in the scene and nothing in the photo; she is there.
    EXPECT_EQ(alphaAt({2, 2}), 0);
    EXPECT_EQ(alphaAt(scene->getBody()->getPosition()), 255);
}

// The photo is of the content layer as it shows: a burst of stars still running is in it.
TEST_F(NavigationTest, ThePhotoHoldsTheStarBurstsStillRunning) {
    DressScene* scene = open(2);
    pick(scene, 0, 3);
    // Gives the burst from the pick some frames to spread, so that its stars are visible in the
    // drawing.
    app->step(20);
    const auto pixelsOf = [](engine::RenderTexture* shot) {
        engine::RefPtr<engine::Image> image = shot->newImage();
        return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
    };
    // Drawn by hand just before screenShot() with no frame stepped between them, so the stars
    // stand in the same places in both pictures. A step here would move them and break the
    // comparison at the end.
    engine::RefPtr<engine::RenderTexture> live = engine::RenderTexture::create(640, 1138);
    live->begin();
    scene->getContentLayer()->visit();
    live->end();
    // photograph() works from the look alone, which knows nothing of the running burst. If the two
    // pictures were equal, the final check could not tell whether the stars were kept.
    engine::RefPtr<engine::RenderTexture> lookAlone = DressScene::photograph(scene->currentLook());
    ASSERT_TRUE(lookAlone);
    ASSERT_NE(pixelsOf(live.get()), pixelsOf(lookAlone.get())) << "the stars show over her";
    scene->screenShot();
    app->step();
    ShareScene* share = running<ShareScene>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(pixelsOf(share->getSnapshot()), pixelsOf(live.get()));
}

// The second Back must close the open dialog and neither stack another one nor leave the scene.
TEST_F(NavigationTest, BackOpensOneDialogAndASecondBackClosesIt) {
    DressScene* scene = open(2);
    app->key(engine::Key::Back);
    app->step();
    const auto dialogs = dialogsOf(scene);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getTag(), scene->getDialogTag());
    app->key(engine::Key::Back);
    app->step();
    EXPECT_TRUE(dialogsOf(scene).empty());
    EXPECT_EQ(running<DressScene>(), scene);
}

// Asking again after a cancel matters because a dialog that closed without clearing the scene's
// record of it would make the next Back do nothing.
TEST_F(NavigationTest, CancellingPlaysTheButtonSoundAndBackAsksAgain) {
    DressScene* scene = open(2);
    app->key(engine::Key::Back);
    app->step();
    ASSERT_EQ(dialogsOf(scene).size(), 1u);
    answer(dialogsOf(scene)[0], false);
    EXPECT_EQ(running<DressScene>(), scene);
    EXPECT_TRUE(dialogsOf(scene).empty());
    EXPECT_EQ(requestsOf("effect", "Sounds/up_button.mp3"), 1u);
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(dialogsOf(scene).size(), 1u);
}

// One question of the dress scene: how to raise it, the language key of its text, whether that
// text's line break is shortened before comparing, and a test for the scene that Yes leads to. The
// name becomes the end of the test's name.
struct ConfirmCase {
    const char* name;
    std::function<void(DressScene*, platform::HeadlessApp&)> ask;
    const char* expectedText;
    bool oneLineBreak;
    std::function<bool(engine::Scene*)> isNext;
};

class Confirmations : public DressFixture, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirmations, TheYesButtonLeadsToItsScene) {
    const ConfirmCase& c = GetParam();
    DressScene* scene = open(2);
    c.ask(scene, *app);
    app->step();
    ASSERT_EQ(dialogsOf(scene).size(), 1u);
    const std::string language = Util::getLanguageType();
    // The expected text is looked up in the current language, so the test holds whichever language
    // is set.
    std::string text = DataManager::sharedDataManager()->getLanguage(c.expectedText, language);
    if (c.oneLineBreak) Util::replaceStr(text, "\r\n", "\n");
    EXPECT_EQ(dialogsOf(scene)[0]->getContentLabel()->getString(), text);
    // The order must be strictly lower: a sibling with the same z order as the dialog fails too.
    for (engine::Node* child : scene->getUILayer()->getChildren()) {
        if (child != dialogsOf(scene)[0]) {
            EXPECT_LT(child->getZOrder(), dialogsOf(scene)[0]->getZOrder()) << "drawn over the dialog's dim";
        }
    }
    answer(dialogsOf(scene)[0], true);
    app->advance(0.5);
    engine::Scene* next = engine::Director::getInstance()->getRunningScene();
    EXPECT_TRUE(c.isNext(next));
    // Needed for the reset, whose next scene is also a DressScene: the type check alone would pass
    // if nothing had happened.
    EXPECT_NE(next, scene);
    EXPECT_GE(requestsOf("effect", "Sounds/up_button.mp3"), 1u);
}

// Whichever question is open, Back takes it back and asks nothing new.
TEST_P(Confirmations, BackClosesIt) {
    DressScene* scene = open(2);
    GetParam().ask(scene, *app);
    app->step();
    ASSERT_EQ(dialogsOf(scene).size(), 1u);
    app->key(engine::Key::Back);
    // Half a second is as long as the Yes test waits for its new scene, so a scene change started
    // by mistake would show here.
    app->advance(0.5);
    EXPECT_TRUE(dialogsOf(scene).empty());
    EXPECT_EQ(running<DressScene>(), scene);
}

// Back arrives as a key, while home and reset call onMenuClick() directly with 1 and 2 and no
// sender. Only the reset text is compared with its line breaks untouched.
INSTANTIATE_TEST_SUITE_P(
    Answers, Confirmations,
    testing::Values(
        ConfirmCase{"BackToTheSelection",
                    [](DressScene*, platform::HeadlessApp& app) { app.key(engine::Key::Back); }, "return_txt",
                    true, [](engine::Scene* s) { return dynamic_cast<SelectScene*>(s) != nullptr; }},
        ConfirmCase{"HomeToTheTitle",
                    [](DressScene* scene, platform::HeadlessApp&) { scene->onMenuClick(1, nullptr); },
                    "home_txt", true,
                    [](engine::Scene* s) { return dynamic_cast<HomeScene*>(s) != nullptr; }},
        ConfirmCase{"ResetToAFreshScene",
                    [](DressScene* scene, platform::HeadlessApp&) { scene->onMenuClick(2, nullptr); },
                    "reset_txt", false,
                    [](engine::Scene* s) { return dynamic_cast<DressScene*>(s) != nullptr; }}),
    [](const testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

TEST_F(NavigationTest, ResetRebuildsTheDefaultLook) {
    DressScene* scene = open(2);
    pick(scene, 0, 3);
    scene->onDress(137);
    // Makes sure that the look really changed before the reset: index 3 is the fourth hair, hence
    // hair_04.
    ASSERT_EQ(worn(scene, 21)->getTexture(), contentTexture("hair/02/hair_04_back.png"));
    scene->onMenuClick(2, nullptr);
    app->step();
    answer(dialogsOf(scene)[0], true);
    DressScene* fresh = running<DressScene>();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, scene);
    // The same three components that DefaultDress expects for model 2. No top is among them, so
    // the slot tagged 23 must be empty again.
    for (int id : {107, 121, 179}) expectWears(fresh, id);
    EXPECT_EQ(worn(fresh, 23), nullptr) << "the top picked before the reset is still worn";
    EXPECT_EQ(fresh->getModel(), 2);
}

TEST_F(NavigationTest, TheDialogsButtonsOverAnOpenIconBarAnswerTheDialog) {
    DressScene* scene = open(2);
    tapCategory(scene, 0);
    ASSERT_TRUE(scene->getIconPanel()->isVisible());
    // The texture stands for the hair she wears: unchanged after the dialog's answer, changed
    // after the icon tap.
    engine::Texture2D* hair = worn(scene, 21)->getTexture();
    app->key(engine::Key::Back);
    app->step();
    ASSERT_EQ(dialogsOf(scene).size(), 1u);
    answer(dialogsOf(scene)[0], false);
    EXPECT_EQ(worn(scene, 21)->getTexture(), hair) << "the tap went to the icon under the dialog";
    EXPECT_TRUE(dialogsOf(scene).empty());
    // The same row is tapped once the dialog is gone, to show that touches reach the icons again.
    tapIcon(scene, 2);
    EXPECT_NE(worn(scene, 21)->getTexture(), hair) << "the icon bar stayed deaf after the dialog";
}

} // namespace
