// The dress scene on the real assets, headless at a 720 x 1280 surface (the real offsets: the visible area
// is 640 x 1137.78): the full frame with the default look and an open icon bar against cairo and a frame
// copy, a blink frame, an idle frame and a minute of play, and what one pick costs (the icon tap, the
// dressing by component number with its catalogue query, and filling the icon bar for a category), a colour
// change's frames and the hanger's. Peak resident memory rides along as a counter.
#include "Classes/AppEntry.h"
#include "Classes/ContentLayer.h"
#include "Classes/DressScene.h"
#include "Classes/Global.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/LookShelfLayer.h"
#include "Classes/Layer/TableView.h"
#include "Classes/data/DataManager.h"
#include "Classes/data/LookShelf.h"
#include "Classes/utils/Recolouring.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/TableViewCell.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include "bench/CairoScene.h"
#include "bench/FrameCopy.h"
#include "bench/HeadlessGame.h"
#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The game started headless on fresh folders, then a dress scene for model 2 with its hair bar open, drawn at
// `scale` frame pixels per design unit from the pictures of that density.
class DressStage {
public:
    explicit DressStage(float scale = 1) {
        game.start();
        engine::Director::getInstance()->setContentScale(scale);
        engine::Director::getInstance()->replaceScene(DressScene::scene(2));
        game.app().step();
        scene = dynamic_cast<DressScene*>(engine::Director::getInstance()->getRunningScene());
        if (!scene) return;
        TableView* bar = scene->getCategoryBar();
        scene->tableCellTouched(bar, bar->cellAtIndex(0));
        game.app().advance(1);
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

    HeadlessGame game{"dress"};
    DressScene* scene = nullptr;
};

// One whole frame (every pixel composed) at the argument's frame pixels per design unit, against cairo
// drawing the same pictures at the same places and against one copy of the frame.
void BM_DressFullFrame(benchmark::State& state) {
    const auto scale = float(state.range(0));
    DressStage stage(scale);
    if (!stage.scene || !stage.scene->getIconPanel()->isVisible()) {
        state.SkipWithError("no dress scene with an open icon bar");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Texture2D* frame = director->getFrameBuffer();
    CairoScene cairo(frame->getPixelsWide(), frame->getPixelsHigh(), scale);
    cairo.prepare(stage.scene);
    FrameCopy copy(*frame);
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] {
            director->setFullRedraw();
            director->drawScene();
            benchmark::ClobberMemory();
        });
        timing.peer("cairo", [&] { cairo.draw(stage.scene); });
        timing.peer("memcpy", [&] { copy.run(); });
    }
    timing.report(state);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// A frame in which only the eyes change, against a whole frame, at the argument's scale.
void BM_DressBlinkFrame(benchmark::State& state) {
    DressStage stage(float(state.range(0)));
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    PeerTiming vsFull;
    double blinkPixels = 0;
    for (auto _ : state) {
        vsFull.work(state, [&] {
            stage.scene->eyeblink();
            director->drawScene();
            benchmark::ClobberMemory();
        });
        engine::PixelRect blink = director->getFrameDamage();
        if (blink.isEmpty()) state.SkipWithError("the blink changed nothing");
        blinkPixels = double(blink.width) * double(blink.height);
        vsFull.peer("full_frame", [&] {
            director->setFullRedraw();
            director->drawScene();
            benchmark::ClobberMemory();
        });
    }
    vsFull.report(state);
    state.counters["blink_px"] = blinkPixels;
}

// A frame in which nothing changes, against one copy of the frame, at the argument's scale.
void BM_DressIdleFrame(benchmark::State& state) {
    DressStage stage(float(state.range(0)));
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    FrameCopy copy(*director->getFrameBuffer());
    director->drawScene();
    PeerTiming vsCopy;
    for (auto _ : state) {
        vsCopy.work(state, [&] {
            director->drawScene();
            benchmark::ClobberMemory();
        });
        if (!director->getFrameDamage().isEmpty()) state.SkipWithError("an idle frame composed");
        vsCopy.peer("memcpy", [&] { copy.run(); });
    }
    vsCopy.report(state);
}

