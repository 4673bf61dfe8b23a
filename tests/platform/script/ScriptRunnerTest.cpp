/*
 * Plays short scripts against a headless app that shows a probe scene, then checks touches, frame
 * counts, log lines and written images. play() parses the text and hands the commands to a new
 * ScriptRunner, whose result is 0 for success and 1 for a failed expectation or shot. The
 * director, the scene, the log and the output folder outlive a single play(), so a second script
 * in a test goes on where the first stopped. The fixture resets the shared director and the list
 * of sound requests before each test.
 */
#include "platform/script/ScriptRunner.h"
#include "platform/script/ScriptParser.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFromSide.h"
#include "platform/headless/HeadlessApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// frame is the director's running total, so the tests compare differences between events and not
// the numbers themselves.
struct TouchEvent {
    std::string phase;
    int id;
    engine::Vec2 at;
    unsigned frame;
};

// A scene that records every touch with the frame it arrived in, plays an effect on each touch down and
// ends the game on Back.
class ProbeScene : public engine::Scene, public engine::TargetedTouchDelegate, public engine::KeypadListener {
public:
    static ProbeScene* create() { return engine::createAutoreleased<ProbeScene>(); }
    std::vector<TouchEvent> events;

    void onEnter() override {
        // The base class enters first and the input registrations follow; onExit undoes this in
        // the opposite order.
        Scene::onEnter();
        director()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        director()->getKeypadDispatcher()->addDelegate(this);
    }
    void onExit() override {
        // The dispatchers were given this scene as a plain pointer, so it must be taken out when
        // it leaves the stage.
        director()->getTouchDispatcher()->removeDelegate(this);
        director()->getKeypadDispatcher()->removeDelegate(this);
        Scene::onExit();
    }
    bool touchBegan(engine::Touch* t) override {
        add("began", t);
        engine::AudioEngine::getInstance().playEffect("Sounds/probe.mp3");
        return true;
    }
    void touchMoved(engine::Touch* t) override { add("moved", t); }
    void touchEnded(engine::Touch* t) override { add("ended", t); }
    void touchCancelled(engine::Touch* t) override { add("cancelled", t); }
    void keyBackClicked() override { director()->end(); }

private:
    static engine::Director* director() { return engine::Director::getInstance(); }
    void add(const char* phase, engine::Touch* t) {
        events.push_back({phase, t->getID(), t->getLocation(), director()->getTotalFrames()});
    }
};

class OtherScene : public engine::Scene {
public:
    static OtherScene* create() { return engine::createAutoreleased<OtherScene>(); }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::AudioEngine::getInstance().clearRequests();
        engine::Director* d = engine::Director::getInstance();
        app.setFrameSize();
        // 720 / 640 is 1.125 pixels per design unit and 1280 / 1.125 = 1137.78, so the design has
        // the surface's shape and nothing is cropped.
        d->getView()->setDesignResolutionSize(640, 1280 / 1.125f, engine::ResolutionPolicy::NoBorder);
        d->setView(d->getView());
        probe = ProbeScene::create();
        engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B{200, 100, 50, 255});
        probe->addChild(backdrop);
        d->runWithScene(probe.get());
        // One frame before any script, so that the probe is running and registered for input when
        // the first command comes.
        app.step();
        // Installed after the first frame, so log holds only what is written from here on.
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            log.push_back(line);
        });
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The folder is only cleared here, not created.
        out = fs::temp_directory_path() / ("mv_runner_" + std::to_string(getpid()));
        fs::remove_all(out);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        engine::setLogSink(nullptr);
        probe.reset();
        engine::Director::reset();
        fs::remove_all(out);
    }
    // Runs one script and returns the runner's result. A parse error is reported as a test
    // failure, but the commands are still run.
    int play(const std::string& text) {
        ScriptParser::Result script = ScriptParser::parse(text);
        EXPECT_TRUE(script.ok()) << script.error;
        return ScriptRunner(app, out.string()).run(script.commands);
    }
    unsigned frames() const { return engine::Director::getInstance()->getTotalFrames(); }
    // Looks for a part of a line in everything logged since SetUp, so a message from an earlier
    // play() in the same test matches too.
    bool logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void expectEvent(size_t i, const char* phase, int id, float x, float y) {
        ASSERT_LT(i, probe->events.size());
        const TouchEvent& e = probe->events[i];
        EXPECT_EQ(e.phase, phase) << i;
        EXPECT_EQ(e.id, id) << i;
        EXPECT_FLOAT_EQ(e.at.x, x) << i;
        EXPECT_FLOAT_EQ(e.at.y, y) << i;
    }

    platform::HeadlessApp app{720, 1280};
    engine::RefPtr<ProbeScene> probe;
    std::vector<std::string> log;
    fs::path out;
};

