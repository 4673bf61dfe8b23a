// Frames composed in part, where their draws changed, against the same frames composed whole: every scripted
// play of the end-to-end tests and random play, pixel for pixel, with the director's check on every frame.
#include "engine/scene/Layer.h"
#include "platform/script/ScriptParser.h"
#include "platform/script/ScriptRunner.h"
#include "src/Monkey.h"
#include "tests/support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kPlays = std::string(MV_FIXTURE_DIR) + "/../scripts/plays";

class DamageCheckTest : public GameFixture {
protected:
    void SetUp() override {}
    void TearDown() override {
        engine::Director::getInstance()->setDamageCheck(false);
        GameFixture::TearDown();
    }

    // The game started at the script's size with the check on; then the script played to its end. The
    // frames it ran.
    unsigned play(const std::string& name) {
        std::ifstream in(kPlays + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        // The model-selection play is a template; the second girl's face fills it in.
        std::string script = text.str();
        for (auto [from, to] : {std::pair{"MODEL_X", "300"}, {"MODEL_Y", "237"}})
            for (size_t at; (at = script.find(from)) != std::string::npos;) script.replace(at, 7, to);
        ScriptParser::Result parsed = ScriptParser::parse(script);
        EXPECT_TRUE(parsed.ok()) << name << " line " << parsed.errorLine << ": " << parsed.error;
        int width = 720, height = 1280;
        for (const ScriptCommand& c : parsed.commands)
            if (c.kind == ScriptCommand::Kind::Size) width = c.width, height = c.height;
        launch(width, height);
        engine::Director::getInstance()->setDamageCheck(true);
        ScriptRunner runner(*app, scratch.path());
        unsigned before = engine::Director::getInstance()->getTotalFrames();
        runner.run(parsed.commands);
        return engine::Director::getInstance()->getTotalFrames() - before;
    }

    static void freeze(engine::Node* node) {
        node->pauseSchedulerAndActions();
        for (engine::Node* child : node->getChildren()) freeze(child);
    }

    static unsigned mismatches() { return engine::Director::getInstance()->getDamageMismatches(); }
};

TEST_F(DamageCheckTest, EveryScriptedPlayComposesAsTheWholeFrame) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kPlays))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 5u) << "the plays are missing from " << kPlays;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_GT(play(name), 30u) << "the play ran";
        EXPECT_EQ(mismatches(), 0u);
    }
}

TEST_F(DamageCheckTest, RandomPlayComposesAsTheWholeFrame) {
    for (uint64_t seed : {13u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        launch(720, 1280);
        engine::Director::getInstance()->setDamageCheck(true);
        Monkey monkey(*app, seed, false);
        while (monkey.eventsSent() < 400 && monkey.sendEvent()) {
        }
        EXPECT_GT(monkey.scenesVisited().size(), 1u) << "the play left the title";
        EXPECT_EQ(mismatches(), 0u);
    }
}

// An unchanged frame composes nothing, and a change is composed within its own bounds only.
TEST_F(DamageCheckTest, UnchangedFramesReportNoDamage) {
    launch(720, 1280);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    freeze(scene);
    director->setFullRedraw();
    app->step();
    engine::PixelRect whole = director->getFrameDamage();
    EXPECT_EQ(whole.width, director->getFrameBuffer()->getPixelsWide());
    EXPECT_EQ(whole.height, director->getFrameBuffer()->getPixelsHigh());
    for (int frame = 0; frame < 3; ++frame) {
        app->step();
        EXPECT_TRUE(director->getFrameDamage().isEmpty()) << "frame " << frame;
    }

    auto* dot = engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}, 10, 6);
    dot->setPosition(100, 200);
    scene->addChild(dot, 1000);
    app->step();
    engine::PixelRect damage = director->getFrameDamage();
    EXPECT_EQ(damage, (engine::PixelRect{100, whole.height - 206, 10, 6}));
}

} // namespace
