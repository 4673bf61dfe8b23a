// Starts the whole game headless through its launch entry on the real assets, on a fresh engine and a scratch
// writable folder, with sound switched on; helpers tap, press and read the running scene and the frame.
#pragma once

#include "Classes/AppEntry.h"
#include "Classes/Global.h"
#include "Classes/utils/Recolouring.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class GameFixture : public testing::Test {
protected:
    // Time given to a scene just shown before the test's next touch: past a double tap and the scene's
    // first animations.
    static constexpr double kSettleSeconds = 0.5;

    GameFixture()
        : savedRoots(engine::FileUtils::getInstance().getSearchPaths()),
          savedWritable(engine::FileUtils::getInstance().getWritablePath()) {}
    void SetUp() override { launch(720, 1280); }
    // Leaves the file roots as the other suites expect them.
    void TearDown() override {
        engine::Director::reset();
        Recolouring::getInstance().clear();
        engine::UserDefault::reset();
        categories.clear();
        engine::FileUtils::getInstance().setSearchPaths(savedRoots);
        engine::FileUtils::getInstance().setWritablePath(savedWritable);
    }

    // Sound on or off as the player left it, then the game started on a surface of w x h pixels.
    void launch(int width, int height, bool sound = true) {
        engine::Director::reset();
        Recolouring::getInstance().clear();
        engine::UserDefault::reset();
        engine::AudioEngine::getInstance().reset();
        categories.clear();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        engine::FileUtils::getInstance().setWritablePath(scratch.writable());
        platform::DesktopPlatform::setExternalStoragePath(scratch.path());
        platform::DesktopPlatform::setOpenerProgram("true");
        SoundUtil* soundUtil = SoundUtil::getInstance();
        if (soundUtil->isEnabled() != sound) soundUtil->changeMusic();
        soundOn = sound;
        app = std::make_unique<platform::HeadlessApp>(width, height);
        onSurfaceCreated(width, height);
        app->step();
        engine::AudioEngine::getInstance().clearRequests();
    }

    void tap(engine::Vec2 world, int finger = 0) {
        app->touchDown(finger, world);
        app->step();
        app->touchUp(finger, world);
        app->step();
    }

    template <class T> T* running() const {
        return dynamic_cast<T*>(engine::Director::getInstance()->getRunningScene());
    }

    // Runs `scene` at once in place of the title, and lets it settle.
    void show(engine::Scene* scene) {
        engine::Director::getInstance()->replaceScene(scene);
        app->step();
        app->advance(kSettleSeconds);
    }

    size_t requestsOf(const std::string& kind, const std::string& path) const {
        const auto& all = engine::AudioEngine::getInstance().requests();
        return std::count_if(all.begin(), all.end(), [&](const engine::AudioEngine::Request& r) {
            return r.kind == kind && r.path == path;
        });
    }

    size_t linesWith(const std::string& text) const {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Where a tap lands on the middle of the node.
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    static engine::Texture2D* uiTexture(const std::string& name) { return Util::getUITexture(name); }

    // Premultiplied RGBA of the composed frame at a world point (y up).
    engine::Color4B pixelAt(engine::Vec2 world) const {
        engine::Director::getInstance()->drawScene();
        const engine::Texture2D* frame = engine::Director::getInstance()->getFrameBuffer();
        const int x = int(world.x), y = frame->getPixelsHigh() - 1 - int(world.y);
        const uint8_t* p = frame->getPixels() + y * frame->getStride() + x * 4;
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    }

    const std::vector<std::string> savedRoots;
    const std::string savedWritable;
    ScratchDirectory scratch;
    LogCapture log;
    std::unique_ptr<platform::HeadlessApp> app;
};
