// Undo and redo at fifty steps deep after fifty strokes of full-screen scribbling on the share scene's
// 640 x 1137 canvas (a 720 x 1280 surface): every pen and the eraser in turn, each stroke a zigzag over the
// whole canvas. Reports the time of one undo or redo, the history's memory, and the same for the plain
// way of keeping a copy of the canvas per step as the peer. Also the end of such a stroke on the game
// thread, with the history's compression inline and on the work queue, and the memory of a long session.
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/Depends/WriteNode.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"

#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

const engine::Size kCanvasSize(640, 1137.78f);
constexpr int kSteps = 50;
// Rows of the zigzag, and how far a finger moves between two frames.
constexpr float kRowGap = 36;
constexpr float kMoveLength = 14;

void quietAssets() {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
}

// The pens of the share scene in turn, with colours of the pen table and sizes from the slider's range.
PenSettings penForStep(int step) {
    const engine::Color3B colours[] = {{240, 84, 100},  {102, 200, 120}, {80, 140, 230}, {255, 183, 77},
                                       {150, 110, 220}, {50, 44, 60},    {255, 160, 200}};
    const engine::Color3B colour = colours[step % 7];
    const float scale = 0.6f + 0.1f * float(step % 9);
    switch (step % 7) {
    case 0:
        return {PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f};
    case 1:
        return {PenTypeHighlighter, "", "", {255, 255, 255}, 255, colour, 60, scale};
    case 2:
        return {PenTypeBicolor, "", "", colour, 255, {60, 40, 50}, 255, scale};
    case 3:
        return {PenTypeChalk, "", "", colour, 220, {0, 0, 255}, 5, scale};
    case 4:
        return {PenTypePlain, "", "", colour, 24, {0, 0, 255}, 5, scale};
    case 5:
        return {PenTypeMagic,
                "UI/share/doodles/magic_pen/magic_pen_" + std::to_string(step % 23 + 1) + ".png",
                "",
                {0, 0, 255},
                255,
                {0, 0, 255},
                5,
                1.0f};
    default:
        return {PenTypeEraser, "", "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f};
    }
}

// Back and forth across the canvas from top to bottom, a little offset per step so no two strokes coincide.
std::vector<engine::Vec2> scribblePoints(int step) {
    const float offset = float(step % 5) * kRowGap / 5;
    std::vector<engine::Vec2> points;
    bool rightwards = true;
    for (float y = kCanvasSize.height - 10 - offset; y > 10; y -= kRowGap, rightwards = !rightwards) {
        for (float x = 0; x <= 620; x += kMoveLength)
            points.emplace_back(rightwards ? 10 + x : 630 - x, y - x / 620 * kRowGap * 0.5f);
    }
    return points;
}

void scribble(WriteNode* node, int step) {
    const std::vector<engine::Vec2> points = scribblePoints(step);
    node->touchBegan(points.front());
    for (size_t i = 1; i < points.size(); ++i) node->touchMoved(points[i], points[i - 1]);
    node->touchEnded(points.back());
}

uint32_t* canvasPixels(WriteNode* node) {
    return reinterpret_cast<uint32_t*>(node->getBaseCanvas()->getTexture()->getPixels());
}

// A canvas with fifty full-screen strokes in its history; built once for every benchmark.
struct ScribbledCanvas {
    engine::RefPtr<WriteNode> node;
    std::unique_ptr<DoodleHistory> history;
    std::vector<std::vector<uint32_t>> copies;
    double worstRecordMs = 0;

    ScribbledCanvas() {
        quietAssets();
        engine::Random::seed(5);
        node = WriteNode::create(kCanvasSize);
        const engine::Texture2D* texture = node->getBaseCanvas()->getTexture();
        const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
        history = std::make_unique<DoodleHistory>(width, height);
        node->setStrokeListener([this](DoodleAction&& stroke, const CanvasRows& before) {
            const auto start = std::chrono::steady_clock::now();
            history->record(std::move(stroke), before, canvasPixels(node.get()));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            worstRecordMs = std::max(worstRecordMs, took.count());
        });
        for (int step = 0; step < kSteps; ++step) {
            node->setPenSettings(penForStep(step));
            scribble(node.get(), step);
            const uint32_t* p = canvasPixels(node.get());
            copies.emplace_back(p, p + size_t(width) * size_t(height));
        }
        engine::setLogSink(nullptr);
    }

    static ScribbledCanvas& get() {
        static ScribbledCanvas canvas;
        return canvas;
    }
};

// Each iteration undoes all fifty steps, then redoes them: a hundred single steps, each timed on its own.
void BM_UndoRedoFiftyDeep(benchmark::State& state) {
    ScribbledCanvas& canvas = ScribbledCanvas::get();
    uint32_t* pixels = canvasPixels(canvas.node.get());
    std::vector<double> stepMs;
    auto timed = [&](const DoodleAction* (DoodleHistory::*step)(uint32_t*)) {
        const auto start = std::chrono::steady_clock::now();
        const DoodleAction* done = (canvas.history.get()->*step)(pixels);
        stepMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return done != nullptr;
    };
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            if (!timed(&DoodleHistory::undo)) state.SkipWithError("no undo");
        for (int i = 0; i < kSteps; ++i)
            if (!timed(&DoodleHistory::redo)) state.SkipWithError("no redo");
    }
    if (std::memcmp(pixels, canvas.copies.back().data(), canvas.copies.back().size() * 4) != 0)
        state.SkipWithError("the canvas is not as it was after redoing every step");
    std::sort(stepMs.begin(), stepMs.end());
    state.SetItemsProcessed(int64_t(stepMs.size()));
    state.counters["median_step_ms"] = stepMs[stepMs.size() / 2];
    state.counters["worst_step_ms"] = stepMs.back();
    state.counters["history_MB"] = double(canvas.history->getByteSize()) / (1 << 20);
    state.counters["depth"] = double(canvas.history->getUndoDepth());
    state.counters["worst_record_ms"] = canvas.worstRecordMs;
}
BENCHMARK(BM_UndoRedoFiftyDeep)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The peer: a copy of the canvas per step, an undo being one copy back.
void BM_PeerCanvasCopyPerStep(benchmark::State& state) {
    ScribbledCanvas& canvas = ScribbledCanvas::get();
    std::vector<uint32_t> pixels = canvas.copies.back();
    for (auto _ : state) {
        for (int i = kSteps - 1; i >= 0; --i)
            std::copy(canvas.copies[size_t(i)].begin(), canvas.copies[size_t(i)].end(), pixels.begin());
        benchmark::DoNotOptimize(pixels.data());
        for (int i = 0; i < kSteps; ++i)
            std::copy(canvas.copies[size_t(i)].begin(), canvas.copies[size_t(i)].end(), pixels.begin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSteps);
    size_t bytes = 0;
    for (const auto& copy : canvas.copies) bytes += copy.size() * sizeof(uint32_t);
    state.counters["history_MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_PeerCanvasCopyPerStep)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The end of a stroke as the game thread feels it: a full-screen scribble of each pen in turn is drawn
// (untimed), then the finger lifts (timed: the merge into the base canvas and the history's record of the
// change). Range 0: 1 with the work queue on its own thread as the window runs it (what it did is waited
// for and delivered between strokes, untimed, as a device's frames go on meanwhile), 0 inline, as before the
// compression moved there. Each iteration is one stroke on a canvas that keeps its strokes; the peer is a
// copy of the frame, the floor of any frame.
void BM_StrokeEnd(benchmark::State& state) {
    quietAssets();
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    queue.setInline(state.range(0) == 0);
    engine::Random::seed(5);
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    const engine::Texture2D* texture = node->getBaseCanvas()->getTexture();
    DoodleHistory history(texture->getPixelsWide(), texture->getPixelsHigh());
    node->setStrokeListener([&](DoodleAction&& stroke, const CanvasRows& before) {
        history.record(std::move(stroke), before, canvasPixels(node.get()));
    });
    std::vector<uint32_t> copy(size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()));
    PeerTiming timing;
    double worst = 0;
    int step = 0;
    for (auto _ : state) {
        node->setPenSettings(penForStep(step));
        std::vector<engine::Vec2> points = scribblePoints(step++);
        node->touchBegan(points.front());
        for (size_t i = 1; i < points.size(); ++i) node->touchMoved(points[i], points[i - 1]);
        const auto start = std::chrono::steady_clock::now();
        timing.work(state, [&] { node->touchEnded(points.back()); });
        worst = std::max(
            worst,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        timing.peer("frame_copy", [&] {
            std::memcpy(copy.data(), texture->getPixels(), copy.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(copy.data());
        });
        queue.waitForWork();
        queue.deliverFinished();
    }
    queue.finishAll();
    queue.setInline(true);
    timing.report(state);
    state.counters["history_MB"] = double(history.getByteSize()) / (1 << 20);
    state.counters["worst_ms"] = worst;
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_StrokeEnd)
    ->ArgName("worker")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(3);

// Resident memory now, from /proc/self/statm; 0 where there is none.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A long afternoon of doodling: 1,000 strokes of every pen in turn, each a short scribble across a third of
// the canvas at a place of its own, with the work queue on its own thread. Resident memory after the first
// 100 strokes and after all of them, and what the history holds then.
void BM_LongDoodleSession(benchmark::State& state) {
    quietAssets();
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    queue.setInline(false);
    for (auto _ : state) {
        engine::Random::seed(5);
        engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
        const engine::Texture2D* texture = node->getBaseCanvas()->getTexture();
        DoodleHistory history(texture->getPixelsWide(), texture->getPixelsHigh());
        node->setStrokeListener([&](DoodleAction&& stroke, const CanvasRows& before) {
            history.record(std::move(stroke), before, canvasPixels(node.get()));
        });
        double after100 = 0;
        for (int stroke = 0; stroke < 1000; ++stroke) {
            node->setPenSettings(penForStep(stroke));
            const float x0 = float(stroke * 37 % 420) + 10, y0 = float(stroke * 53 % 1000) + 60;
            std::vector<engine::Vec2> points;
            for (int i = 0; i <= 40; ++i) points.emplace_back(x0 + float(i) * 5, y0 + (i % 2 ? 30.0f : 0.0f));
            node->touchBegan(points.front());
            for (size_t i = 1; i < points.size(); ++i) node->touchMoved(points[i], points[i - 1]);
            node->touchEnded(points.back());
            queue.waitForWork();
            queue.deliverFinished();
            if (stroke == 99) after100 = residentMiB();
        }
        const double after1000 = residentMiB();
        state.counters["rss_after_100_MiB"] = after100;
        state.counters["rss_after_1000_MiB"] = after1000;
        state.counters["growth_after_100"] = after100 > 0 ? after1000 / after100 : 0;
        state.counters["history_MiB"] = double(history.getByteSize()) / (1 << 20);
        state.counters["actions"] = double(history.getActions().size());
        state.counters["undo_depth"] = double(history.getUndoDepth());
    }
    queue.finishAll();
    queue.setInline(true);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_LongDoodleSession)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
