// Catalogue reads on the real content database: the largest category's components (one texture query per
// component) and every category. Skips when the generated database is absent.
#include "Classes/data/DataManager.h"
#include "engine/io/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Points the file layer at the assets and a fresh scratch folder, opens the catalogue through the
// shared DataManager and sizes up every category before timing anything. The benchmarks are
// registered at run time, since the id that one of them reads is known only after those queries.
// Both use the same manager.
const char* kDatabase = "Database/data.sqlite";

// The category with the most components, and that count.
std::pair<int, size_t> largestCategory(DataManager& manager) {
    std::pair<int, size_t> largest{0, 0};
    for (const Category& category : manager.getAllCategory()) {
        size_t count = manager.getComponentInfos(category.ID).size();
        // The strict comparison keeps the first of equally large categories; with no components at
        // all the result stays {0, 0}.
        if (count > largest.second) largest = {category.ID, count};
    }
    return largest;
}

} // namespace

int main(int argc, char** argv) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
    if (!files.isFileExist(kDatabase)) {
        std::printf("catalogue_bench: %s/%s not found, skipping\n", MV_ASSET_DIR, kDatabase);
        // Zero, so a caller checking the exit status does not take the skip for a failure.
        return 0;
    }
    // mkdtemp overwrites the six X's in place, hence a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-bench-XXXXXX").string();
    std::string writable = mkdtemp(pattern.data());
    files.setWritablePath(writable + "/");

    DataManager* manager = DataManager::sharedDataManager();
    manager->setDBFile(kDatabase);
    auto [categoryId, components] = largestCategory(*manager);
    std::printf("catalogue_bench: largest category %d with %zu components\n", categoryId, components);

    // The id is copied by an init-capture because C++17 lambdas cannot capture a structured
    // binding by name.
    benchmark::RegisterBenchmark("getComponentInfos/largest",
                                 [manager, id = categoryId](benchmark::State& state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(manager->getComponentInfos(id));
                                 });
    benchmark::RegisterBenchmark("getAllCategory", [manager](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(manager->getAllCategory());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(writable);
    return 0;
}
