// One scripted shot of the dress scene (720 x 1280 surface, the 640 x 1137 frame written as a PNG file the
// way `shot` writes it), against libpng encoding the same frame at its default level.
#include "Classes/AppEntry.h"
#include "Classes/DressScene.h"
#include "bench/BareEncoders.h"
#include "bench/PeerTiming.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_ScriptedShot(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-shot-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
    // buffer.
    const std::string scratch = mkdtemp(pattern.data());
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    engine::FileUtils::getInstance().setWritablePath(scratch + "/writable/");
    platform::DesktopPlatform::setExternalStoragePath(scratch);
    platform::DesktopPlatform::setOpenerProgram("true");
    {
        // The inner scope destroys the app before the director is reset and the scratch folder is
        // removed.
        platform::HeadlessApp app(720, 1280, 1);
        onSurfaceCreated(720, 1280);
        app.step();
        engine::Director::getInstance()->replaceScene(DressScene::scene(2));
        app.advance(1);
        // A reference, not a copy: the director must stay as it is until the loop ends. The loop
        // itself steps no frames, so the shot and the peer work from the same picture.
        const engine::Texture2D& frame = *engine::Director::getInstance()->getFrameBuffer();
        const std::string file = scratch + "/shot.png";
        PeerTiming timing;
        for (auto _ : state) {
            timing.work(state, [&] {
                if (!app.saveFrame(file)) state.SkipWithError("no shot written");
            });
            timing.peer("libpng", [&] {
                // Packing the pixels to RGB happens inside the peer's lambda, so it belongs to the
                // peer's cost along with the encoding.
                std::vector<uint8_t> rgb =
                    bare::rgbOf(frame.getPixels(), frame.getPixelsWide(), frame.getPixelsHigh());
                benchmark::DoNotOptimize(bare::pngSize(rgb, frame.getPixelsWide(), frame.getPixelsHigh()));
            });
        }
        timing.report(state);
    }
    engine::Director::reset();
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(scratch);
}
// With manual time the library uses the times handed to the state, not the wall time of the whole
// loop, which would include the peer. Only aggregates of the five repetitions, such as mean and
// median, are printed.
BENCHMARK(BM_ScriptedShot)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
