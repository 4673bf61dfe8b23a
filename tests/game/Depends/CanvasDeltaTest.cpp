// Canvas changes turn either state into the other on canvases of any size, cost little when little changed
// and never land on a canvas of another size.
#include "Classes/Depends/CanvasDelta.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScribbledCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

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

// Rows kept before each part of a change keep what they held before the first part; rows kept later, in a gap
// or beyond, are taken as they are then. The change told from them is the change told from whole canvases.
TEST(CanvasRowsTest, KeptRowsHoldTheStateBeforeTheChangeAndTellItAsWholeCanvasesWould) {
    const int width = 7, height = 20;
    const Pixels before = scribbled(width, height, 3, 0.6);
    Pixels canvas = before;
    auto inkRows = [&](int first, int end, uint32_t colour) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < width; ++x) canvas[size_t(y) * width + x] = colour;
    };
    struct Part {
        int first, end; // kept before the part inks rows [first + 1, end - 1)
    };
    // Inside, overlapping below and above, apart with a gap, clamped at both edges, empty.
    const Part parts[] = {{8, 12}, {6, 10}, {10, 14}, {2, 4}, {-3, 1}, {18, 25}, {9, 9}};
    CanvasRows kept;
    for (const Part& part : parts) {
        kept.keep(canvas.data(), width, height, part.first, part.end);
        inkRows(std::max(part.first + 1, 0), std::min(part.end - 1, height),
                0xff000000u | uint32_t(part.end));
    }
    ASSERT_EQ(kept.getFirstRow(), 0);
    ASSERT_EQ(kept.getRowCount(), height);
    EXPECT_EQ(Pixels(kept.getPixels(), kept.getPixels() + size_t(width) * height), before);

    const CanvasDelta fromRows = CanvasDelta::between(kept, canvas.data(), width, height);
    Pixels pixels = canvas;
    fromRows.applyTo(pixels.data(), width, height);
    EXPECT_EQ(pixels, before);
    EXPECT_EQ(fromRows.getByteSize(),
              CanvasDelta::between(before.data(), canvas.data(), width, height).getByteSize());

    kept.clear();
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_TRUE(CanvasDelta::between(kept, canvas.data(), width, height).isEmpty())
        << "nothing kept, no change";
}

} // namespace
