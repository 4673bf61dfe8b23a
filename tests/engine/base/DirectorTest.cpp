// The director's scene stack, the transition hook, the end of the run and the frame buffer.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/WorkQueue.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A scene that writes its life-cycle calls into a shared journal.
class StageScene : public Scene {
public:
    // The fields are filled in after init and before the scene is handed out. The journal must
    // outlive the scene, because even the destructor writes to it.
    static StageScene* create(std::string name, std::vector<std::string>* journal, bool transition = false) {
        auto s = engine::adopt(new StageScene());
        s->init();
        s->_name = std::move(name);
        s->_journal = journal;
        s->_transition = transition;
        return engine::autoreleased(s);
    }
    // Lets a test pose as a transition, for which the director leaves out the exit of the scene
    // before it and the enter of the scene after it.
    bool isTransition() const override { return _transition; }
    // The entry is written before the base class runs, so the journal keeps the order in which the
    // calls arrive, whatever the base does during them.
    void onEnter() override {
        _journal->push_back(_name + ".enter");
        Scene::onEnter();
    }
    void onExit() override {
        _journal->push_back(_name + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        _journal->push_back(_name + ".cleanup");
        Scene::cleanup();
    }
    // This entry marks the moment the last reference is gone, which may be well after the
    // clean-up.
    ~StageScene() override { _journal->push_back(_name + ".freed"); }

private:
    std::string _name;
    std::vector<std::string>* _journal = nullptr;
    bool _transition = false;
};

// A folder of pictures written for one test, gone after it.
class PictureFolder {
public:
    // The process id in the name keeps test programs running side by side apart. Within one
    // process just one such folder may exist at a time, since the destructor removes the whole
    // directory.
    PictureFolder()
        : _dir(std::filesystem::temp_directory_path() / ("director_pictures_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_dir);
    }
    ~PictureFolder() { std::filesystem::remove_all(_dir); }
    // A PNG of one colour with alpha rising along the pixels; its full path.
    std::string write(const std::string& name, Color4B colour, int width = 16, int height = 16) const {
        std::vector<uint8_t> rgba;
        // The alpha is the pixel index cut to 8 bits: a 16 x 16 picture runs through 0 to 255
        // once, a larger one starts again at 0 after each 256 pixels.
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, uint8_t(i)});
        Image image;
        image.initWithRawData(rgba.data(), width, height, false);
        EXPECT_TRUE(image.saveToFile(path(name), false));
        return path(name);
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }

private:
    std::filesystem::path _dir;
};

// Starts each test on a fresh director with a 640 x 960 surface and without any scene, so that the
// tests set up the scene stack themselves.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        // A reset leaves the view without a size, so the frame size has to be set after it, not
        // before.
        app.setFrameSize();
    }
    // Frees the remaining scenes while the journal still exists; as a member it would be gone
    // before a later reset, and the scenes' destructors write to it.
    void TearDown() override { Director::reset(); }
    Director* director() { return Director::getInstance(); }

    platform::HeadlessApp app{640, 960};
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextFrameAndCleansTheOldSceneUp) {
    director()->runWithScene(StageScene::create("home", &journal));
    EXPECT_EQ(director()->getRunningScene(), nullptr) << "switches at the next frame";
    app.step();
    director()->replaceScene(StageScene::create("select", &journal));
    // The replacement has only been noted so far; the old scene hears nothing until the next
    // frame.
    EXPECT_EQ(journal, std::vector<std::string>{"home.enter"});
    app.step();
    // The old scene exits and is cleaned up before the new one enters, yet is freed after that.
    EXPECT_EQ(journal, (std::vector<std::string>{"home.enter", "home.exit", "home.cleanup", "select.enter",
                                                 "home.freed"}));
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneFrozenAndPopResumesIt) {
    Scene* dress = StageScene::create("dress", &journal);
    director()->runWithScene(dress);
    app.step();
    Node* model = Node::create();
    dress->addChild(model);
    model->runAction(MoveBy::create(1, Vec2(60, 0)));
    app.step(30);
    director()->pushScene(StageScene::create("share", &journal));
    app.step(30);
    // The model moves one unit per frame: 30 before the push and one more in the frame that
    // carries the push out, because actions run before the switch.
    EXPECT_NEAR(model->getPositionX(), 31, 1e-3) << "frozen while covered";
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    director()->popScene();
    app.step(30); // the first of them only switches: timers and actions run before the switch
    // The frame that pops adds nothing, so the other 29 bring the model from 31 to 60.
    EXPECT_EQ(model->getPositionX(), 60.0f) << "resumed after the pop";
    // The covered scene gets an exit but no cleanup, which is what keeps its actions for the
    // return; the popped scene gets both.
    EXPECT_EQ(journal, (std::vector<std::string>{"dress.enter", "dress.exit", "share.enter", "share.exit",
                                                 "share.cleanup", "dress.enter", "share.freed"}));
    EXPECT_EQ(director()->getRunningScene(), dress);
}

