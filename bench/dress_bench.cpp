// The dress scene on the real assets, headless at a 720 x 1280 surface: the full frame with the default look
// and an open icon bar, and what one pick costs (the icon tap, the dressing by component number with its
// catalogue query, and filling the icon bar for a category). Peak resident memory rides along as a counter.
#include "Classes/AppEntry.h"
#include "Classes/ContentLayer.h"
#include "Classes/DressScene.h"
#include "Classes/Global.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/TableView.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/TableViewCell.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The game started headless on fresh folders, then a dress scene for model 2 with its hair bar open.
class DressStage {
public:
    DressStage() {
        folder =
            std::filesystem::temp_directory_path() / ("mirthvale-dress-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "data");
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        engine::FileUtils::getInstance().setWritablePath((folder / "data").string() + "/");
        DesktopPlatform::setExternalStoragePath(folder.string());
        DesktopPlatform::setOpenerProgram("true");
        app = std::make_unique<engine::HeadlessApp>(720, 1280);
        onSurfaceCreated(720, 1280);
        app->step();
        engine::Director::getInstance()->replaceScene(DressScene::scene(2));
        app->step();
        scene = dynamic_cast<DressScene*>(engine::Director::getInstance()->getRunningScene());
        if (!scene) return;
        TableView* bar = scene->getCategoryBar();
        scene->tableCellTouched(bar, bar->cellAtIndex(0));
        app->advance(1);
    }
    ~DressStage() {
        engine::Director::reset();
        categories.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // What a frame would do between two picks: drops the star bursts, the sound record and the objects
    // autoreleased by the pick, so repeated picks measure the same work and memory.
    void settle() {
        std::vector<engine::Node*> bursts;
        for (engine::Node* child : scene->getContentLayer()->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) bursts.push_back(child);
        for (engine::Node* burst : bursts) burst->removeFromParent();
        engine::AudioEngine::getInstance().clearRequests();
        engine::AutoreleasePool::getInstance().drain();
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::HeadlessApp> app;
    DressScene* scene = nullptr;
};

void BM_DressSceneFrame(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene || !stage.scene->getIconPanel()->isVisible()) {
        state.SkipWithError("no dress scene with an open icon bar");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->drawScene();
        benchmark::DoNotOptimize(director->getFrameBuffer()->getPixels());
        benchmark::ClobberMemory();
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// One tap on an icon of the hair bar: the word check, a star burst and the two hair layers replaced.
void BM_PickIcon(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    std::vector<engine::RefPtr<engine::Node>> icons;
    for (size_t k = 0; k < 4; ++k) {
        auto* item =
            dynamic_cast<engine::MenuItemImage*>(stage.scene->getIconBar()->getMenu()->getChildren()[k]);
        icons.emplace_back(item ? item->getNormalImage() : nullptr);
    }
    int k = 0;
    for (auto _ : state) {
        stage.scene->onGridItemClick(icons[k].get(), k);
        k = (k + 1) % 4;
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// The dressing convention by component number: the catalogue query and one sprite per layer.
void BM_DressById(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    const int hairs[] = {107, 108, 109, 110};
    int k = 0;
    for (auto _ : state) {
        stage.scene->onDress(hairs[k]);
        k = (k + 1) % 4;
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// A category button's work: the category's components from the catalogue and their icons in the bar.
void BM_OpenCategory(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    const std::vector<Category> bar = stage.scene->getCategories();
    size_t i = 0;
    for (auto _ : state) {
        stage.scene->refreshIconBar(&bar[i]);
        i = (i + 1) % bar.size();
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

} // namespace

BENCHMARK(BM_DressSceneFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickIcon)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DressById)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCategory)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
