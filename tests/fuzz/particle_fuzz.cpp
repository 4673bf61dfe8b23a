// Particle files on arbitrary bytes: loading never crashes, and a loaded system runs for two seconds of
// frames and draws into a small target.
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ParticleSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Holds the picture the seeds name ("dot.png"); never destroyed, so the exit handler can still read it.
const std::filesystem::path& workDir() {
    static const auto* dir = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("mv_particle_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        engine::Image dot;
        dot.initWithRawData(white.data(), 8, 8, false);
        dot.saveToFile((*path / "dot.png").string(), false);
        std::atexit([] { std::filesystem::remove_all(workDir()); });
        return path;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = (workDir() / "fuzz.plist").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (!system) std::abort();
    engine::Texture2D target;
    target.initWithSize(32, 32);
    engine::Renderer renderer(&target);
    const engine::AffineTransform centre{1, 0, 0, 1, 16, 16};
    for (int frame = 0; frame < 120; ++frame) {
        system->update(1.0f / 60);
        if (frame % 30 == 0) system->draw(renderer, centre);
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
