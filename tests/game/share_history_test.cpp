// The doodle history: canvas changes that turn one state into the other on any canvas size, fifty steps of
// undo and redo with what falls out of reach, and strokes recorded so that drawing them again on a fresh
// canvas gives the same pixels with every pen.
#include "BridgeScratchFolder.h"
#include "Depends/CanvasDelta.h"
#include "Depends/DoodleHistory.h"
#include "Depends/WriteNode.h"
#include "DoodleCanvasSupport.h"
#include "LogCapture.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "utils/Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using engine::Vec2;
using Pixels = std::vector<uint32_t>;

// A canvas with `inked` of its pixels set to colours from the seed, the rest transparent.
Pixels scribbled(int width, int height, unsigned seed, double inked) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    Pixels pixels(size_t(width) * size_t(height), 0);
    // The top byte is filled, so an inked pixel is never 0 and callers can tell it from a clear
    // one. Chance runs from 0 up to but not including 1: `inked` 1.0 sets every pixel and 0.0
    // none.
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
        // The second scribble is laid over the first. Pixels it leaves clear keep their old
        // colour, so a change can turn clear into ink or one colour into another.
        Pixels after = before;
        const Pixels extra = scribbled(c.width, c.height, 2, c.inked);
        for (size_t i = 0; i < after.size(); ++i)
            if (extra[i]) after[i] = extra[i];
        const CanvasDelta delta = CanvasDelta::between(before.data(), after.data(), c.width, c.height);
        // For the 96 x 96 case nothing is inked, both states are equal and the delta has to be
        // empty. Applying it must then change nothing.
        EXPECT_EQ(delta.isEmpty(), before == after);
        Pixels pixels = before;
        delta.applyTo(pixels.data(), c.width, c.height);
        EXPECT_EQ(pixels, after);
        // The same call goes back again. A delta has no direction of its own, so whoever applies
        // it must know which of the two states the canvas is in.
        delta.applyTo(pixels.data(), c.width, c.height);
        EXPECT_EQ(pixels, before);
    }
}

TEST(CanvasDeltaTest, OnlyTheChangedTilesAreKeptAndAChangeNeverLandsOnAnotherSize) {
    const int width = 640, height = 1137;
    const Pixels before(size_t(width) * height, 0);
    Pixels after = before;
    // Row 700 is also inside the shorter canvas used below.
    after[size_t(700) * width + 300] = 0xff0000ffu;
    const CanvasDelta one = CanvasDelta::between(before.data(), after.data(), width, height);
    // The canvas itself takes 640 * 1137 * 4 = 2910720 bytes, so a delta that kept all of it would
    // be far over this limit.
    EXPECT_LT(one.getByteSize(), 1024u) << "one changed pixel costs one small tile";

    LogCapture log;
    // Same width but 1000 rows instead of 1137. The changed pixel would fit in this buffer, so an
    // untouched buffer shows that the size is compared and not just the bounds.
    Pixels other(size_t(width) * 1000, 0);
    one.applyTo(other.data(), width, 1000);
    EXPECT_EQ(std::count(other.begin(), other.end(), 0u), std::ptrdiff_t(other.size()));
    // The refusal is logged once and not once per tile.
    EXPECT_EQ(log.lines().size(), 1u);
}

// Each step inks one more band of rows in its own colour, so every state differs from every other.
class DoodleHistoryTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 90, kHeight = 300;

    // Paints row n with colour n, then hands the finished canvas to the history. After steps 1 to
    // n, states[n] is the canvas after step n and states[0] the blank one.
    void step(int n) {
        for (int x = 0; x < kWidth; ++x)
            canvas[size_t(n % kHeight) * kWidth + size_t(x)] = 0xff000000u | uint32_t(n);
        DoodleAction stroke;
        // The single point carries the step number, by which a test can recognise the action that
        // undo returns.
        stroke.points = {Vec2(float(n), 0)};
        history.record(stroke, canvas.data());
        states.push_back(canvas);
    }

    DoodleHistory history{kWidth, kHeight};
    // Must come before `states`, whose first entry is copied from it. It starts blank, and the
    // first step is recorded as a change from that.
    Pixels canvas = Pixels(size_t(kWidth) * kHeight, 0);
    std::vector<Pixels> states{canvas};
};

