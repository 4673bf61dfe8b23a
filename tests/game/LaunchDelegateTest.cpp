// Launching the game on surfaces of several shapes: design area, visible area, blank bands, design offset,
// and the start that installs the database and loads the categories.
#include "Classes/LaunchDelegate.h"
#include "Classes/AppEntry.h"
#include "Classes/Global.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/utils/SoundUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessApp.h"
#include "tests/support/FixtureDatabase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// The launch writes its results into process-wide globals, so without this reset a test could read
// the sizes, resource type or categories of an earlier launch. soundOn goes back to true, the
// value a start with no stored setting has to leave in place.
void resetGlobals() {
    design_size = screenSize = engine::Size();
    resourceType = 0;
    blankArea_width = blankArea_height = 0;
    soundOn = true;
    categories.clear();
}

class StartupTest : public testing::Test {
protected:
    // GoogleTest builds the fixture's members before it calls this, so the scratch folders and the
    // log capture are already in place when the singletons are reset.
    void SetUp() override {
        engine::Director::reset();
        engine::UserDefault::reset();
        engine::AudioEngine::getInstance().clearRequests();
        resetGlobals();
    }
    // Runs before the members are destroyed, so the director is reset while the scratch folders
    // and the log capture still exist. Audio requests are left over here; the next SetUp clears
    // them.
    void TearDown() override {
        engine::Director::reset();
        engine::UserDefault::reset();
        resetGlobals();
    }

    // The design offset as the start-up logged it; false when the line is missing.
    bool loggedOffset(engine::Vec2& offset) const {
        // sscanf returns the number of values it filled, so a line counts only when its literal
        // text matches character for character and both numbers parse. The first matching line
        // wins.
        for (const std::string& line : log.lines())
            if (std::sscanf(line.c_str(), "-----------------KSVisiableRect DesignOffset x is %f,y is %f",
                            &offset.x, &offset.y) == 2)
                return true;
        return false;
    }

    // Builds a database from the SQL script and stores its bytes as the asset the launch looks
    // for. Call it before onSurfaceCreated, because the start reads the asset then.
    void installCatalogue(const std::string& script) {
        std::string built = scratch.path() + "/built.sqlite";
        { FixtureDatabase fixture(built, script); }
        // The fixture's scope has ended by now, so the file is read only after its destructor has
        // run.
        scratch.writeAsset("Database/data.sqlite", ScratchDirectory::readFile(built));
    }

    ScratchDirectory scratch;
    LogCapture log;
};