TEST_F(DirectorTest, PushAndPopWithinOneFrameLeaveTheRunningSceneAlone) {
    Scene* dress = StageScene::create("dress", &journal);
    director()->runWithScene(dress);
    app.step();
    Node* model = Node::create();
    dress->addChild(model);
    model->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    // Both calls come before the next frame, so the pushed scene never enters and is merely freed,
    // while the running one gets no exit.
    director()->pushScene(StageScene::create("share", &journal));
    director()->popScene();
    app.step(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"dress.enter", "share.freed"}));
    EXPECT_EQ(model->getPositionX(), 30.0f) << "the running scene kept its actions";
}

TEST_F(DirectorTest, TransitionScenesTakeOverTheExitAndEnterOfTheirNeighbours) {
    director()->runWithScene(StageScene::create("old", &journal));
    app.step();
    // Without this reference the autoreleased scene would be gone after the frame below, before
    // the test needs it.
    RefPtr<Scene> incoming = StageScene::create("new", &journal); // held by the transition in real use
    director()->replaceScene(StageScene::create("transition", &journal, true));
    app.step();
    // The outgoing scene gets neither exit nor cleanup from the director, which leaves both to the
    // transition; the plain scene of this test does not make those calls.
    EXPECT_EQ(journal, (std::vector<std::string>{"old.enter", "transition.enter", "old.freed"}))
        << "no exit for the outgoing scene at the switch";
    journal.clear();
    // The test plays the transition's part here and enters the incoming scene itself, so a second
    // enter from the director would show in the journal.
    incoming->onEnter(); // as the transition does when it starts
    director()->replaceScene(incoming.get());
    app.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"new.enter", "transition.exit", "transition.cleanup",
                                                 "transition.freed"}))
        << "no second enter for the incoming scene";
}

