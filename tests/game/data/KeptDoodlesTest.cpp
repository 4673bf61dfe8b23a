// The doodles kept beside a photo: the canvas and its newest undo steps come back whole, within the bounds
// the game keeps, and bytes the writer never writes are refused with a reason before any pixel is believed.
#include "Classes/data/KeptDoodles.h"
#include "Classes/Depends/DoodleHistory.h"
#include "tests/support/ScribbledCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

constexpr int kWidth = 40, kHeight = 30;
// Where the header keeps the step count and the checksum, and where the canvas's change begins.
constexpr size_t kStepsAt = 40, kChecksumAt = 44, kBodyAt = 52;

// Three strokes of a history on one canvas, each inking more of it.
struct Doodled {
    Doodled() : history(kWidth, kHeight) {
        for (unsigned stroke = 1; stroke <= 3; ++stroke) {
            CanvasRows before;
            before.keep(canvas.data(), kWidth, kHeight, 0, kHeight);
            const Pixels ink = scribbled(kWidth, kHeight, stroke, 0.2);
            for (size_t i = 0; i < canvas.size(); ++i)
                if (ink[i]) canvas[i] = ink[i];
            history.record(DoodleAction(), before, canvas.data());
        }
    }
    KeptDoodles kept() const {
        return KeptDoodles::of(canvas.data(), kWidth, kHeight, 3,
                               KeptDoodles::newestSteps(history.getChanges()));
    }
    Pixels canvas = Pixels(size_t(kWidth) * kHeight, 0);
    DoodleHistory history;
};

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The checksum made right again after an edit of the body, so the edit itself is what is judged.
void recheck(std::vector<uint8_t>& bytes) {
    const uint64_t sum = KeptDoodles::checksumOf(bytes.data() + kBodyAt, bytes.size() - kBodyAt);
    for (int i = 0; i < 8; ++i) bytes[kChecksumAt + size_t(i)] = uint8_t(sum >> (8 * i));
}

TEST(KeptDoodlesTest, TheCanvasAndItsUndoStepsComeBackWhole) {
    const Doodled doodled;
    KeptDoodles kept = doodled.kept();
    kept.photoBytes = 12345;
    kept.photoHash = 0x1122334455667788u;
    const std::vector<uint8_t> bytes = kept.encode();
    EXPECT_LE(bytes.size(), KeptDoodles::maxFileBytes(kWidth, kHeight));
    std::string fault;
    std::optional<KeptDoodles> back = KeptDoodles::decode(bytes.data(), bytes.size(), fault);
    ASSERT_TRUE(back) << fault;
    EXPECT_EQ(back->photoBytes, 12345u);
    EXPECT_EQ(back->photoHash, 0x1122334455667788u);
    EXPECT_EQ(back->actionCount, 3u);
    ASSERT_EQ(back->steps.size(), 3u);

    Pixels pixels(doodled.canvas.size(), 0);
    back->canvas.applyUnpacked(back->canvas.unpack(), pixels.data(), kWidth, kHeight);
    ASSERT_EQ(pixels, doodled.canvas) << "the canvas from transparent";
    DoodleHistory again(kWidth, kHeight);
    ASSERT_TRUE(again.restore(std::vector<DoodleAction>(3), std::move(back->steps)));
    for (int step = 0; step < 3; ++step) EXPECT_TRUE(again.undo(pixels.data())) << "step " << step;
    EXPECT_FALSE(again.canUndo());
    EXPECT_EQ(pixels, Pixels(doodled.canvas.size(), 0)) << "every stroke undone";
}

TEST(KeptDoodlesTest, OnlyTheNewestStepsWithinTheDepthAndTheBytesAreKept) {
    // Sixty small changes: the history's fifty newest.
    DoodleHistory small(8, 8);
    Pixels canvas(64, 0);
    for (uint32_t k = 1; k <= 60; ++k) {
        CanvasRows before;
        before.keep(canvas.data(), 8, 8, 0, 8);
        canvas[k % 64] = k | 0xff000000u;
        small.record(DoodleAction(), before, canvas.data());
    }
    const std::vector<CanvasDelta> kept = KeptDoodles::newestSteps(small.getChanges());
    ASSERT_EQ(kept.size(), DoodleHistory::kDepth);

    // Changes of noise that does not compress (about a megabyte each): as many of the newest as fit.
    constexpr int kSide = 512;
    std::deque<CanvasDelta> noisy;
    const Pixels blank(size_t(kSide) * kSide, 0);
    for (unsigned k = 0; k < 6; ++k) {
        const Pixels noise = scribbled(kSide, kSide, k + 10, 1.0);
        noisy.push_back(CanvasDelta::between(blank.data(), noise.data(), kSide, kSide));
    }
    const std::vector<CanvasDelta> fitting = KeptDoodles::newestSteps(noisy);
    size_t bytes = 0;
    for (const CanvasDelta& step : fitting) bytes += step.getByteSize();
    EXPECT_LE(bytes, KeptDoodles::kMaxStepBytes);
    ASSERT_GE(fitting.size(), 1u);
    EXPECT_LT(fitting.size(), noisy.size());
    EXPECT_GT(bytes + noisy[noisy.size() - fitting.size() - 1].getByteSize(), KeptDoodles::kMaxStepBytes)
        << "the next older one would not have fitted";
    // The newest are the ones kept: the last kept undoes the last change.
    Pixels pixels = scribbled(kSide, kSide, 15, 1.0);
    fitting.back().applyTo(pixels.data(), kSide, kSide);
    EXPECT_EQ(pixels, blank);
}

TEST(KeptDoodlesTest, BytesTheWriterNeverWritesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = Doodled().kept().encode();
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
        const char* fault;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not kept doodles"},
        {"cut inside the header", [](auto& b) { b.resize(kBodyAt - 1); }, "not kept doodles"},
        {"another magic", [](auto& b) { b[0] = 'X'; }, "not kept doodles"},
        {"a newer version", [](auto& b) { b[8] = 2; }, "another version"},
        {"no width", [](auto& b) { putU32(b, 28, 0); }, "a canvas size no screen has"},
        {"a side beyond every screen", [](auto& b) { putU32(b, 32, 20000); }, "a canvas size no screen has"},
        {"more steps than the history keeps", [](auto& b) { putU32(b, 36, 60), putU32(b, kStepsAt, 51); },
         "more undo steps than the game keeps"},
        {"more steps than actions", [](auto& b) { putU32(b, 36, 2); }, "more undo steps than the game keeps"},
        {"a flipped byte", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"cut in the last step", [](auto& b) { b.pop_back(), recheck(b); }, "an unreadable undo step"},
        {"a step missing", [](auto& b) { putU32(b, 36, 4), putU32(b, kStepsAt, 4); },
         "an unreadable undo step"},
        {"canvas rows below the canvas", [](auto& b) { putU32(b, kBodyAt, 25), recheck(b); },
         "an unreadable canvas"},
        {"a byte after the last step", [](auto& b) { b.push_back(0), recheck(b); },
         "bytes after the last undo step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.edit(bytes);
        std::string fault;
        EXPECT_FALSE(KeptDoodles::decode(bytes.data(), bytes.size(), fault));
        EXPECT_EQ(fault, c.fault);
    }
    std::string fault;
    EXPECT_TRUE(KeptDoodles::decode(good.data(), good.size(), fault)) << "the good bytes read: " << fault;
}

} // namespace