// A surface in pixels with the results expected in design units: the whole visible area, and the
// blank band on one side of each axis, which is half of what the visible area has beyond the 640 x
// 960 design.
struct SurfaceCase {
    int width, height;
    engine::Size screen;
    float blankWidth, blankHeight;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the surface size in
// failure messages in place of the raw bytes of the struct.
void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class LaunchExamples : public StartupTest, public testing::WithParamInterface<SurfaceCase> {};

TEST_P(LaunchExamples, FitTheDesignAreaIntoTheSurface) {
    const SurfaceCase& c = GetParam();
    platform::HeadlessApp app(c.width, c.height);
    // SetUp zeroed the design and screen sizes, so the values checked below can only come from
    // this call.
    onSurfaceCreated(c.width, c.height);

    EXPECT_EQ(design_size, engine::Size(640, 960));
    EXPECT_EQ(resourceType, 0);
    EXPECT_NEAR(screenSize.width, c.screen.width, 0.01);
    EXPECT_NEAR(screenSize.height, c.screen.height, 0.01);
    EXPECT_NEAR(blankArea_width, c.blankWidth, 0.01);
    EXPECT_NEAR(blankArea_height, c.blankHeight, 0.01);

    engine::Vec2 offset;
    ASSERT_TRUE(loggedOffset(offset));
    // The design area sits in the middle of the visible area, so its offset from the lower-left
    // corner equals one blank band on each axis.
    EXPECT_NEAR(offset.x, c.blankWidth, 0.01);
    EXPECT_NEAR(offset.y, c.blankHeight, 0.01);
    // The logged offset has been through decimal text, so the getter is compared with it within a
    // tolerance and not for equality.
    EXPECT_NEAR(KSVisibleRect::getDesignOffset().x, offset.x, 1e-5);
    EXPECT_NEAR(KSVisibleRect::getDesignOffset().y, offset.y, 1e-5);

    engine::Director* director = engine::Director::getInstance();
    EXPECT_NEAR(director->getVisibleSize().width, c.screen.width, 0.01);
    EXPECT_NEAR(director->getVisibleSize().height, c.screen.height, 0.01);
    EXPECT_EQ(director->getView()->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // The running scene is looked up only after one frame; the test does not demand one straight
    // after the launch.
    app.step();
    EXPECT_NE(director->getRunningScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LaunchExamples,
                         testing::Values(SurfaceCase{640, 960, {640, 960}, 0, 0},
                                         SurfaceCase{720, 1280, {640, 1137.78f}, 0, 88.89f},
                                         SurfaceCase{1536, 2048, {720, 960}, 40, 0},
                                         // not high resolution: the game does not support it
                                         SurfaceCase{2048, 2732, {719.65f, 960}, 39.82f, 0}),
                         [](const testing::TestParamInfo<SurfaceCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, which width and height joined by an x
                             // satisfy.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A delegate that may allow high-resolution resources, to show when the launch chooses them.
class ProbeDelegate : public LaunchDelegate {
public:
    explicit ProbeDelegate(bool hd) : _hd(hd) {}
    bool isSupportHD() override { return _hd; }
    // Only counts, so run() can be tried repeatedly without loading a database or a scene.
    void onStart() override { ++starts; }
    int starts = 0;

private:
    bool _hd;
};

TEST_F(StartupTest, HighResolutionNeedsSupportTheTabletAndMoreThan2000Pixels) {
    struct Case {
        int width, height;
        bool hd;
        engine::TargetPlatform platform;
        int resourceType;
    };
    // The first row meets all three conditions. The next three each take one away: support, then
    // the tablet, then the pixel count, where exactly 2000 is not enough. The last two show that
    // 2001 on either side suffices.
    const Case cases[] = {
        {2048, 2732, true, engine::TargetPlatform::Ipad, 1},
        {2048, 2732, false, engine::TargetPlatform::Ipad, 0},
        {2048, 2732, true, engine::TargetPlatform::Android, 0},
        {2000, 2000, true, engine::TargetPlatform::Ipad, 0},
        {2001, 1500, true, engine::TargetPlatform::Ipad, 1},
        {1500, 2001, true, engine::TargetPlatform::Ipad, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " hd " << c.hd);
        // Each case needs a fresh director and cleared globals, and the reset has to come before
        // getInstance() below, so that the frame size goes to the view the delegate will use.
        engine::Director::reset();
        resetGlobals();
        engine::Director::getInstance()->getView()->setFrameSize(c.width, c.height);
        ProbeDelegate delegate(c.hd);
        delegate.setTargetPlatform(c.platform);
        EXPECT_TRUE(delegate.run());
        EXPECT_EQ(delegate.starts, 1);
        EXPECT_EQ(resourceType, c.resourceType);
        // Expected values follow from the design size in force. For 2048 x 2732 in high resolution
        // the ratios are 1.6 and 1.423; the smaller gives a visible width of 1439.30 and side
        // bands of (1439.30 - 1280) / 2 = 79.65.
        engine::Size design = c.resourceType == 1 ? engine::Size(1280, 1920) : engine::Size(640, 960);
        float fit = std::min(c.width / design.width, c.height / design.height);
        EXPECT_NEAR(screenSize.width, c.width / fit, 0.01);
        EXPECT_NEAR(blankArea_width, std::abs(c.width / fit - design.width) / 2, 0.01);
        EXPECT_NEAR(blankArea_height, std::abs(c.height / fit - design.height) / 2, 0.01);
    }
}

TEST_F(StartupTest, FirstStartInstallsTheDatabaseAndKeepsTheFirstOfDuplicateCategories) {
    // Category 3 appears twice, and the row with the higher idx is inserted first, so insertion
    // order and idx order disagree. The row with the lower idx has to win.
    installCatalogue(
        "CREATE TABLE Category(ID INTEGER, Name TEXT, Tag INTEGER, ModelID INTEGER, idx INTEGER);"
        "INSERT INTO Category VALUES (3, 'second', 3, 1, 1), (3, 'first', 3, 1, 0), (4, 'hats', 3, 1, 2);");
    // The setting is stored and the defaults object then reset, so the launch has to read it back.
    // soundOn was true after SetUp, which makes the false below proof of that.
    engine::UserDefault::getInstance().setBoolForKey("sound", false);
    engine::UserDefault::reset();
    platform::HeadlessApp app(720, 1280);
    onSurfaceCreated(720, 1280);

    EXPECT_EQ(ScratchDirectory::readFile(scratch.writable() + "data.sqlite"),
              ScratchDirectory::readFile(scratch.assets() + "Database/data.sqlite"));
    // Asserted before the lookups because operator[] on a map adds an empty entry for a missing
    // key.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[3].Name, "first");
    EXPECT_EQ(categories[4].Name, "hats");
    EXPECT_FALSE(soundOn);
}

TEST_F(StartupTest, WithoutADatabaseTheStartGoesOnWithNoCategories) {
    platform::HeadlessApp app(640, 960);
    onSurfaceCreated(640, 960);
    EXPECT_TRUE(categories.empty());
    EXPECT_TRUE(soundOn);
    // Compares whole lines, so a message with an added prefix or other punctuation does not count.
    auto logged = [this](const std::string& line) {
        return std::find(log.lines().begin(), log.lines().end(), line) != log.lines().end();
    };
    EXPECT_TRUE(logged("Data base open failed!"));
    EXPECT_TRUE(logged("STSystemFunction::showNewsBlast is not available on the desktop")); // asked at start
    app.step();
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(StartupTest, RealCatalogueFillsTheCategories) {
    std::string asset = std::string(MV_ASSET_DIR) + "/Database/data.sqlite";
    // The catalogue is a generated file, so a tree without it skips this test and does not fail.
    if (!std::filesystem::exists(asset)) GTEST_SKIP() << "no generated catalogue at " << asset;
    // Assets now come from the real folder while the writable folder is still the scratch one,
    // where the installed copy is checked below.
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    platform::HeadlessApp app(720, 1280);
    onSurfaceCreated(720, 1280);
    EXPECT_EQ(ScratchDirectory::readFile(scratch.writable() + "data.sqlite"),
              ScratchDirectory::readFile(asset));
    EXPECT_FALSE(categories.empty());
    // The map key and the ID stored in the record must agree for each category.
    for (const auto& [id, category] : categories) {
        EXPECT_EQ(category.ID, id);
        EXPECT_FALSE(category.Name.empty()) << id;
    }
}

TEST_F(StartupTest, SurfaceRecreationReloadsWithoutStartingAgain) {
    platform::HeadlessApp app(720, 1280);
    onSurfaceCreated(720, 1280);
    app.step();
    engine::Scene* first = engine::Director::getInstance()->getRunningScene();
    int posted = 0;
    // The observer writes to a local variable, so it has to be removed before the test returns.
    engine::NotificationCenter::getInstance().addObserver(
        this, [&posted](engine::Ref*) { ++posted; }, "event_come_to_foreground");
    size_t linesBefore = log.lines().size();

    // The same entry point serves a recreated surface. This second call must only post the
    // foreground event and keep the scene that is already running.
    onSurfaceCreated(720, 1280);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), first);
    EXPECT_EQ(log.lines().size(), linesBefore); // no second launch, so no second offset line
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

TEST_F(StartupTest, BackgroundSilencesAndForegroundResumesOnlyWithSoundOn) {
    platform::HeadlessApp app(640, 960);
    onSurfaceCreated(640, 960);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Returns the kinds of request made since the last call and empties the list, so each check
    // covers one transition.
    auto kinds = [&audio] {
        std::vector<std::string> out;
        for (const auto& request : audio.requests()) out.push_back(request.kind);
        audio.clearRequests();
        return out;
    };
    // Drops whatever the launch itself requested.
    kinds();

    onEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stop-all-effects", "pause-music"}));
    onEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(kinds(), std::vector<std::string>{"resume-music"});

    SoundUtil* sound = SoundUtil::getInstance();
    // changeMusic() is a toggle, so it is called only when sound is on; either way sound is off
    // from here.
    if (sound->isEnabled()) sound->changeMusic();
    onEnterBackground();
    // Discards the requests of going to the background, so the last check sees only those of
    // coming back.
    kinds();
    onEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_TRUE(kinds().empty());
    sound->changeMusic(); // on again for the tests that follow
}

} // namespace