TEST_F(DirectorTest, EndExitsEveryScene) {
    director()->runWithScene(StageScene::create("a", &journal));
    app.step();
    director()->pushScene(StageScene::create("b", &journal));
    app.step();
    journal.clear();
    // The end is flagged at once, but the scenes are taken down in the frames stepped after the
    // check.
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    app.step(2);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(director()->isAnimating());
    // Scene a had its exit when b covered it, so just b exits now. Both scenes are then cleaned up
    // from the bottom of the stack before either is freed.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.exit", "a.cleanup", "b.cleanup", "a.freed", "b.freed"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheRun) {
    director()->runWithScene(StageScene::create("only", &journal));
    app.step();
    director()->popScene();
    // No frame is stepped in between: the pop itself has to set the flag.
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    director()->runWithScene(Scene::create());
    app.step();
    Node* node = Node::create();
    director()->getRunningScene()->addChild(node);
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    director()->stopAnimation();
    app.step(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // The one frame counted is the step before the stop; the ten steps without animation are not
    // counted.
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    app.step(6);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    // One frame before the stop and six after the restart make 7/60 s, so the stopped steps add no
    // time that would make the action jump.
    EXPECT_NEAR(director()->getTotalTime(), 7.0 / 60, 1e-9);
}

TEST_F(DirectorTest, FrameBufferFollowsTheVisibleSize) {
    director()->runWithScene(Scene::create());
    app.step();
    ASSERT_NE(director()->getFrameBuffer(), nullptr);
    EXPECT_EQ(director()->getFrameBuffer()->getPixelsWide(), 640);
    EXPECT_EQ(director()->getFrameBuffer()->getPixelsHigh(), 960);
    const uint8_t* p = director()->getFrameBuffer()->getPixels();
    EXPECT_EQ((Color4B{p[0], p[1], p[2], p[3]}), (Color4B{0, 0, 0, 255})) << "cleared to opaque black";

    struct Case {
        float frameW, frameH, designW, designH;
        int wide, high;
    };
    // Rounded, not truncated: 1137.78 rows make 1138, and 2048 / 2.1333 (719.99994 in float) makes 720.
    const Case cases[] = {{720, 1280, 640, 1280 / 1.125f, 640, 1138},
                          {1536, 2048, 1536 / (1536 / 720.0f), 2048 / (1536 / 720.0f), 720, 960},
                          {1080, 2340, 640, 2340 / (1080 / 640.0f), 640, 1387}};
    // In the last case the scale is 1080 / 640 = 1.6875 and 2340 / 1.6875 = 1386.67, which rounds
    // up to 1387.
    for (const Case& c : cases) {
        director()->getView()->setFrameSize(c.frameW, c.frameH);
        director()->getView()->setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::NoBorder);
        // The buffer takes on the new size when a frame is run, so it is looked at after a step.
        app.step();
        EXPECT_EQ(director()->getFrameBuffer()->getPixelsWide(), c.wide) << c.frameW << " x " << c.frameH;
        EXPECT_EQ(director()->getFrameBuffer()->getPixelsHigh(), c.high) << c.frameW << " x " << c.frameH;
    }
}

TEST_F(DirectorTest, TheContentScaleSizesTheFrameBufferAndItsDamageButNotAPictureOfTheScreen) {
    // 1440 x 2560 in design units of 640 x 1137.78, drawn at its own 2.25 pixels per unit.
    director()->getView()->setFrameSize(1440, 2560);
    director()->getView()->setDesignResolutionSize(640, 2560 / 2.25f, ResolutionPolicy::NoBorder);
    Scene* scene = Scene::create();
    LayerColor* spot = LayerColor::create(Color4B{255, 0, 0, 255}, 10, 10);
    spot->setPosition(Vec2(100, 200));
    scene->addChild(spot);
    director()->runWithScene(scene);
    director()->setContentScale(2.25f);
    app.step();
    EXPECT_EQ(director()->getFrameBuffer()->getPixelsWide(), 1440);
    EXPECT_EQ(director()->getFrameBuffer()->getPixelsHigh(), 2560);
    EXPECT_EQ(director()->getFrameDamage(), (PixelRect{0, 0, 1440, 2560})) << "a new frame buffer is all new";
    EXPECT_EQ(director()->getFramePixelSize(), Size(640, 1138)) << "a photo stays one pixel per design unit";
    // Moved from world y 200…210 to 300…310: columns 225…247.5 (pixel centres 225…246), rows 2560 − 697.5 …
    // 2560 − 450 (1862…2109).
    spot->setPosition(Vec2(100, 300));
    app.step();
    EXPECT_EQ(director()->getFrameDamage(), (PixelRect{225, 1862, 22, 248}));
    for (float refused : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
        director()->setContentScale(refused);
        EXPECT_EQ(director()->getContentScale(), 2.25f) << refused;
    }
}

