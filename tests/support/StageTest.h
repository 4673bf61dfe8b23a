// The stage most tests start from: a fresh engine on the headless backend with a running scene, blank
// pictures of a given size, and a layer that records the touches reaching it.
#pragma once

#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessApp.h"

#include <gtest/gtest.h>

// A 640 x 960 surface with a scene on the stage; every test starts from a fresh engine.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        app.setFrameSize();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        app.step();
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    }
    void TearDown() override { engine::Director::reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Finger 1 down at `from`, a first move of `slack` points along `direction` (which a scroll view swallows
    // before the content follows), then `moves` equal moves over `travel` with a frame after each; no lift.
    void press(engine::Vec2 from, engine::Vec2 unit, float slack, float travel, int moves) {
        app.touchDown(1, from);
        engine::Vec2 at = from + unit * slack;
        app.touchMove(1, at);
        app.step();
        for (int i = 0; i < moves; ++i) {
            at = at + unit * (travel / moves);
            app.touchMove(1, at);
            app.step();
        }
        fingerAt = at;
    }

    platform::HeadlessApp app{640, 960, 1};
    engine::Scene* scene = nullptr;
    engine::Vec2 fingerAt;
};

// A transparent picture of the given size.
inline engine::Sprite* blankSprite(int width, int height) {
    auto texture = engine::adopt(new engine::Texture2D());
    texture->initWithSize(width, height);
    return engine::Sprite::createWithTexture(texture.get());
}

// Claims every touch at its priority and counts what reaches it.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create(int priority) {
        auto* layer = engine::createAutoreleased<TouchRecorder>();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    void touchMoved(engine::Touch*) override { ++moved; }
    void touchEnded(engine::Touch*) override { ++ended; }
    int began = 0, moved = 0, ended = 0;
};
