// Shared pieces of the engine-core tests: a fresh engine on the headless backend with a running scene, and a
// recorder of the engine log.
#pragma once

#include "log_capture.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessApp.h"

#include <gtest/gtest.h>

namespace core_test {

// A fresh engine with a 640 x 960 surface and a scene that is on the stage.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        app.setFrameSize();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        app.step();
        ASSERT_EQ(director()->getRunningScene(), scene);
    }
    void TearDown() override { engine::Director::reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    engine::HeadlessApp app{640, 960, 1};
    engine::Scene* scene = nullptr;
};

// Sets a flag when destroyed, so tests can see exactly when the last reference went.
class LifeProbe : public engine::Node {
public:
    static LifeProbe* create(bool* destroyed) {
        auto* node = new LifeProbe();
        node->_destroyed = destroyed;
        node->autorelease();
        return node;
    }
    ~LifeProbe() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};

} // namespace core_test