// A scene covered by a pushed one lets go of the pictures only it shows; popped back, it draws them again
// from their files exactly as before. A picture the top scene shows too, and a texture drawn in code, stay.
TEST_F(DirectorTest, CoveredScenesLetGoOfTheirPicturesUntilTheyShowAgain) {
    PictureFolder folder;
    auto picture = [&](const std::string& name, Color4B colour) {
        return Sprite::create(folder.write(name, colour));
    };
    StageScene* below = StageScene::create("below", &journal);
    Sprite* own = picture("own.png", {200, 10, 10, 255});
    Sprite* shared = picture("shared.png", {10, 200, 10, 255});
    // Made from a function instead of a file and held by the test, so its state can be checked
    // while its scene is covered.
    RefPtr<Texture2D> drawn = Texture2D::createFromPixels(8, 8, [](int, int) {
        return Color4B{1, 2, 3, 255};
    });
    Sprite* code = Sprite::createWithTexture(drawn.get());
    for (Sprite* sprite : {own, shared, code}) {
        sprite->setPosition(100, 100);
        below->addChild(sprite);
    }
    director()->runWithScene(below);
    app.step();
    const Texture2D* frame = director()->getFrameBuffer();
    // Rows are counted by stride, not by width, so any padding at the end of a row is part of the
    // comparison.
    const size_t bytes = size_t(frame->getStride()) * size_t(frame->getPixelsHigh());
    // A copy is needed because the frames drawn later go into the director's buffer as well.
    const std::vector<uint8_t> before(frame->getPixels(), frame->getPixels() + bytes);

    StageScene* above = StageScene::create("above", &journal);
    // Uses the very texture object of the scene below, so one texture is shown by both scenes when
    // the director decides what to let go.
    above->addChild(Sprite::createWithTexture(shared->getTexture()));
    director()->pushScene(above);
    app.step();
    EXPECT_FALSE(own->getTexture()->isLoaded()) << "only the covered scene shows it";
    EXPECT_TRUE(shared->getTexture()->isLoaded()) << "the top scene shows it too";
    EXPECT_TRUE(drawn->isLoaded()) << "drawn in code, it has no file to come back from";

    director()->popScene();
    app.step();
    EXPECT_TRUE(own->getTexture()->isLoaded());
    ASSERT_EQ(director()->getFrameBuffer()->getPixelsHigh(), frame->getPixelsHigh());
    EXPECT_EQ(0, std::memcmp(before.data(), director()->getFrameBuffer()->getPixels(), bytes))
        << "the covered scene shows again as it was";
}

// With the work queue on its own thread (the window), a scene is built from pictures only measured: the
// switch to it waits, the scene going away drawing on and taking no new touch, until the worker has decoded
// what the new scene shows (a picture of a hidden node waits for its first draw); the pixels are those a
// decode on the game thread gives. Run inline, the switch is at the next frame as ever.
TEST_F(DirectorTest, ASwitchWaitsForThePicturesOfTheNextSceneDecodedOnTheWorkQueue) {
    PictureFolder folder;
    const std::string shownPath = folder.write("shown.png", {200, 10, 10, 255}, 64, 32);
    const std::string hiddenPath = folder.write("hidden.png", {10, 200, 10, 255});
    Texture2D direct;
    ASSERT_TRUE(direct.initWithImageFile(shownPath));
    StageScene* first = StageScene::create("first", &journal);
    director()->runWithScene(first);
    app.step();

    WorkQueue& queue = WorkQueue::getInstance();
    queue.setInline(false);
    StageScene* next = StageScene::create("next", &journal);
    Sprite* shown = Sprite::create(shownPath);
    Sprite* hidden = Sprite::create(hiddenPath);
    ASSERT_TRUE(shown && hidden);
    hidden->setVisible(false);
    next->addChild(shown);
    next->addChild(hidden);
    EXPECT_FALSE(shown->getTexture()->isLoaded()) << "measured, not decoded, on the game thread";
    EXPECT_EQ(shown->getContentSize().width, 64);
    director()->replaceScene(next);
    app.step();
    EXPECT_EQ(director()->getRunningScene(), first) << "waiting for its pictures";
    EXPECT_TRUE(director()->getTouchDispatcher()->isRefusingNewTouches());
    queue.waitForWork();
    app.step();
    EXPECT_EQ(director()->getRunningScene(), next);
    ASSERT_TRUE(shown->getTexture()->isLoaded());
    EXPECT_EQ(0, std::memcmp(shown->getTexture()->getPixels(), direct.getPixels(), 64 * 32 * 4));
    EXPECT_EQ(shown->getTexture()->isOpaque(), direct.isOpaque());
    EXPECT_FALSE(hidden->getTexture()->isLoaded()) << "a hidden node's picture waits for its first draw";
    queue.setInline(true);

    StageScene* third = StageScene::create("third", &journal);
    third->addChild(Sprite::create(folder.write("third.png", {10, 10, 200, 255})));
    director()->replaceScene(third);
    app.step();
    EXPECT_EQ(director()->getRunningScene(), third) << "inline, at the next frame";
}

