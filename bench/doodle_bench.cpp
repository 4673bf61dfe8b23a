// Doodling on the share scene's 640 x 1137 canvas (a 720 x 1280 surface): one move of the plain pen and of
// the eraser over a 1000-point segment, the merge when the finger lifts, and a whole photo save.
#include "Classes/AppEntry.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/ShareScene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include "bench/BareEncoders.h"
#include "bench/PeerTiming.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const engine::Size kCanvasSize(640, 1137.78f);
// A diagonal of exactly 1000 points: 1000 stamps per brush.
const engine::Vec2 kFrom(20, 60), kTo(620, 860);

void quietAssets() {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
}

// Cairo's peer of a pen move: the same segment stroked with a round pen as wide as the brush, in its colour.
class CairoStroke {
public:
    CairoStroke(double width, const engine::Color3B& c)
        : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1137)), _cr(cairo_create(_surface)) {
        cairo_set_line_width(_cr, width);
        cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgb(_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    }
    ~CairoStroke() {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
    }
    void run() {
        cairo_move_to(_cr, kFrom.x, 1137 - kFrom.y);
        cairo_line_to(_cr, kTo.x, 1137 - kTo.y);
        cairo_stroke(_cr);
        cairo_surface_flush(_surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(_surface));
    }

private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

engine::RefPtr<WriteNode> plainPen(float brushScale = 1.0f) {
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    node->setPenType(PenTypePlain, "", "");
    node->setBrushScale(brushScale);
    node->touchBegan(kTo);
    return node;
}

// 1000 stamps of the plain pen at the size slider's value (100 = the brush's own size), against cairo
// stroking the same segment as wide.
void BM_PlainPenMove(benchmark::State& state) {
    quietAssets();
    const float brushScale = float(state.range(0)) / 100;
    engine::RefPtr<WriteNode> node = plainPen(brushScale);
    const engine::Sprite* brush = node->getMainBrush();
    if (!brush) {
        state.SkipWithError("no pen brush: build the assets target first");
        return;
    }
    CairoStroke stroke(brush->getContentSize().width * brushScale, node->getMainColor());
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] { node->touchMoved(kTo, kFrom); });
        timing.peer("cairo_stroke", [&] { stroke.run(); });
    }
    timing.report(state);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_PlainPenMove)
    ->Arg(100)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// 1000 stamps of the eraser over a painted canvas (painted again before every move), against the plain pen's
// move.
void BM_EraserMove(benchmark::State& state) {
    quietAssets();
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    node->setPenType(PenTypeEraser, "", "");
    engine::RefPtr<WriteNode> pen = plainPen();
    if (!node->getEraserBrush() || !pen->getMainBrush()) {
        state.SkipWithError("no eraser or pen brush: build the assets target first");
        return;
    }
    node->touchBegan(kTo);
    PeerTiming timing;
    for (auto _ : state) {
        node->getBaseCanvas()->clear(0.2f, 0.4f, 0.8f, 1);
        timing.work(state, [&] { node->touchMoved(kTo, kFrom); });
        timing.peer("plain_pen", [&] { pen->touchMoved(kTo, kFrom); });
    }
    timing.report(state);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_EraserMove)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// New strokes as a child makes them: each iteration lifts the finger after the last stroke (the merge), puts
// it down again and makes the stroke's first move, timed, against a later move of the same 1000-point
// segment in the same stroke. A first move that costs more pays for memory the last stroke gave back.
void BM_FirstMoveOfANewStroke(benchmark::State& state) {
    quietAssets();
    const float brushScale = float(state.range(0)) / 100;
    engine::RefPtr<WriteNode> node = plainPen(brushScale);
    if (!node->getMainBrush()) {
        state.SkipWithError("no pen brush: build the assets target first");
        return;
    }
    PeerTiming timing;
    for (auto _ : state) {
        node->touchEnded(kTo);
        node->touchBegan(kTo);
        timing.work(state, [&] { node->touchMoved(kFrom, kTo); });
        timing.peer("later_move", [&] { node->touchMoved(kTo, kFrom); });
    }
    timing.report(state);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_FirstMoveOfANewStroke)
    ->Arg(100)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The highlighter keeps both pending canvases in use, so the merge composes two full canvases.
void BM_MergeAtTouchEnd(benchmark::State& state) {
    quietAssets();
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    node->setPenType(PenTypeHighlighter, "", "");
    for (auto _ : state) {
        state.PauseTiming();
        node->touchBegan(kTo);
        node->touchMoved(kTo, kFrom);
        state.ResumeTiming();
        node->touchEnded(kTo);
    }
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_MergeAtTouchEnd)->Unit(benchmark::kMicrosecond);

// Hide the interface, render the scene and read it back on the game thread; encode the JPEG, write it into
// the album and sync file and folder on the work queue. `durable` counts until the photo is settled and the
// alert shows; otherwise only the game thread's share (what holds up a frame) is timed and the photo is let
// settle untimed.
void savePhoto(benchmark::State& state, bool durable) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-doodle-bench-XXXXXX").string();
    const std::string scratch = mkdtemp(pattern.data());
    quietAssets();
    engine::FileUtils::getInstance().setWritablePath(scratch + "/writable/");
    platform::DesktopPlatform::setExternalStoragePath(scratch);
    platform::DesktopPlatform::setOpenerProgram("true");
    platform::HeadlessApp app(720, 1280, 1);
    // As in the window: the work queue runs on its own thread.
    engine::WorkQueue::getInstance().setInline(false);
    onSurfaceCreated(720, 1280);
    app.step();
    ShareScene* share = ShareScene::scene(1);
    engine::Director::getInstance()->pushScene(share);
    app.step();
    // The peer encodes the same frame. The scene keeps no photo: one taken before the timing gives its
    // pixels, and every photo after renders the same scene.
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    share->setPhotoListener([&](const engine::Image& photo) {
        width = photo.getWidth();
        height = photo.getHeight();
        rgb = bare::rgbOf(photo.getData(), width, height);
    });
    share->savePhoto(nullptr);
    engine::WorkQueue::getInstance().finishAll();
    share->setPhotoListener(nullptr);
    app.advance(5);
    std::filesystem::remove_all(scratch + "/Mirthvale");
    // Skipped, the loop below does not run.
    if (rgb.empty()) state.SkipWithError("no photo");
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] {
            share->savePhoto(nullptr);
            if (durable) engine::WorkQueue::getInstance().finishAll();
        });
        engine::WorkQueue::getInstance().finishAll();
        timing.peer("libjpeg", [&] { benchmark::DoNotOptimize(bare::jpegSize(rgb, width, height, 90)); });
        // Lets the saved-photo toast leave the scene, so every photo renders the same scene.
        app.advance(5);
        std::filesystem::remove_all(scratch + "/Mirthvale");
    }
    timing.report(state);
    engine::Director::reset();
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(scratch);
}

void BM_SavePhoto(benchmark::State& state) {
    savePhoto(state, false);
}

void BM_SavePhotoUntilDurable(benchmark::State& state) {
    savePhoto(state, true);
}

BENCHMARK(BM_SavePhoto)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SavePhotoUntilDurable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
