// Laying out and drawing label text, per character, with the dialog's font and size: a text that fills a box
// 480 wide (every character drawn), and a long text in the dialog's 480 x 264 box (most lines fall outside
// it). Glyphs are warm after the first iteration. The peer is FreeType's own cost of loading and rendering
// one glyph, which every character paid before glyphs were kept.
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Label.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kFont = "fonts/Marker Felt.ttf";
constexpr float kSize = 30;

// Words of a localised message, accents included, repeated to `chars` bytes.
std::string text(size_t chars) {
    static const std::string words = "Voulez-vous vraiment quitter le jeu ? Die Fotos bleiben gespeichert, "
                                     "und deine Kleider warten auf dich. ";
    std::string out;
    while (out.size() < chars) out += words;
    out.resize(chars);
    return out;
}

void label(benchmark::State& state, const engine::Size& box) {
    const std::string content = text(size_t(state.range(0)));
    for (auto _ : state) {
        engine::RefPtr<engine::Label> shown(engine::Label::create(content, kFont, kSize, box));
        benchmark::DoNotOptimize(shown->getTexture());
        engine::AutoreleasePool::getInstance().drain();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void LabelFilledBox(benchmark::State& state) {
    label(state, engine::Size(480, 0));
}
BENCHMARK(LabelFilledBox)->Arg(1000)->Unit(benchmark::kMicrosecond);

void LabelDialogBox(benchmark::State& state) {
    label(state, engine::Size(480, 264));
}
BENCHMARK(LabelDialogBox)->Arg(100000)->Unit(benchmark::kMillisecond);

void FreeTypeRender(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    auto bytes = engine::FileUtils::getInstance().getFileData(kFont);
    if (!bytes || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0) {
        state.SkipWithError("the font cannot be loaded");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(kSize));
    const std::string content = text(size_t(state.range(0)));
    for (auto _ : state)
        for (unsigned char c : content) benchmark::DoNotOptimize(FT_Load_Char(face, c, FT_LOAD_RENDER));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(FreeTypeRender)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    if (!engine::FileUtils::getInstance().isFileExist(kFont)) {
        std::printf("label_bench: %s/%s not found, skipping\n", MV_ASSET_DIR, kFont);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
