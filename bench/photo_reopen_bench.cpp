// Opening a saved photo again, headless at 720 x 1280 on the real assets, as the album's "draw on it again"
// does: the share scene built over the photo's kept snapshot, with 1 to 200 strokes of full-screen scribbling
// (every pen and the eraser in turn) back from the doodles kept beside it, or drawn again from the recipe
// into the undo history for a photo without them. The peer is what the album does with a photo without a
// recipe: decoding its JPEG. Also the next button's picture of the look against the picture of the scene on
// screen.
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
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include "bench/HeadlessGame.h"
#include "bench/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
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

// One photo of the recipe, saved as the share scene saves it (its recipe, snapshot and doodles beside it),
// and the recipe read back from it as the album reads it; an empty path when it could not be made.
std::string savePhotoOf(ReopenStage& stage, const PhotoRecipe& recipe) {
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<ShareScene> share = DressScene::reopen(recipe);
    if (!share) return "";
    director->pushScene(share.get());
    do stage.game.app().step();
    while (share->isReopening());
    share->savePhoto(nullptr);
    stage.game.app().advance(1);
    engine::WorkQueue::getInstance().finishAll();
    std::string photo;
    for (const auto& entry : std::filesystem::directory_iterator(stage.game.folder() / "Mirthvale"))
        if (entry.path().extension() == ".jpg") photo = entry.path().string();
    director->popScene();
    stage.game.app().step(2);
    return photo;
}

// "Draw on it again" on a saved photo of n full-screen scribbles (range 0), until the scene is ready to draw
// on: built, on the stage, and its doodles back, with the work queue on its own thread as the window runs
// it, frames following each other as fast as they come. Range 1: 1 reopens from the doodles kept beside the
// photo, 0 by drawing the recipe again (a photo kept before its doodles were). Counters: the longest call of
// the tap that reopens (the scene's building) and the longest frame after it, all the game thread's work per
// reopening, and the side files' sizes.
void BM_ReopenPhoto(benchmark::State& state) {
    ReopenStage stage;
    const bool kept = state.range(1) != 0;
    const std::string photo = savePhotoOf(stage, stage.recipe(int(state.range(0))));
    std::optional<PhotoRecipe> recipe = photo.empty() ? std::nullopt : RecipeFile::read(photo);
    if (!recipe) {
        state.SkipWithError("no photo with a recipe");
        return;
    }
    const double doodlesBytes = double(std::filesystem::file_size(RecipeFile::doodlesPathFor(photo)));
    if (!kept) std::filesystem::remove(RecipeFile::doodlesPathFor(photo));
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    queue.setInline(false);
    engine::Director* director = engine::Director::getInstance();
    PeerTiming timing;
    double longestCall = 0, longestFrame = 0, gameThread = 0;
    const auto timed = [&](double& longest, auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, seconds);
        gameThread += seconds;
    };
    for (auto _ : state) {
        engine::RefPtr<ShareScene> share;
        timing.work(state, [&] {
            timed(longestCall, [&] {
                share = DressScene::reopen(*recipe);
                director->pushScene(share.get());
            });
            do timed(longestFrame, [&] { stage.game.app().step(); });
            while (share->isReopening() || director->getRunningScene() != share.get());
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
    queue.finishAll();
    queue.setInline(true);
    timing.report(state);
    state.counters["reopen_call_ms"] = longestCall * 1e3;
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
    state.counters["game_thread_ms"] = gameThread * 1e3 / double(state.iterations());
    state.counters["recipe_bytes"] = double(std::filesystem::file_size(RecipeFile::pathFor(photo)));
    state.counters["doodles_bytes"] = doodlesBytes;
}
BENCHMARK(BM_ReopenPhoto)
    ->ArgNames({"strokes", "kept"})
    ->ArgsProduct({{1, 10, 50, 200}, {1}})
    ->ArgsProduct({{1, 10, 50}, {0}})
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
