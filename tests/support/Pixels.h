// Helpers for the compositor tests: textures from pixel lists, pixel reads in target rows and image
// comparison that writes the actual and expected pictures beside the test output when they differ.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace render_test {

using engine::Color4B;

// A texture of premultiplied texels given row by row, top row first.
inline engine::RefPtr<engine::Texture2D> makeTexture(int width, int height,
                                                     const std::function<Color4B(int x, int row)>& texel) {
    // Filled row by row with x innermost, the byte order the raw image data needs for the top row
    // to come first.
    std::vector<uint8_t> rgba;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            Color4B c = texel(x, row);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    engine::Image image;
    image.initWithRawData(rgba.data(), width, height, true);
    engine::RefPtr<engine::Texture2D> texture = engine::adopt(new engine::Texture2D());
    texture->initWithImage(&image);
    return texture;
}

inline engine::RefPtr<engine::Texture2D> solidTexture(int width, int height, Color4B c) {
    return makeTexture(width, height, [c](int, int) { return c; });
}

// Rows count from the top, unlike y in the scene. The row offset uses the stride in bytes, so it
// does not assume that a row is exactly width * 4 bytes long.
inline Color4B pixelAt(const engine::Texture2D& t, int x, int row) {
    const uint8_t* p = t.getPixels() + size_t(row) * size_t(t.getStride()) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline void fillTarget(engine::Texture2D& t, Color4B c) {
    for (int row = 0; row < t.getPixelsHigh(); ++row)
        for (int x = 0; x < t.getPixelsWide(); ++x) {
            uint8_t* p = t.getPixels() + size_t(row) * size_t(t.getStride()) + size_t(x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

inline std::string str(Color4B c) {
    // The longest text, (255,255,255,255), takes 17 characters and the terminating zero.
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

// The tolerance is inclusive and applies to each channel by itself: with 2, a red of 200 matches
// 202 but not 203. The channels widen to int before the subtraction, so a negative difference does
// not wrap.
inline bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Compares every pixel (premultiplied, rows top down); on a mismatch saves <name>.actual.png and
// <name>.expected.png under render_failures/ in the working directory.
inline void expectPixels(const engine::Texture2D& actual, const std::vector<Color4B>& expected, int tolerance,
                         const std::string& name) {
    int w = actual.getPixelsWide(), h = actual.getPixelsHigh();
    // The expected list must cover the whole target, since the loop below indexes it by row and
    // column. A wrong size ends this function only, and the calling test goes on.
    ASSERT_EQ(expected.size(), size_t(w) * size_t(h));
    int bad = 0;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            Color4B got = pixelAt(actual, x, row), want = expected[size_t(row) * size_t(w) + size_t(x)];
            // The order of the two conditions matters: bad rises only for a pixel out of
            // tolerance, and it goes on counting after the fifth, when the single messages stop.
            // With 12 wrong pixels, 5 are described and the closing message says 12.
            if (!near(got, want, tolerance) && ++bad <= 5)
                ADD_FAILURE() << name << ": pixel (" << x << ", row " << row << ") is " << str(got)
                              << ", expected " << str(want) << " ±" << tolerance;
        }
    if (bad == 0) return;
    std::filesystem::create_directories("render_failures");
    std::vector<uint8_t> want;
    // Flattens the expected colours to RGBA bytes so that both pictures are saved through the same
    // image calls.
    for (Color4B c : expected) want.insert(want.end(), {c.r, c.g, c.b, c.a});
    engine::Image a, e;
    a.initWithRawData(actual.getPixels(), w, h, true);
    e.initWithRawData(want.data(), w, h, true);
    a.saveToFile("render_failures/" + name + ".actual.png", false);
    e.saveToFile("render_failures/" + name + ".expected.png", false);
    ADD_FAILURE() << name << ": " << bad << " pixels differ; pictures in render_failures/";
}

} // namespace render_test
