// Opening a saved photo again from its recipe, headless at 720 x 1280 on the real assets: the dressed model
// photographed anew, the share scene built and 1, 10, 50 or 100 strokes of full-screen scribbling (every pen
// and the eraser in turn) drawn again into the undo history. The peer is what the album does with a photo
// without a recipe: decoding its JPEG. The recipe's size on disk rides along as a counter. Also the next
// button's picture of the look against the picture of the scene on screen.
#include "Classes/AppEntry.h"
#include "Classes/ContentLayer.h"
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/DressScene.h"
#include "Classes/ShareScene.h"
#include "Classes/data/Look.h"
#include "Classes/data/PhotoRecipe.h"
#include "Classes/data/RecipeFile.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include "bench/HeadlessGame.h"
#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kRowGap = 36;
constexpr float kMoveLength = 14;

PenSettings penForStroke(int k) {
    const engine::Color3B colour{uint8_t(40 * k), uint8_t(200 - 10 * k), 120};
    switch (k % 6) {
    case 0:
        return {PenTypePlain, "", "", {0, 0, 0}, 255, {0, 0, 255}, 5, 1.0f};
    case 1:
        return {PenTypeHighlighter, "", "", {255, 255, 255}, 255, colour, 60, 0.8f};
    case 2:
        return {PenTypeBicolor, "", "", colour, 255, {60, 40, 50}, 255, 0.7f};
    case 3:
        return {PenTypeChalk, "", "", colour, 220, {0, 0, 255}, 5, 0.9f};
    case 4:
        return {
            PenTypeMagic, "UI/share/doodles/magic_pen/magic_pen_4.png", "", {0, 0, 255}, 255, {0, 0, 255}, 5,
            1.0f};
    default:
        return {PenTypeEraser, "", "", {0, 0, 255}, 255, {0, 0, 255}, 5, 1.0f};
    }
}

// A zigzag over the whole canvas, a little offset per stroke so no two coincide.
DoodleAction scribble(int k, float height) {
    DoodleAction stroke;
    stroke.pen = penForStroke(k);
    const float offset = float(k % 5) * kRowGap / 5;
    bool rightwards = true;
    for (float y = height - 10 - offset; y > 10; y -= kRowGap, rightwards = !rightwards)
        for (float x = 0; x <= 620; x += kMoveLength)
            stroke.points.emplace_back(rightwards ? 10 + x : 630 - x, y - x / 620 * kRowGap * 0.5f);
    if (stroke.pen.type == PenTypeMagic) stroke.stampScales.assign(stroke.points.size(), 0.8f);
    return stroke;
}

class ReopenStage {
public:
    ReopenStage() {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        game.start();
    }
    ~ReopenStage() { engine::setLogSink(nullptr); }

    PhotoRecipe recipe(int strokes) const {
        PhotoRecipe r;
        const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
        r.frameWidth = int(frame.width);
        r.frameHeight = int(frame.height);
        r.look = "look/1;m=2;w=21:110,22:123,27:179;p=166@459.5,740";
        for (int k = 0; k < strokes; ++k) r.actions.push_back(scribble(k, frame.height));
        return r;
    }

    HeadlessGame game{"reopen"};
};

// Until the reopened scene is ready: built, on the stage, every action drawn again over as many frames as
// that takes (each frame draws kReplayDiagonalsPerFrame of the pens' walk). The longest of those frames is a
// counter.
void BM_ReopenPhoto(benchmark::State& state) {
    ReopenStage stage;
    const PhotoRecipe recipe = stage.recipe(int(state.range(0)));
    engine::Director* director = engine::Director::getInstance();
    const auto showReady = [&](ShareScene* share, double* longestFrame) {
        director->pushScene(share);
        do {
            const auto start = std::chrono::steady_clock::now();
            stage.game.app().step();
            const double frame =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (longestFrame && frame > *longestFrame) *longestFrame = frame;
        } while (share->isReplaying());
    };
    // One photo of it, saved with its recipe, for the peer and the size.
    std::string photo;
    {
        engine::RefPtr<ShareScene> share = DressScene::reopen(recipe);
        if (!share) {
            state.SkipWithError("the recipe could not be opened");
            return;
        }
        showReady(share.get(), nullptr);
        share->savePhoto(nullptr);
        stage.game.app().advance(1);
        for (const auto& entry : std::filesystem::directory_iterator(stage.game.folder() / "Mirthvale"))
            if (entry.path().extension() == ".jpg") photo = entry.path().string();
        director->popScene();
        stage.game.app().step(2);
    }
    PeerTiming timing;
    double longestFrame = 0;
    for (auto _ : state) {
        engine::RefPtr<ShareScene> share;
        timing.work(state, [&] {
            share = DressScene::reopen(recipe);
            showReady(share.get(), &longestFrame);
        });
        benchmark::DoNotOptimize(share->getHistory()->getUndoDepth());
        timing.peer("decode_jpeg", [&] {
            engine::RefPtr<engine::Image> image = engine::adopt(new engine::Image());
            benchmark::DoNotOptimize(image->initWithImageFile(photo));
        });
        director->popScene();
        share = nullptr;
        stage.game.app().step(2);
    }
    timing.report(state);
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
    state.counters["recipe_bytes"] =
        photo.empty() ? 0 : double(std::filesystem::file_size(RecipeFile::pathFor(photo)));
}
BENCHMARK(BM_ReopenPhoto)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The next button's picture of the dressed model, now taken of a scene dressed for the look alone; the peer
// is the picture of the dress scene on screen, as it was taken before.
void BM_PhotographLook(benchmark::State& state) {
    ReopenStage stage;
    const std::optional<Look> look = Look::fromText(stage.recipe(0).look, "the benchmark's look");
    engine::Director::getInstance()->replaceScene(DressScene::scene(2));
    stage.game.app().step();
    auto* shown = dynamic_cast<DressScene*>(engine::Director::getInstance()->getRunningScene());
    if (!look || !shown || !shown->putOn(*look)) {
        state.SkipWithError("no dress scene in the look");
        return;
    }
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    PeerTiming timing;
    for (auto _ : state) {
        engine::RefPtr<engine::RenderTexture> shot;
        timing.work(state, [&] { shot = DressScene::photograph(*look); });
        benchmark::DoNotOptimize(shot.get());
        timing.peer("shot_of_the_scene", [&] {
            engine::RefPtr<engine::RenderTexture> live =
                engine::RenderTexture::create(int(frame.width), int(frame.height));
            live->begin();
            shown->getContentLayer()->visit();
            live->end();
        });
        shot = nullptr;
        stage.game.app().step();
    }
    timing.report(state);
}
BENCHMARK(BM_PhotographLook)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