// A picture put on the running scene while the work queue has its own thread is decoded there: the screen's
// frame leaves it out rather than wait, and shows it in the frame after the worker is done; a render texture
// drawn meanwhile waits for it.
TEST_F(DirectorTest, APictureDecodingAheadShowsTheFrameAfterAndARenderTextureWaitsForIt) {
    PictureFolder folder;
    const std::string path = folder.write("late.png", {200, 10, 10, 255}, 32, 32);
    StageScene* scene = StageScene::create("scene", &journal);
    director()->runWithScene(scene);
    app.step();
    const Texture2D* frame = director()->getFrameBuffer();
    auto pixelAt = [frame](int x, int y) {
        const uint8_t* p = frame->getPixels() + size_t(y) * size_t(frame->getStride()) + size_t(x) * 4;
        return std::vector<uint8_t>(p, p + 4);
    };
    const std::vector<uint8_t> empty = pixelAt(100, frame->getPixelsHigh() - 100);

    WorkQueue& queue = WorkQueue::getInstance();
    queue.setInline(false);
    Sprite* late = Sprite::create(path);
    ASSERT_NE(late, nullptr);
    late->setPosition(100, 100);
    scene->addChild(late);
    app.step();
    EXPECT_EQ(pixelAt(100, frame->getPixelsHigh() - 100), empty) << "left out while it decodes";
    queue.waitForWork();
    app.step();
    const std::vector<uint8_t> shown = pixelAt(100, frame->getPixelsHigh() - 100);
    EXPECT_NE(shown, empty) << "shown the frame after";
    EXPECT_GT(int(shown[3]), 0);

    Sprite* photographed = Sprite::create(folder.write("photographed.png", {10, 200, 10, 255}, 8, 8));
    ASSERT_NE(photographed, nullptr);
    photographed->setPosition(4, 4);
    RenderTexture* target = RenderTexture::create(8, 8);
    target->begin();
    photographed->visit();
    target->end();
    queue.setInline(true);
    EXPECT_TRUE(photographed->getTexture()->isLoaded()) << "a render texture waits for the picture";
    const uint8_t* drawn = target->getSprite()->getTexture()->getPixels();
    int alpha = 0;
    for (int i = 0; i < 8 * 8; ++i) alpha = std::max(alpha, int(drawn[i * 4 + 3]));
    EXPECT_GT(alpha, 0) << "drawn into the render texture";
}

