// Saving the finished picture as a photo: a 640 x 960 picture through AlumnAdapter on the desktop bridge
// (free-name search, JPEG encoding, temporary file and rename), into a scratch folder.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "jni/utils/AlumnAdapter.h"
#include "platform/desktop/DesktopPlatform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// A picture with smooth gradients and hard edges, closer to a dressed model than a flat colour.
engine::RefPtr<engine::Image> makePicture(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool stripe = (x / 40 + y / 40) % 2 == 0;
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = stripe ? 220 : 60;
            p[3] = 255;
        }
    }
    engine::RefPtr<engine::Image> image = engine::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), width, height, false);
    return image;
}

void BM_SaveToAlumn(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-photo-bench-XXXXXX").string();
    const std::string storage = mkdtemp(pattern.data());
    platform::DesktopPlatform::setExternalStoragePath(storage);
    engine::Clock::useVirtual(1'700'000'000);
    // The alert has no scene to show on here; its log line is not what is measured.
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    const engine::RefPtr<engine::Image> picture = makePicture(640, 960);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AlumnAdapter::saveToAlumn(picture.get()));
        state.PauseTiming();
        std::filesystem::remove_all(storage + "/Mirthvale");
        state.ResumeTiming();
    }
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(storage);
}
BENCHMARK(BM_SaveToAlumn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
