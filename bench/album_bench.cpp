// The album with 500 photos of 720 x 1280 (50, 500 and 5,000 for opening it) on the real assets, headless at
// a 720 x 1280 surface: opening it (listing, thumbnail cache, the cards, the first screen's thumbnails and
// the first frame) once the thumbnails are made, opening it the first time (the first screen's thumbnails
// made from the photos), and every thumbnail read back from the cache, each against decoding the 500 photos,
// which an album without a cache would have to do, opening against listing the folder alone, and the frames
// of a glide through 5,000 photos while their thumbnails are made.
#include "Classes/AlbumScene.h"
#include "Classes/AppEntry.h"
#include "Classes/Global.h"
#include "Classes/Layer/GridView.h"
#include "Classes/utils/AlbumListing.h"
#include "Classes/utils/ThumbnailCache.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/ui/ScrollView.h"
#include "jni/utils/AlumnAdapter.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include "bench/HeadlessGame.h"
#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPhotos = 500;
constexpr int kDistinct = 5;

// A photo-like picture: gradients, stripes and a disc, different for each variant, so the JPEGs have the
// size and the decoding cost of the game's photos rather than of a flat colour.
engine::RefPtr<engine::Image> makePhoto(int variant) {
    const int width = 720, height = 1280;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            const bool stripe = ((x + variant * 37) / 30 + y / 45) % 3 == 0;
            const int dx = x - 360, dy = y - 500 - variant * 40;
            const bool disc = dx * dx + dy * dy < 180 * 180;
            p[0] = uint8_t(disc ? 240 : (x * 255 / width + variant * 40) % 256);
            p[1] = uint8_t(disc ? 170 : y * 255 / height);
            p[2] = uint8_t(stripe ? 220 : 80 + variant * 30);
            p[3] = 255;
        }
    }
    auto image = engine::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), width, height, false);
    return image;
}

// The game started headless on fresh folders, with `count` photos in the album folder (a few distinct ones,
// the others links to them).
class AlbumStage {
public:
    explicit AlbumStage(int count = kPhotos) {
        std::filesystem::create_directories(game.folder() / "Mirthvale");
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Mirthvale 2026-12-25 %02d-%02d-%02d.jpg", 8 + i / 3600,
                          i / 60 % 60, i % 60);
            const std::string path = AlumnAdapter::albumFolder() + name;
            if (i < kDistinct)
                makePhoto(i)->saveToFile(path);
            else
                std::filesystem::create_hard_link(paths[size_t(i % kDistinct)], path);
            paths.push_back(path);
        }
        game.start();
    }

    // The album on the stage, its first frame composed.
    bool open() {
        AlbumScene* album = AlbumScene::scene();
        if (!album) return false;
        engine::Director::getInstance()->replaceScene(album);
        game.app().step();
        return engine::Director::getInstance()->getRunningScene() == album;
    }
    void forgetThumbnails() const { std::filesystem::remove_all(game.folder() / "data" / "thumbnails"); }
    void decodeEveryPhoto() const {
        for (const std::string& path : std::vector<std::string>(paths.begin(), paths.begin() + kPhotos)) {
            engine::Image image;
            benchmark::DoNotOptimize(image.initWithImageFile(path));
        }
    }
    ThumbnailCache cache() const {
        return ThumbnailCache((game.folder() / "data" / "thumbnails").string() + "/", AlbumScene::kThumbWidth,
                              AlbumScene::kThumbHeight);
    }

    HeadlessGame game{"album"};
    std::vector<std::string> paths;
};