// Sixty seconds of the dress scene left alone (blinks, the pet, the buttons), every frame whole: timers,
// actions and composition, per frame against one copy of the frame.
void BM_DressSixtySeconds(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    FrameCopy copy(*director->getFrameBuffer());
    PeerTiming vsCopy;
    constexpr int kFrames = 3600;
    for (auto _ : state) {
        vsCopy.work(state, [&] { stage.game.app().step(kFrames); });
        vsCopy.peer("memcpy", [&] {
            for (int i = 0; i < kFrames; ++i) copy.run();
        });
    }
    vsCopy.report(state);
    state.counters["per_frame_us"] = benchmark::Counter(
        double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

// A swatch tap on a colour not made yet, as the game plays it with its worker thread: the frame of the tap (it
// posts the recolouring of the dress) and, once the worker is done, the frame that shows the new colour,
// against the frame of an icon pick (which decodes its pictures there). The worst frame of each kind rides
// along; the 4 ms a frame may cost is the budget.
void BM_ColourChangeFrames(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    DressScene* scene = stage.scene;
    TableView* bar = scene->getCategoryBar();
    scene->tableCellTouched(bar, bar->cellAtIndex(1));
    stage.game.app().advance(1);
    const std::vector<int> picks = scene->getSwatches()->getPicks();
    const int dress = scene->getCategories()[1].ID;
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    queue.setInline(false);
    PeerTiming timing;
    double worstTap = 0, worstBack = 0, worstPick = 0;
    size_t k = 0;
    for (auto _ : state) {
        k = k % (picks.size() - 1) + 1;
        Recolouring::getInstance().clear();
        engine::Texture2D* before =
            dynamic_cast<engine::Sprite*>(scene->getContentLayer()->getChildByTag(dress))->getTexture();
        const auto tapFrame = [&] {
            scene->getSwatches()->itemFor(picks[k])->activate();
            stage.game.app().step();
        };
        const auto backFrame = [&] { stage.game.app().step(); };
        double tap = 0, back = 0;
        timing.work(state, [&] {
            const auto start = std::chrono::steady_clock::now();
            tapFrame();
            tap = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        // The worker's time is no frame's: it runs beside them.
        queue.waitForWork();
        timing.peer("colour_back_frame", [&] {
            const auto start = std::chrono::steady_clock::now();
            backFrame();
            back = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        if (dynamic_cast<engine::Sprite*>(scene->getContentLayer()->getChildByTag(dress))->getTexture() == before)
            state.SkipWithError("the colour did not show");
        double pick = 0;
        timing.peer("icon_pick_frame", [&] {
            const auto start = std::chrono::steady_clock::now();
            scene->onDress(scene->getWornComponents().at(dress));
            stage.game.app().step();
            pick = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        worstTap = std::max(worstTap, tap);
        worstBack = std::max(worstBack, back);
        worstPick = std::max(worstPick, pick);
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    queue.setInline(true);
    timing.report(state);
    state.counters["worst_tap_frame_us"] = worstTap * 1e6;
    state.counters["worst_back_frame_us"] = worstBack * 1e6;
    state.counters["worst_icon_pick_frame_us"] = worstPick * 1e6;
}

// The hanger and the wardrobe, as the game plays them with its worker thread: the frame of the tap (her
// picture drawn; the rest is the work queue's) and, once the worker is done, the frame that answers (the look
// flying to the wardrobe, the shelf opening), against the frame of an icon pick. Each hanger tap keeps a new
// look (four hairs in turn, on a shelf emptied every fourth); the wardrobe opens on a shelf of four looks.
// The worst frame of each kind rides along.
void BM_ShelfButtonFrames(benchmark::State& state, bool hanger) {
    DressStage stage;
    DressScene* scene = stage.scene;
    engine::MenuItem* button = scene ? (hanger ? scene->getKeepButton() : scene->getShelfButton()) : nullptr;
    if (!button) {
        state.SkipWithError("no dress scene with the shelf's buttons");
        return;
    }
    const int hairs[] = {107, 108, 109, 110};
    const std::string shelf = engine::FileUtils::getInstance().getWritablePath() + LookShelf::kFileName;
    for (int hair : hanger ? std::vector<int>{} : std::vector<int>(std::begin(hairs), std::end(hairs))) {
        scene->onDress(hair);
        LookShelf().keepInFreePlace(scene->currentLook(), scene->lookPicture());
    }
    const auto frameSeconds = [&](const std::function<void()>& input) {
        const auto start = std::chrono::steady_clock::now();
        input();
        stage.game.app().step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    queue.setInline(false);
    PeerTiming timing;
    double worstTap = 0, worstAnswer = 0;
    size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (hanger && k % 4 == 0) std::filesystem::remove(shelf);
        scene->onDress(hairs[k++ % 4]);
        stage.game.app().step();
        stage.settle();
        const size_t shown = scene->getUILayer()->getChildrenCount();
        state.ResumeTiming();
        double tap = 0, answer = 0;
        timing.work(state, [&] { tap = frameSeconds([&] { button->activate(); }); });
        queue.waitForWork();
        timing.peer("answer_frame", [&] { answer = frameSeconds([] {}); });
        if (scene->getUILayer()->getChildrenCount() != shown + 1)
            state.SkipWithError(hanger ? "the look did not fly" : "the shelf did not open");
        timing.peer("icon_pick_frame", [&] { frameSeconds([&] { scene->onDress(hairs[k % 4]); }); });
        worstTap = std::max(worstTap, tap);
        worstAnswer = std::max(worstAnswer, answer);
        state.PauseTiming();
        for (engine::Node* child : scene->getUILayer()->getChildren())
            if (auto* opened = dynamic_cast<LookShelfLayer*>(child)) opened->close();
        stage.game.app().advance(1);
        stage.settle();
        state.ResumeTiming();
    }
    queue.setInline(true);
    timing.report(state);
    state.counters["worst_tap_frame_us"] = worstTap * 1e6;
    state.counters["worst_answer_frame_us"] = worstAnswer * 1e6;
}

// The worker's half of a colour change: the dress's picture and mask decoded and recoloured, against decoding
// the picture alone (what putting the dress on costs).
void BM_RecolourDress(benchmark::State& state) {
    DressStage stage;
    if (!stage.scene) {
        state.SkipWithError("no dress scene");
        return;
    }
    const int dress = stage.scene->getCategories()[1].ID;
    const int component = stage.scene->getWornComponents().at(dress);
    const ComponentInfo info = DataManager::sharedDataManager()->getComponentInfo(component);
    const std::string layer = ExtensionScene::modelPicturePath("dress", 2, info.textures[0].ImageName);
    const std::optional<Recolouring::Request> request = DressScene::colourRequest(layer, "dress", component, 7);
    if (!request) {
        state.SkipWithError("the dress cannot be recoloured");
        return;
    }
    PeerTiming timing;
    for (auto _ : state) {
        timing.work(state, [&] {
            Recolouring::getInstance().clear();
            benchmark::DoNotOptimize(Recolouring::getInstance().now(*request));
        });
        timing.peer("decode", [&] {
            auto texture = engine::adopt(new engine::Texture2D());
            benchmark::DoNotOptimize(texture->initWithImageFile(request->picture));
        });
    }
    Recolouring::getInstance().clear();
    timing.report(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_ShelfButtonFrames, hanger, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_ShelfButtonFrames, wardrobe, false)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(3);
BENCHMARK(BM_ColourChangeFrames)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RecolourDress)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DressFullFrame)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DressBlinkFrame)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DressIdleFrame)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DressSixtySeconds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PickIcon)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DressById)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCategory)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