TEST_F(DoodleHistoryTest, FiftyStepsGoBackAndForthAndOlderOnesStayInTheRecord) {
    for (int n = 1; n <= 60; ++n) step(n);
    EXPECT_EQ(history.getActions().size(), 60u);
    EXPECT_FALSE(history.canRedo());
    // The first undo returns step 60 and leaves states[59]. The fiftieth returns step 11 and
    // leaves states[10], where the reach ends.
    for (int back = 1; back <= 50; ++back) {
        const DoodleAction* undone = history.undo(canvas.data());
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->points.front().x, float(61 - back));
        ASSERT_EQ(canvas, states[size_t(60 - back)]) << back << " steps back";
    }
    EXPECT_FALSE(history.canUndo());
    // Undo with nothing in reach returns null and must leave the canvas as it is, which the next
    // check confirms.
    EXPECT_EQ(history.undo(canvas.data()), nullptr);
    EXPECT_EQ(canvas, states[10]);
    EXPECT_EQ(history.getActions().size(), 10u) << "the steps beyond reach are still in the record";
    // Runs the same way back: the first redo gives states[11] and the fiftieth states[60], the
    // last one drawn.
    for (int forward = 1; forward <= 50; ++forward) {
        ASSERT_TRUE(history.redo(canvas.data()));
        ASSERT_EQ(canvas, states[size_t(10 + forward)]);
    }
    EXPECT_EQ(history.redo(canvas.data()), nullptr);
    EXPECT_EQ(history.getActions().size(), 60u);
}

TEST_F(DoodleHistoryTest, ANewActionForgetsTheUndoneButAStrokeThatChangedNothingDoesNot) {
    for (int n = 1; n <= 3; ++n) step(n);
    // Two of three steps are taken back, which leaves states[1], one action in the record and two
    // that can be redone.
    history.undo(canvas.data());
    history.undo(canvas.data());

    DoodleAction nothing;
    // The canvas is the same as after the last undo, so there is no change to store. If this
    // counted as a step, a stroke without effect would cost the user the redo.
    history.record(nothing, canvas.data());
    EXPECT_TRUE(history.canRedo()) << "a stroke that changed no pixel is no step";
    EXPECT_EQ(history.getActions().size(), 1u);

    // Here the pixels are unchanged too, yet the step counts, because its kind says that something
    // besides the canvas changed.
    history.record(DoodleAction::backdropChange(2, 3), canvas.data());
    EXPECT_FALSE(history.canRedo());
    ASSERT_EQ(history.getActions().size(), 2u);
    const DoodleAction* backdrop = history.undo(canvas.data());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->kind, DoodleAction::Kind::Backdrop);
    // The backdrop to return to travels in the action, so the caller has to apply it after the
    // undo.
    EXPECT_EQ(backdrop->previousBackdrop, 2);
    EXPECT_EQ(canvas, states[1]) << "a backdrop step leaves the canvas alone";
}

// The limit is 600 * 1024 = 614400 bytes and a canvas is 256 * 256 * 4 = 262144. Two steps fit
// with about 524288, a third does not, so steps 3 and 4 each push out the oldest.
TEST(DoodleHistoryBudgetTest, ChangesBeyondTheBudgetLetTheOldestStepsGoWithOneLine) {
    const int width = 256, height = 256;
    // Noise does not compress: each step costs about a whole canvas, 256 KiB.
    DoodleHistory history(width, height, 600u << 10);
    Pixels canvas(size_t(width) * height, 0);
    LogCapture log;
    for (unsigned n = 1; n <= 4; ++n) {
        canvas = scribbled(width, height, n, 1.0);
        // The action is empty, but the canvas differs from the one before, and that is enough to
        // make a step.
        history.record(DoodleAction(), canvas.data());
    }
    // Dropping a step takes away its undo and not its action, so all four strokes stay in the
    // record.
    EXPECT_EQ(history.getUndoDepth(), 2u);
    EXPECT_EQ(history.getActions().size(), 4u);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.rfind("DoodleHistory:", 0) == 0; }),
              2);
    EXPECT_TRUE(history.undo(canvas.data()));
    EXPECT_TRUE(history.undo(canvas.data()));
    // Taking back steps 4 and 3 ends at the canvas of seed 2, which is built again here for the
    // comparison.
    EXPECT_EQ(canvas, scribbled(width, height, 2, 1.0));
}

// A stroke drawn by hand, then its record drawn again on a fresh canvas.
class StrokeReplayTest : public ::testing::Test {
protected:
    // The director is reset before and after each test so that no state passes between them. The
    // search path is needed for the magic pen, whose picture is named relative to the asset
    // folder.
    void SetUp() override {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    }
    void TearDown() override { engine::Director::reset(); }

