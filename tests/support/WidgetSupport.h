// Shared pieces of the widget tests: pictures made in code, reads of the composed frame by world position,
// fingers on the headless backend, and a backstop that claims touches.
#pragma once

#include "tests/support/LogCapture.h"
#include "tests/support/Pixels.h"
#include "tests/support/StageTest.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDelegate.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {

using engine::Color4B;

// Claims every touch it is offered, to show whether a touch got past what sits in front of it.
class Backstop : public engine::TargetedTouchDelegate {
public:
    bool touchBegan(engine::Touch*) override { return ++began, true; }
    void touchMoved(engine::Touch*) override {}
    void touchEnded(engine::Touch*) override {}
    void touchCancelled(engine::Touch*) override {}
    int began = 0;
};

inline engine::Sprite* solidSprite(int width, int height, Color4B c) {
    return engine::Sprite::createWithTexture(render_test::solidTexture(width, height, c).get());
}

// The composed frame's pixel at a world position (y up).
inline Color4B framePixel(int x, int y) {
    const engine::Texture2D* frame = engine::Director::getInstance()->getFrameBuffer();
    return render_test::pixelAt(*frame, x, frame->getPixelsHigh() - 1 - y);
}

// Smallest rectangle of pixels with any alpha, in texture rows; empty when the texture is blank.
struct Ink {
    int minX = 1 << 30, maxX = -1, minRow = 1 << 30, maxRow = -1;
    bool empty() const { return maxX < 0; }
};

inline Ink inkOf(const engine::Texture2D& t) {
    Ink ink;
    for (int row = 0; row < t.getPixelsHigh(); ++row)
        for (int x = 0; x < t.getPixelsWide(); ++x)
            if (render_test::pixelAt(t, x, row).a > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minRow = std::min(ink.minRow, row);
                ink.maxRow = std::max(ink.maxRow, row);
            }
    return ink;
}

} // namespace ui_test
