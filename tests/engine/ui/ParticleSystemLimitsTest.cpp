// Particle files with numbers the system cannot use as they are: each is logged once, and the system loads
// and runs within its limits instead of ending the game.
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StageTest.h"

#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <fstream>
#include <string>

using namespace engine;

namespace {

// Writes a small particle file for each case, loads it, and checks the log, the limits taken over
// and a short run on the stage. An unusable particle count is brought down to 10000, and an
// unusable blend factor leaves the default blend function in place.
class ParticleLimitsTest : public StageTest {
protected:
    std::string plist(const std::string& entries) {
        const std::string path = dir / "limits.plist";
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement. Each call overwrites the same file.
        std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << entries
                            << "<key>life</key><real>0.5</real></dict></plist>";
        return path;
    }
    ScratchFolder dir;
};

TEST_F(ParticleLimitsTest, OutOfRangeNumbersAreLoggedAndBounded) {
    struct Case {
        const char* name;
        const char* entries;
        unsigned total;
        const char* logged;
    };
    // The numbers fail in different ways: 4000000000 fits an unsigned 32-bit integer but not a
    // signed one, 1e30 fits no integer type, and -5 would wrap around if converted to unsigned.
    const Case cases[] = {
        {"four billion particles", "<key>maxParticles</key><integer>4000000000</integer>", 10000,
         "asks for 4e+09 particles"},
        {"beyond any integer", "<key>maxParticles</key><real>1e30</real>", 10000, "asks for 1e+30 particles"},
        {"negative blend source",
         "<key>maxParticles</key><integer>20</integer><key>blendSource</key><integer>-5</integer>", 20,
         "blendSource -5, which is no blend factor"},
        {"huge blend destination",
         "<key>maxParticles</key><integer>20</integer><key>blendDestination</key><real>1e12</real>", 20,
         "blendDestination 1e+12, which is no blend factor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ParticleSystem* system = ParticleSystem::create(plist(c.entries));
        ASSERT_NE(system, nullptr);
        // Counts only the lines with the expected text, so other messages about the sparse file do
        // not matter.
        EXPECT_EQ(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }),
            1)
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(system->getTotalParticles(), c.total);
        EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED) << "the default stands";
        scene->addChild(system);
        app.step(2);
        // The system must really emit, not merely load, and stay within its total.
        EXPECT_GT(system->getParticleCount(), 0u);
        EXPECT_LE(system->getParticleCount(), c.total);
        // Taken out so that the next case runs alone.
        system->removeFromParent();
    }
}

} // namespace