    // A canvas with a grey band under where the strokes go, for the eraser to cut.
    static engine::RefPtr<WriteNode> canvasWithBand() {
        engine::RefPtr<WriteNode> node = WriteNode::create({240, 200});
        node->setPenSettings({PenTypePlain, "", "", {90, 90, 90}, 255, {0, 0, 0}, 0, 3.0f});
        node->touchBegan({10, 100});
        node->touchMoved({230, 100}, {10, 100});
        node->touchEnded({230, 100});
        return node;
    }
    // Copies the pixels out, so the result stays valid after the node is gone. That matters where
    // a temporary canvas is passed in.
    static Pixels pixelsOf(const WriteNode* node) {
        const engine::Texture2D* texture = node->getBaseCanvas()->getTexture();
        const auto* p = reinterpret_cast<const uint32_t*>(texture->getPixels());
        return Pixels(p, p + size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()));
    }
};

TEST_F(StrokeReplayTest, EveryPenDrawsItsRecordAgainPixelForPixel) {
    const char* magic = "UI/share/doodles/magic_pen/magic_pen_5.png";
    const PenSettings pens[] = {
        {PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f},
        {PenTypeHighlighter, "", "", {255, 255, 255}, 255, {240, 84, 100}, 60, 0.8f},
        {PenTypeBicolor, "", "", {86, 196, 230}, 255, {40, 90, 120}, 255, 1.3f},
        {PenTypeChalk, "", "", {255, 222, 89}, 220, {0, 0, 255}, 5, 0.55f},
        {PenTypePlain, "", "", {150, 110, 220}, 24, {0, 0, 255}, 5, 1.6f},
        {PenTypeMagic, magic, "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f},
        {PenTypeEraser, "", "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f},
    };
    const Vec2 path[] = {{20.3f, 40.7f}, {70.1f, 160.2f}, {120.6f, 60.4f}, {180.9f, 150.5f}, {225.2f, 30.8f}};
    for (const PenSettings& pen : pens) {
        SCOPED_TRACE(::testing::Message() << "pen type " << int(pen.type) << ", scale " << pen.brushScale);
        engine::RefPtr<WriteNode> live = canvasWithBand();
        std::vector<DoodleAction> recorded;
        // Set after the band is drawn, so the band's own stroke does not end up among the recorded
        // ones.
        live->setStrokeListener([&](DoodleAction&& stroke) { recorded.push_back(std::move(stroke)); });
        live->setPenSettings(pen);
        // Fixes the random numbers of the live stroke, so each run of the test draws the same one.
        engine::Random::seed(3);
        live->touchBegan(path[0]);
        // Takes the new point first and the previous one second.
        for (size_t i = 1; i < std::size(path); ++i) live->touchMoved(path[i], path[i - 1]);
        live->touchEnded(path[std::size(path) - 1]);
        // The path has five points: one from the start and four from the moves. The lift repeats
        // the last one and must not add a sixth.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].pen, pen);
        EXPECT_EQ(recorded[0].points.size(), std::size(path));
        // Stamp sizes are recorded for the magic pen and for no other.
        EXPECT_EQ(recorded[0].stampScales.empty(), pen.type != PenTypeMagic);

        engine::RefPtr<WriteNode> again = canvasWithBand();
        // Equal to the first pen of the table and different from the rest, so for those the replay
        // has to switch to the recorded pen and back again.
        const PenSettings pencil{PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f};
        again->setPenSettings(pencil);
        // Other random numbers than the live stroke had: the magic sizes must come from the record.
        engine::Random::seed(99);
        again->replay(recorded[0]);
        // Without this check a replay and a live stroke that both drew nothing would count as
        // equal.
        EXPECT_NE(pixelsOf(again.get()), pixelsOf(canvasWithBand().get())) << "the stroke drew something";
        EXPECT_EQ(pixelsOf(again.get()), pixelsOf(live.get()));
        EXPECT_EQ(again->getPenSettings(), pencil) << "the current pen is taken up again";
        EXPECT_FALSE(again->isStrokeActive());
    }
}

TEST_F(StrokeReplayTest, ATouchDuringAStrokeFinishesItSoEachStrokeIsOneRecord) {
    engine::RefPtr<WriteNode> node = WriteNode::create({100, 100});
    std::vector<DoodleAction> recorded;
    node->setStrokeListener([&](DoodleAction&& stroke) { recorded.push_back(std::move(stroke)); });
    node->setPenType(PenTypePlain, "", "");
    node->touchBegan({10, 10});
    node->touchMoved({40, 10}, {10, 10});
    // No lift came before this second touch. The first stroke has to be closed and handed over
    // before the new one begins, or its points would run into the next record.
    node->touchBegan({50, 80});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].points, (std::vector<Vec2>{{10, 10}, {40, 10}}));
    node->finishStroke();
    // No stroke is open any more, so the second call must not report an empty one.
    node->finishStroke();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].points, (std::vector<Vec2>{{50, 80}}));
}

} // namespace
