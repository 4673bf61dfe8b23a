// Doodling on the share scene's 640 x 1137 canvas (a 720 x 1280 surface): one move of the plain pen and of
// the eraser over a 1000-point segment, the merge when the finger lifts, and a whole photo save.
#include "Classes/AppEntry.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/ShareScene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include <benchmark/benchmark.h>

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

void BM_PlainPenMove(benchmark::State& state) {
    quietAssets();
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    node->setPenType(PenTypePlain, "", "");
    node->setBrushScale(1.0f);
    node->touchBegan(kTo);
    for (auto _ : state) node->touchMoved(kTo, kFrom);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_PlainPenMove)->Unit(benchmark::kMicrosecond);

void BM_EraserMove(benchmark::State& state) {
    quietAssets();
    engine::RefPtr<WriteNode> node = WriteNode::create(kCanvasSize);
    node->getBaseCanvas()->clear(0.2f, 0.4f, 0.8f, 1);
    node->setPenType(PenTypeEraser, "", "");
    node->touchBegan(kTo);
    for (auto _ : state) node->touchMoved(kTo, kFrom);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_EraserMove)->Unit(benchmark::kMicrosecond);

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

// Hide the interface, render the scene, read it back, write the JPEG into the album.
void BM_SavePhoto(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-doodle-bench-XXXXXX").string();
    const std::string scratch = mkdtemp(pattern.data());
    quietAssets();
    engine::FileUtils::getInstance().setWritablePath(scratch + "/writable/");
    DesktopPlatform::setExternalStoragePath(scratch);
    DesktopPlatform::setOpenerProgram("true");
    engine::HeadlessApp app(720, 1280, 1);
    onSurfaceCreated(720, 1280);
    app.step();
    ShareScene* share = ShareScene::scene(1);
    engine::Director::getInstance()->pushScene(share);
    app.step();
    for (auto _ : state) {
        share->savePhoto(nullptr);
        state.PauseTiming();
        // Lets the saved-photo toast leave the scene, so every photo renders the same scene.
        app.advance(5);
        std::filesystem::remove_all(scratch + "/Mirthvale");
        state.ResumeTiming();
    }
    engine::Director::reset();
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_SavePhoto)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
