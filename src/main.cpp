// The game program: the desktop window by default, scripted headless play with --headless --script FILE.
#include "Classes/AppEntry.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/script/HeadlessPlay.h"
#include "src/CommandLine.h"
#include "src/DesktopFolders.h"
#include "src/Environment.h"
#include "src/InputTracer.h"
#include "src/LocaleLanguage.h"
#include "src/MonkeyPlay.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "platform/sdl/SdlApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Pictures and canvases are freed when a scene goes, but glibc raises its mmap threshold after each large
// free, so the next pictures come from the heap and their pages are never given back. A fixed threshold
// keeps every buffer above it in its own mapping, returned to the system when freed.
void returnFreedPicturesToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// Returns the asset root.
std::string useAssets() {
    std::vector<std::string> candidates = DesktopFolders::assetCandidates(DesktopFolders::executableDir());
    std::string root = DesktopFolders::findAssetRoot(candidates);
    if (root.empty()) {
        engine::log("folders: no assets in %s or %s", candidates[0].c_str(), candidates.back().c_str());
        root = candidates[0];
    }
    engine::FileUtils::getInstance().setSearchPaths({root + "/"});
    return root;
}

// Returns the asset root.
std::string useFolders(const CommandLine& options, const Environment::Lookup& env) {
    std::string assets = useAssets();
    std::string data = options.dataDir.empty() ? DesktopFolders::dataDir(env) : options.dataDir;
    DesktopFolders::create(data);
    engine::FileUtils::getInstance().setWritablePath(data);
    // The album folder under it is made when the first photo is saved.
    std::string photos = options.photosDir.empty() ? DesktopFolders::picturesDir(env) : options.photosDir;
    DesktopFolders::create(photos);
    platform::DesktopPlatform::setExternalStoragePath(photos);
    return assets;
}

int playInWindow(const CommandLine& options, const std::string& assets,
                 std::chrono::steady_clock::time_point started) {
    InputTracer tracer;
    if (options.traceInput) tracer.install();
    platform::SdlApp::Config config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.frames = options.frames;
    config.started = started;
    config.iconFile = DesktopFolders::iconFile(assets);
    // A window has someone in front of it to see the file manager the album opens.
    platform::DesktopPlatform::allowFolderOpening(true);
    platform::SdlApp::Hooks hooks;
    hooks.surfaceCreated = [](int width, int height) { onSurfaceCreated(width, height); };
    hooks.enterBackground = [] { onEnterBackground(); };
    hooks.enterForeground = [] { onEnterForeground(); };
    // The title's pictures decode on the work queue while the window and its renderer open.
    hooks.videoStarted = [] { prepareFirstScene(); };
    int status = platform::SdlApp().run(config, hooks);
    if (options.traceInput) tracer.uninstall();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    returnFreedPicturesToTheSystem();
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "mirthvale";
    CommandLine options =
        CommandLine::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (options.action) {
    case CommandLine::Action::Help:
        std::fputs(CommandLine::usage(program).c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("mirthvale %s\n", MV_VERSION);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), options.error.c_str(),
                     CommandLine::usage(program).c_str());
        return 2;
    case CommandLine::Action::Play:
        break;
    }

    // A script that will not play stops the start before any folder is made.
    std::optional<std::vector<ScriptCommand>> script;
    if (options.headless && !options.monkeyEvents && !(script = HeadlessPlay::load(options.scriptFile)))
        return 2;
    Environment::Lookup env = Environment::process();
    const std::string assets = useFolders(options, env);
    std::string language = options.lang.empty() ? LocaleLanguage::fromEnvironment(env) : options.lang;
    int status = 0;
    if (options.headless) {
        // Scripted play never opens pages on the desktop ("true" accepts any address and does nothing).
        platform::DesktopPlatform::setOpenerProgram("true");
        const auto launch = [](int width, int height) { onSurfaceCreated(width, height); };
        const HeadlessPlay::Options play{options.outDir, options.soundLogFile, options.seed};
        status = options.monkeyEvents ? MonkeyPlay::run(options, language, launch)
                                      : HeadlessPlay::run(play, *script, language, launch);
    } else {
        if (options.seed) engine::Random::seed(*options.seed);
        engine::Application::setLanguageCode(language);
        status = playInWindow(options, assets, started);
    }
    // Ends the scenes and empties the pool, so the process ends with everything released.
    engine::Director::reset();
    return status;
}