TEST_F(ScriptRunnerTest, WaitAdvancesVirtualTimeInWholeFrames) {
    unsigned start = frames();
    double wall = engine::Clock::wallSeconds();
    EXPECT_EQ(play("wait 0.5\nwait 0.01\nwait 0"), 0);
    // At 60 frames a second, 0.5 s is 30 frames, 0.01 s is 0.6 of a frame and takes a whole one,
    // and 0 takes none: 31 in all.
    EXPECT_EQ(frames() - start, 31u);
    // Wall seconds near 1.7e9 carry about 2.4e-7 s of rounding.
    EXPECT_NEAR(engine::Clock::wallSeconds() - wall, 31.0 / 60, 1e-6);
}

TEST_F(ScriptRunnerTest, TapIsDownAndUpOneFrameApart) {
    unsigned start = frames();
    EXPECT_EQ(play("tap 100 200.5"), 0);
    ASSERT_EQ(probe->events.size(), 2u);
    expectEvent(0, "began", 0, 100, 200.5f);
    expectEvent(1, "ended", 0, 100, 200.5f);
    EXPECT_EQ(probe->events[1].frame - probe->events[0].frame, 1u);
    // One frame for the touch down and one for the touch up.
    EXPECT_EQ(frames() - start, 2u);
}

TEST_F(ScriptRunnerTest, DragMovesOncePerFrameAlongTheLine) {
    unsigned start = frames();
    // 0.05 s is three frames, so each move covers a third of the line: (60 / 3, -30 / 3) = (20,
    // -10). The touch down and the touch up take a frame each, which makes five.
    EXPECT_EQ(play("drag 0 0 60 -30 0.05"), 0);
    ASSERT_EQ(probe->events.size(), 5u);
    expectEvent(0, "began", 0, 0, 0);
    expectEvent(1, "moved", 0, 20, -10);
    expectEvent(2, "moved", 0, 40, -20);
    expectEvent(3, "moved", 0, 60, -30);
    expectEvent(4, "ended", 0, 60, -30);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(probe->events[i].frame - probe->events[i - 1].frame, 1u);
    EXPECT_EQ(frames() - start, 5u);
}

TEST_F(ScriptRunnerTest, FingersAreKeptApart) {
    // Commands without a finger mean finger 0. The script's number reaches the scene as the
    // touch's id: the second finger down has id 3, not the next free one.
    EXPECT_EQ(play("press 10 10\npress 3 20 20\nmove 3 25 25\nmove 15 15\nrelease 3 25 25\nrelease 15 15"),
              0);
    ASSERT_EQ(probe->events.size(), 6u);
    expectEvent(0, "began", 0, 10, 10);
    expectEvent(1, "began", 3, 20, 20);
    expectEvent(2, "moved", 3, 25, 25);
    expectEvent(3, "moved", 0, 15, 15);
    expectEvent(4, "ended", 3, 25, 25);
    expectEvent(5, "ended", 0, 15, 15);
}

TEST_F(ScriptRunnerTest, ExpectSceneComparesTheRunningScenesClass) {
    EXPECT_EQ(play("expect-scene ProbeScene"), 0);
    EXPECT_EQ(play("expect-scene OtherScene\ntap 1 1"), 1);
    EXPECT_TRUE(logged("line 1: expected the scene OtherScene, the running scene is ProbeScene"));
    EXPECT_TRUE(probe->events.empty()) << "the run stops at the failed expectation";
    engine::Director::getInstance()->replaceScene(OtherScene::create());
    // The wait gives the director a frame in which to change scenes before the class is compared.
    EXPECT_EQ(play("wait 0.02\nexpect-scene OtherScene"), 0);
}

