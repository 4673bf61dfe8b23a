// The settings file on arbitrary bytes: reading never crashes, an unreadable file is set aside, and whatever
// was read survives a change and a reload.
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Never destroyed, so the exit handler that removes the folder can still read it.
const std::filesystem::path& storeDir() {
    static const auto* dir = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("mv_settings_fuzz_" + std::to_string(::getpid())));
        engine::FileUtils::getInstance().setWritablePath(path->string());
        std::atexit([] { std::filesystem::remove_all(storeDir()); });
        return path;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = (storeDir() / "settings.xml").string();
    std::filesystem::remove(file + ".bad");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::UserDefault::reset();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const bool sound = settings.getBoolForKey("sound", true);
    const std::string name = settings.getStringForKey("name");
    const int level = settings.getIntegerForKey("level", -7);
    settings.setIntegerForKey("marker", 1);
    engine::UserDefault::reset();
    if (settings.getBoolForKey("sound", true) != sound || settings.getStringForKey("name") != name ||
        settings.getIntegerForKey("level", -7) != level || settings.getIntegerForKey("marker") != 1)
        std::abort();
    return 0;
}
