// Particle systems from property lists: a burst emits its configured count and finishes, auto-removal,
// defaults for missing keys, and files that are broken or name no picture.
#include "tests/support/ScratchFolder.h"
#include "tests/support/WidgetSupport.h"

#include "engine/render/Image.h"
#include "engine/ui/ParticleSystem.h"

#include <fstream>
#include <string>

using namespace engine;

namespace {

// Each test writes a small property list into a scratch folder, builds a particle system from it
// and steps the app frame by frame, checking counts, flags and drawn pixels. SetUp saves the dot
// picture first, because the lists name it by bare file name and it has to lie beside them. Loaded
// settings are read straight after create; the node joins the scene before the frames that run it.
class ParticleTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        Image dot;
        dot.initWithRawData(white.data(), 8, 8, false);
        // A fatal failure here keeps the test body from running, so an unsaved picture is not
        // mistaken for a loading error.
        ASSERT_TRUE(dot.saveToFile(dir / "dot.png", false));
    }
    // A plist file made of the given <dict> entries.
    std::string plist(const std::string& name, const std::string& entries) {
        const std::string path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. The entries go in unchecked, which lets a test write a
        // broken list.
        std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << entries
                            << "</dict></plist>";
        return path;
    }
    // One frame at this rate would give 10000 / 60, about 166 particles, so the cap of 25 is
    // reached at once. Speed 0 keeps them on the emitter and equal start and end colours stop any
    // fade, so a single pixel tells whether they are drawn.
    std::string burst(bool autoRemove) {
        return plist(
            "burst.plist",
            "<key>maxParticles</key><integer>25</integer>"
            "<key>duration</key><real>0.1</real>"
            "<key>emissionRate</key><real>10000</real>"
            "<key>life</key><real>0.5</real>"
            "<key>speed</key><real>0</real>"
            "<key>startSize</key><real>16</real>"
            "<key>startColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>"
            "<key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>"
            "<key>blendSource</key><integer>770</integer>"
            "<key>blendDestination</key><integer>1</integer>"
            "<key>textureFileName</key><string>dot.png</string>"
            "<key>autoRemoveOnFinish</key>" +
                std::string(autoRemove ? "<true/>" : "<false/>"));
    }
    ScratchFolder dir;
};

TEST_F(ParticleTest, ABurstEmitsItsCountAndFinishes) {
    ParticleSystem* stars = ParticleSystem::create(burst(false));
    stars->setPosition(320, 480);
    scene->addChild(stars);
    EXPECT_EQ(stars->getBlendFunc(), BlendFunc::ADDITIVE);
    app.step();
    EXPECT_EQ(stars->getParticleCount(), 25u);
    EXPECT_TRUE(stars->isActive());
    EXPECT_NE(ui_test::framePixel(320, 480), (Color4B{0, 0, 0, 255})) << "the particles are drawn";
    unsigned most = 0;
    // One frame has already run, so the loop ends at frame 29, 0.483 s: past the emission, short
    // of the particles' life. The two steps further down reach 0.517 s.
    for (int frame = 0; frame < 28; ++frame) {
        app.step();
        most = std::max(most, stars->getParticleCount());
    }
    EXPECT_EQ(most, 25u) << "never more than the configured count";
    EXPECT_FALSE(stars->isActive()) << "the 0.1 s of emission are over";
    EXPECT_FALSE(stars->isFinished()) << "the particles live 0.5 s";
    app.step(2);
    EXPECT_TRUE(stars->isFinished());
    EXPECT_EQ(stars->getParticleCount(), 0u);
    EXPECT_EQ(stars->getParent(), scene) << "stays unless asked to remove itself";
    EXPECT_EQ(ui_test::framePixel(320, 480), (Color4B{0, 0, 0, 255}));

    stars->resetSystem();
    app.step();
    EXPECT_EQ(stars->getParticleCount(), 25u);
    stars->stopSystem();
    EXPECT_FALSE(stars->isActive());
}

TEST_F(ParticleTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    ParticleSystem* stars = ParticleSystem::create(burst(true));
    EXPECT_TRUE(stars->isAutoRemoveOnFinish());
    scene->addChild(stars);
    // 29 frames are 0.483 s, with particles still alive; three more make 0.533 s.
    app.step(29);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    app.step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, MissingKeysTakeTheirDefaults) {
    LogCapture log;
    ParticleSystem* system =
        ParticleSystem::create(plist("min.plist", "<key>textureFileName</key><string>dot.png</string>"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(system->getTotalParticles(), 50u);
    EXPECT_EQ(system->getDuration(), -1);
    EXPECT_EQ(system->getEmissionRate(), 50) << "maxParticles / life";
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_NE(system->getTexture(), nullptr);
    scene->addChild(system);
    app.step(60);
    EXPECT_TRUE(system->isActive()) << "a duration of -1 runs for ever";
    // After one second at 50 a second the count is near 50; the bound leaves room for rounding and
    // for particles that have just died.
    EXPECT_GT(system->getParticleCount(), 40u);
}

TEST_F(ParticleTest, BadFilesAreLoggedOnceAndNeverCrash) {
    struct Case {
        const char* name;
        std::string file;
        bool runs; // whether the system still emits
    };
    const Case cases[] = {
        {"no texture named", plist("notex.plist", "<key>emissionRate</key><real>1000</real>"), true},
        {"texture missing", plist("gone.plist", "<key>textureFileName</key><string>gone.png</string>"), true},
        {"malformed", plist("bad.plist", "<key>life</key>"), false},
        {"no such file", dir / "absent.plist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the count of one line belongs to this file alone.
        LogCapture log;
        ParticleSystem* system = ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(system->isActive(), c.runs);
        scene->addChild(system);
        // At the default rate of 50 a second three frames give 2.5 particles, enough for the count
        // to rise above zero.
        app.step(3);
        EXPECT_EQ(system->getParticleCount() > 0, c.runs);
        system->removeFromParent();
    }
}

} // namespace
