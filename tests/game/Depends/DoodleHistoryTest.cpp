// Fifty steps of undo and redo, what falls out of reach, what a new action forgets, and the memory budget.
#include "Classes/Depends/DoodleHistory.h"
#include "tests/support/HeldWorker.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScribbledCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Vec2;
using Pixels = std::vector<uint32_t>;

// Each step inks one more band of rows in its own colour, so every state differs from every other.
class DoodleHistoryTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 90, kHeight = 300;

    // Plays one stroke the way a caller must: keep the old rows, paint, then record. With n
    // counting up from 1, states[n] is the canvas after step n, since states[0] is the blank one.
    void step(int n) {
        const int row = n % kHeight;
        CanvasRows before;
        // The row has to be kept before it is painted over, as undo can only bring back pixels
        // that were saved.
        before.keep(canvas.data(), kWidth, kHeight, row, row + 1);
        for (int x = 0; x < kWidth; ++x) canvas[size_t(row) * kWidth + size_t(x)] = 0xff000000u | uint32_t(n);
        DoodleAction stroke;
        // The step number travels as the x of the point, so a test can tell which action undo
        // handed back.
        stroke.points = {Vec2(float(n), 0)};
        history.record(stroke, before, canvas.data());
        states.push_back(canvas);
    }

    DoodleHistory history{kWidth, kHeight};
    Pixels canvas = Pixels(size_t(kWidth) * kHeight, 0);
    // Copied from `canvas`, which must therefore stay declared above it.
    std::vector<Pixels> states{canvas};
};

TEST_F(DoodleHistoryTest, FiftyStepsGoBackAndForthAndOlderOnesStayInTheRecord) {
    for (int n = 1; n <= 60; ++n) step(n);
    EXPECT_EQ(history.getActions().size(), 60u);
    EXPECT_FALSE(history.canRedo());
    for (int back = 1; back <= 50; ++back) {
        const DoodleAction* undone = history.undo(canvas.data());
        ASSERT_TRUE(undone);
        // The first undo returns step 60 and the fiftieth step 11, which leaves the canvas as it
        // was after step 10.
        EXPECT_EQ(undone->points.front().x, float(61 - back));
        ASSERT_EQ(canvas, states[size_t(60 - back)]) << back << " steps back";
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undo(canvas.data()), nullptr);
    EXPECT_EQ(canvas, states[10]);
    EXPECT_EQ(history.getActions().size(), 10u) << "the steps beyond reach are still in the record";
    for (int forward = 1; forward <= 50; ++forward) {
        ASSERT_TRUE(history.redo(canvas.data()));
        ASSERT_EQ(canvas, states[size_t(10 + forward)]);
    }
    EXPECT_EQ(history.redo(canvas.data()), nullptr);
    EXPECT_EQ(history.getActions().size(), 60u);
}

// The end of a stroke does not wait for the compression: with the work queue on its own thread and held,
// the steps go back and forth from their bands as they are, and are packed (smaller, the same steps) once the
// queue has done its work.
TEST_F(DoodleHistoryTest, StepsArePackedOnTheWorkQueueAndUndoableBeforeAndAfter) {
    HeldWorker worker;
    for (int n = 1; n <= 3; ++n) step(n);
    EXPECT_FALSE(history.getChanges().back().isPacked()) << "not packed while the queue is held";
    const size_t unpacked = history.getByteSize();
    // Written for a file meanwhile, a change is packed there and then.
    std::vector<uint8_t> early;
    history.getChanges().back().appendTo(early);
    for (int back = 1; back <= 3; ++back) {
        ASSERT_TRUE(history.undo(canvas.data()));
        ASSERT_EQ(canvas, states[size_t(3 - back)]);
    }
    for (int forward = 1; forward <= 2; ++forward) ASSERT_TRUE(history.redo(canvas.data()));
    worker.letGo();
    for (const CanvasDelta& change : history.getChanges()) EXPECT_TRUE(change.isPacked());
    EXPECT_LT(history.getByteSize(), unpacked);
    ASSERT_TRUE(history.redo(canvas.data()));
    EXPECT_EQ(canvas, states[3]);
    std::vector<uint8_t> packed;
    history.getChanges().back().appendTo(packed);
    EXPECT_EQ(early, packed);
    for (int back = 1; back <= 3; ++back) {
        ASSERT_TRUE(history.undo(canvas.data()));
        ASSERT_EQ(canvas, states[size_t(3 - back)]);
    }
}

TEST_F(DoodleHistoryTest, ANewActionForgetsTheUndoneButAStrokeThatChangedNothingDoesNot) {
    for (int n = 1; n <= 3; ++n) step(n);
    history.undo(canvas.data());
    history.undo(canvas.data());

    // All rows are kept but none is painted, so the comparison with the canvas finds no
    // difference.
    DoodleAction nothing;
    CanvasRows untouched;
    untouched.keep(canvas.data(), kWidth, kHeight, 0, kHeight);
    history.record(nothing, untouched, canvas.data());
    EXPECT_TRUE(history.canRedo()) << "a stroke that changed no pixel is no step";
    EXPECT_EQ(history.getActions().size(), 1u);

    // A backdrop change brings no rows at all and still counts as a step: it drops the two undone
    // strokes and makes the record 1 + 1 = 2 long.
    history.record(DoodleAction::backdropChange(2, 3), CanvasRows(), canvas.data());
    EXPECT_FALSE(history.canRedo());
    ASSERT_EQ(history.getActions().size(), 2u);
    const DoodleAction* backdrop = history.undo(canvas.data());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->kind, DoodleAction::Kind::Backdrop);
    EXPECT_EQ(backdrop->previousBackdrop, 2);
    EXPECT_EQ(canvas, states[1]) << "a backdrop step leaves the canvas alone";
}

TEST(DoodleHistoryBudgetTest, ChangesBeyondTheBudgetLetTheOldestStepsGoWithOneLine) {
    const int width = 256, height = 256;
    // Noise does not compress: each step costs about a whole canvas, 256 KiB.
    DoodleHistory history(width, height, 600u << 10);
    Pixels canvas(size_t(width) * height, 0);
    LogCapture log;
    for (unsigned n = 1; n <= 4; ++n) {
        CanvasRows before;
        before.keep(canvas.data(), width, height, 0, height);
        canvas = scribbled(width, height, n, 1.0);
        history.record(DoodleAction(), before, canvas.data());
    }
    // Two steps of 256 KiB fit into 600 KiB and a third does not, so steps 3 and 4 each push out
    // the oldest one, with one log line each.
    EXPECT_EQ(history.getUndoDepth(), 2u);
    EXPECT_EQ(history.getActions().size(), 4u);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.rfind("DoodleHistory:", 0) == 0; }),
              2);
    EXPECT_TRUE(history.undo(canvas.data()));
    EXPECT_TRUE(history.undo(canvas.data()));
    EXPECT_EQ(canvas, scribbled(width, height, 2, 1.0));
}

} // namespace