// Pictures no scene shows stop being decoded: at once after a scene change, and within a second of the
// running scene letting go of them; a few small recent ones stay for a quick way back. Asked for again, a
// picture comes back with the same pixels.
TEST_F(DirectorTest, PicturesNoSceneShowsAreLetGoButAFewSmallOnes) {
    PictureFolder folder;
    // At four bytes a pixel the backdrop takes 480000 bytes and the dress 360000, against 1024 for
    // the button; this difference in size decides which may stay after its scene.
    const std::string backdrop = folder.write("backdrop.png", {30, 60, 90, 255}, 400, 300);
    const std::string button = folder.write("button.png", {200, 10, 10, 255});
    const std::string dress = folder.write("dress.png", {10, 200, 10, 255}, 300, 300);
    TextureCache& cache = TextureCache::getInstance();
    StageScene* title = StageScene::create("title", &journal);
    title->addChild(Sprite::create(backdrop));
    title->addChild(Sprite::create(button));
    director()->runWithScene(title);
    app.step();
    const Texture2D* shown = cache.textureForKey(backdrop);
    ASSERT_NE(shown, nullptr);
    const size_t bytes = size_t(shown->getStride()) * size_t(shown->getPixelsHigh());
    // Copied while the scene still shows the picture: the cache lets the texture go after the
    // scene change, so the plain pointer must not be used from then on.
    const std::vector<uint8_t> first(shown->getPixels(), shown->getPixels() + bytes);

    StageScene* dressing = StageScene::create("dressing", &journal);
    Sprite* worn = Sprite::create(dress);
    dressing->addChild(worn);
    director()->replaceScene(dressing);
    app.step();
    EXPECT_EQ(cache.textureForKey(backdrop), nullptr) << "the backdrop of the scene that left goes with it";
    EXPECT_NE(cache.textureForKey(button), nullptr) << "a small recent one stays";
    // The scene keeps running here, so it is the passing of time and not a scene change that has
    // to find the unused picture.
    worn->removeFromParent();
    app.advance(1);
    EXPECT_EQ(cache.textureForKey(dress), nullptr) << "taken off, it goes within a second";

    // The cache no longer has the backdrop, so this decodes the file anew and the comparison
    // covers the whole way back.
    Sprite* again = Sprite::create(backdrop);
    ASSERT_NE(again, nullptr);
    dressing->addChild(again);
    EXPECT_EQ(0, std::memcmp(first.data(), again->getTexture()->getPixels(), bytes)) << "the same pixels";
}

// Decoded again from a file that is gone, a picture shows transparent after one log line; a texture changed
// since it was decoded has no file to come back from and keeps its pixels.
TEST(TextureUnload, AVanishedFileShowsTransparentAndAChangedTextureStays) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("unload_" + std::to_string(::getpid()) + ".png")).string();
    Image image;
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    image.initWithRawData(rgba.data(), 4, 4, false);
    ASSERT_TRUE(image.saveToFile(path, false));
    Texture2D gone, changed;
    // Both textures get the same pixels and the same source file, so the write that follows is the
    // one difference between them.
    for (Texture2D* t : {&gone, &changed}) {
        ASSERT_TRUE(t->initWithImage(&image));
        t->setSourceFile(path);
    }
    // The write goes through the non-const getPixels. The texture then has to refuse the unload,
    // which it reports as 0 bytes freed, or the 7 would be lost.
    changed.getPixels()[0] = 7;
    EXPECT_EQ(changed.unload(), 0u);
    EXPECT_EQ(changed.getPixels()[0], 7);
    const uint64_t version = gone.getVersion();
    // The result is the number of bytes let go: 4 x 4 pixels of 4 bytes, 64 in all.
    EXPECT_EQ(gone.unload(), 4u * 4u * 4u);
    // Removed after the unload, so what fails is the decoding on the next use. The log capture
    // starts here too and sees the lines of that attempt alone.
    std::filesystem::remove(path);
    LogCapture log;
    // Asking for the image is what makes the unloaded texture decode its file again; even when
    // that fails it must return an image, not null.
    ASSERT_NE(gone.getPixmanImage(), nullptr);
    EXPECT_EQ(std::as_const(gone).getPixels()[3], 0) << "transparent";
    EXPECT_FALSE(gone.isOpaque());
    // Letting go and coming back does not count as a change of the texture, so the version stays
    // as it was.
    EXPECT_EQ(gone.getVersion(), version);
    EXPECT_EQ(log.lines().size(), 1u) << "the decoder's line names the file";
}

