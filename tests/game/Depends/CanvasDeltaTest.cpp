// Canvas changes turn either state into the other on canvases of any size, cost little when little changed
// and never land on a canvas of another size.
#include "Classes/Depends/CanvasDelta.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

// A canvas with `inked` of its pixels set to colours from the seed, the rest transparent.
Pixels scribbled(int width, int height, unsigned seed, double inked) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    Pixels pixels(size_t(width) * size_t(height), 0);
    for (uint32_t& p : pixels)
        if (chance(random) < inked) p = random() | 0xff000000u;
    return pixels;
}

TEST(CanvasDeltaTest, TurnsEitherStateIntoTheOtherOnCanvasesOfAnySize) {
    struct Case {
        int width, height;
        double inked;
    };
    // Whole tiles, a ragged last row and column, narrower than a tile, a single pixel, nothing changed.
    const Case cases[] = {{128, 64, 0.3}, {130, 71, 0.5}, {37, 200, 1.0}, {1, 1, 1.0}, {96, 96, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const Pixels before = scribbled(c.width, c.height, 1, c.inked);
        Pixels after = before;
        const Pixels extra = scribbled(c.width, c.height, 2, c.inked);
        for (size_t i = 0; i < after.size(); ++i)
            if (extra[i]) after[i] = extra[i];
        const CanvasDelta delta = CanvasDelta::between(before.data(), after.data(), c.width, c.height);
        EXPECT_EQ(delta.isEmpty(), before == after);
        Pixels pixels = before;
        delta.applyTo(pixels.data(), c.width, c.height);
        EXPECT_EQ(pixels, after);
        delta.applyTo(pixels.data(), c.width, c.height);
        EXPECT_EQ(pixels, before);
    }
}

TEST(CanvasDeltaTest, OnlyTheChangedRowsAreKeptAndAChangeNeverLandsOnAnotherSize) {
    const int width = 640, height = 1137;
    const Pixels before(size_t(width) * height, 0);
    Pixels after = before;
    after[size_t(700) * width + 300] = 0xff0000ffu;
    const CanvasDelta one = CanvasDelta::between(before.data(), after.data(), width, height);
    EXPECT_LT(one.getByteSize(), 1024u) << "one changed pixel costs one small row";

    LogCapture log;
    Pixels other(size_t(width) * 1000, 0);
    one.applyTo(other.data(), width, 1000);
    EXPECT_EQ(std::count(other.begin(), other.end(), 0u), std::ptrdiff_t(other.size()));
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