void BM_AlbumOpen(benchmark::State& state) {
    AlbumStage stage(int(state.range(0)));
    if (!stage.open()) {
        state.SkipWithError("no album scene");
        return;
    }
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] { benchmark::DoNotOptimize(stage.open()); });
        timing.peer("list_the_folder",
                    [&] { benchmark::DoNotOptimize(AlbumListing::list(AlumnAdapter::albumFolder())); });
    }
    timing.report(state);
}
BENCHMARK(BM_AlbumOpen)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// An idle frame of the open album, its thumbnails in sight loaded: the same whatever the album holds.
void BM_AlbumIdleFrame(benchmark::State& state) {
    AlbumStage stage(int(state.range(0)));
    if (!stage.open()) {
        state.SkipWithError("no album scene");
        return;
    }
    stage.game.app().step(60);
    for (auto _ : state) stage.game.app().step();
}
BENCHMARK(BM_AlbumIdleFrame)->Arg(50)->Arg(5000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// The frames of a glide thirty rows down an album of 5,000 photos whose thumbnails are not made yet, with the
// work queue on its own thread as in the window (what the worker finished is waited for between frames,
// untimed, as a device's frames go on meanwhile): cards reused and thumbnails asked for every frame. The
// iteration's time is its frames' mean; the median and worst frame ride along, the worst also in the game
// thread's own CPU time (on a busy machine a frame's wall time includes time the thread was not running);
// the peer is an idle frame once the glide is over.
void BM_AlbumScrollFrames(benchmark::State& state) {
    AlbumStage stage(5000);
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    std::vector<double> frames;
    double worstCpu = 0, idle = 0;
    for (auto _ : state) {
        stage.forgetThumbnails();
        if (!stage.open()) {
            state.SkipWithError("no album scene");
            break;
        }
        auto* album = dynamic_cast<AlbumScene*>(engine::Director::getInstance()->getRunningScene());
        queue.setInline(false);
        album->getGrid()->glideBySteps(30);
        double glide = 0;
        int count = 0;
        for (int frame = 0; frame < 600 && album->getGrid()->getScrollView()->isGliding(); ++frame) {
            const double cpu = threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            stage.game.app().step();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worstCpu = std::max(worstCpu, threadSeconds() - cpu);
            frames.push_back(seconds);
            glide += seconds;
            ++count;
            queue.waitForWork();
        }
        state.SetIterationTime(count ? glide / count : 0);
        const auto start = std::chrono::steady_clock::now();
        stage.game.app().step();
        idle += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        queue.setInline(true);
    }
    if (frames.empty() || state.iterations() == 0) return;
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    idle /= double(state.iterations());
    state.counters["frames"] = double(frames.size());
    state.counters["idle_frame_us"] = idle * 1e6;
    state.counters["ratio_of_median_to_idle_frame"] = median / idle;
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["worst_frame_us"] = frames.back() * 1e6;
    state.counters["worst_frame_cpu_us"] = worstCpu * 1e6;
}
BENCHMARK(BM_AlbumScrollFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

void BM_AlbumFirstOpen(benchmark::State& state) {
    AlbumStage stage;
    PeerTiming timing;
    for (auto _ : state) {
        stage.forgetThumbnails();
        timing.work(state, [&] { benchmark::DoNotOptimize(stage.open()); });
        timing.peer("decode_500_jpegs", [&] { stage.decodeEveryPhoto(); });
    }
    timing.report(state);
}
BENCHMARK(BM_AlbumFirstOpen)->UseManualTime()->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

// A child scrolling through all 500: every thumbnail read back from the cache.
void BM_AlbumEveryThumbnailFromTheCache(benchmark::State& state) {
    AlbumStage stage;
    const std::vector<AlbumPhoto> photos = AlbumListing::list(AlumnAdapter::albumFolder()).value();
    {
        ThumbnailCache warm = stage.cache();
        for (const AlbumPhoto& photo : photos) warm.thumbnail(photo);
    }
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] {
            ThumbnailCache cache = stage.cache();
            for (const AlbumPhoto& photo : photos) benchmark::DoNotOptimize(cache.thumbnail(photo));
        });
        timing.peer("decode_500_jpegs", [&] { stage.decodeEveryPhoto(); });
    }
    timing.report(state);
}
BENCHMARK(BM_AlbumEveryThumbnailFromTheCache)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