TEST_F(ScriptRunnerTest, ATransitionIsNotItsIncomingScene) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFromSide::slideIn(0.5f, OtherScene::create(), engine::TransitionSide::Right));
    // 0.25 s is halfway through the slide of 0.5 s, so the transition is still the running scene.
    // The later wait brings the total to 0.75 s, past its end.
    EXPECT_EQ(play("wait 0.25\nexpect-scene OtherScene"), 1);
    EXPECT_TRUE(logged("line 2: expected the scene OtherScene, a transition to OtherScene is running"));
    EXPECT_EQ(play("wait 0.5\nexpect-scene OtherScene"), 0);
}

TEST_F(ScriptRunnerTest, ExpectSoundLooksAtRequestsSinceTheLastExpectSound) {
    EXPECT_EQ(play("tap 5 5\nexpect-sound Sounds/probe.mp3"), 0);
    EXPECT_EQ(play("tap 5 5\nexpect-sound Sounds/other.mp3\n"), 1);
    EXPECT_TRUE(logged("line 2: the sound Sounds/other.mp3 was not asked for"));
    // The first expect-sound uses up the tap's request, so the second one fails although the sound
    // was played.
    EXPECT_EQ(play("tap 5 5\nexpect-sound Sounds/probe.mp3\nexpect-sound Sounds/probe.mp3"), 1);
    EXPECT_TRUE(logged("line 3: the sound Sounds/probe.mp3 was not asked for"));
}

TEST_F(ScriptRunnerTest, TheGameEndingItselfStopsTheRunSuccessfully) {
    EXPECT_EQ(play("wait 0.1\n\nback\nwait 1\nshot never.png"), 0);
    EXPECT_TRUE(logged("script: the game ended at line 3"));
    EXPECT_FALSE(fs::exists(out / "never.png"));
}

TEST_F(ScriptRunnerTest, ShotWritesTheVisibleAreaOnePixelPerDesignUnit) {
    // The folders a and b do not exist yet; the runner has to create them.
    EXPECT_EQ(play("shot a/b/frame.png"), 0);
    engine::RefPtr<engine::Image> image(engine::Image::create());
    ASSERT_TRUE(image->initWithImageFile((out / "a/b/frame.png").string()));
    EXPECT_EQ(image->getWidth(), 640);
    // The visible height of 1137.78 design units is rounded to 1138 rows.
    EXPECT_EQ(image->getHeight(), 1138);
    // Four bytes per pixel: row 568, column 320 is the middle of the picture, where the backdrop's
    // colour must show.
    const uint8_t* centre = image->getData() + (568 * 640 + 320) * 4;
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[1], 100);
    EXPECT_EQ(centre[2], 50);
}

TEST_F(ScriptRunnerTest, AScaledShotIsTakenAtItsScaleAndTheRunGoesOnAtItsOwn) {
    EXPECT_EQ(play("shot --scale 2 dense.png\nshot plain.png\nwait 0.1"), 0);
    engine::RefPtr<engine::Image> dense(engine::Image::create()), plain(engine::Image::create());
    ASSERT_TRUE(dense->initWithImageFile((out / "dense.png").string()));
    ASSERT_TRUE(plain->initWithImageFile((out / "plain.png").string()));
    // 1137.78 design units high: 2275.56 pixels at 2, rounded.
    EXPECT_EQ(dense->getWidth(), 1280);
    EXPECT_EQ(dense->getHeight(), 2276);
    EXPECT_EQ(plain->getWidth(), 640);
    EXPECT_EQ(plain->getHeight(), 1138);
    // Row 1138, column 640: the same middle point in the picture of twice the size.
    const uint8_t* centre = dense->getData() + (1138 * 1280 + 640) * 4;
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[1], 100);
    EXPECT_EQ(centre[2], 50);
    // The denser shot must not leave its 1280 pixel wide frame buffer behind for the frames that
    // follow.
    EXPECT_EQ(engine::Director::getInstance()->getFrameBuffer()->getPixelsWide(), 640);
}

TEST_F(ScriptRunnerTest, AShotThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(out);
    // A folder that already has the file's name makes the write fail whatever rights the user has.
    fs::create_directories(out / "taken.png");
    EXPECT_EQ(play("shot taken.png\ntap 1 1"), 1);
    EXPECT_TRUE(logged("line 1: cannot write the shot"));
    EXPECT_TRUE(probe->events.empty());
}

} // namespace