// A picture whose file changed after it was let go comes back transparent, after one line naming the file:
// nothing of a decode that stopped part way shows, and the picture keeps its size and version.
TEST(TextureUnload, AFileThatNoLongerDecodesWholeShowsTransparent) {
    PictureFolder folder;
    // Each case names a way to spoil the file between the unload and the next use of the picture.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
    };
    const Case cases[] = {
        {"gone", [](const std::string& path) { std::filesystem::remove(path); }},
        {"of another size",
         [&](const std::string& path) {
             // Puts a valid PNG of 32 x 64 in place of the 64 x 64 one, so the decoding itself
             // succeeds and the size is what gives it away.
             std::filesystem::rename(folder.write("other.png", {1, 2, 3, 255}, 32, 64), path);
         }},
        {"cut short",
         [](const std::string& path) {
             // The header and the first rows stay readable, so the decoder has already produced
             // pixels when the data runs out, and those must not show.
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         }},
    };
    // Noise, so that half the file holds whole rows of the picture.
    std::vector<uint8_t> noise(64 * 64 * 4);
    uint32_t seed = 12345;
    // Takes the top byte of each number, as the low bits of such a generator repeat after short
    // periods. The fixed seed gives the same picture in each run.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    Image picture;
    ASSERT_TRUE(picture.initWithRawData(noise.data(), 64, 64, false));
    for (const Case& c : cases) {
        const std::string path = folder.path("picture.png");
        // Written again for each case, because the case before has removed, replaced or cut the
        // file.
        ASSERT_TRUE(picture.saveToFile(path, false));
        Texture2D texture;
        ASSERT_TRUE(texture.initWithImageFile(path));
        texture.setSourceFile(path);
        const uint64_t version = texture.getVersion();
        ASSERT_EQ(texture.unload(), 64u * 64u * 4u);
        c.change(path);
        LogCapture log;
        // Reading the pixels triggers the decoding; as_const picks the const overload, not the one
        // meant for writing.
        const uint8_t* pixels = std::as_const(texture).getPixels();
        ASSERT_NE(pixels, nullptr) << c.what;
        EXPECT_TRUE(std::all_of(pixels, pixels + 64 * 64 * 4, [](uint8_t b) { return b == 0; })) << c.what;
        EXPECT_FALSE(texture.isOpaque()) << c.what;
        // The size stays that of the first decoding, even where the file now holds a picture 32
        // pixels wide.
        EXPECT_EQ(texture.getPixelsWide(), 64) << c.what;
        EXPECT_EQ(texture.getVersion(), version) << c.what;
        // This has to stop the test when it fails, since the next check reads the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_NE(log.lines()[0].find("picture.png"), std::string::npos) << c.what << ": " << log.lines()[0];
    }
}

TEST_F(DirectorTest, ResetGivesAFreshEngine) {
    director()->runWithScene(StageScene::create("s", &journal));
    app.step();
    // The design size, the music and the running scene leave state in the view, the audio engine
    // and the director, so the checks below would notice a part the reset passed over.
    director()->getView()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    AudioEngine::getInstance().playBackgroundMusic("Sounds/bg.mp3", true);
    Director::reset();
    EXPECT_TRUE(AudioEngine::getInstance().requests().empty());
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPlaying());
    // The reset takes the running scene through exit and cleanup before freeing it, with no frame
    // stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"s.enter", "s.exit", "s.cleanup", "s.freed"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(director()->getWinSize(), Size(0, 0));
    // An empty pool shows that no autoreleased object is carried over into the fresh engine.
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

} // namespace
