// The entry points the page calls: start the game on the canvas (or play a script on the virtual clock),
// then one call per animation frame and one per input event.
#include "platform/web/WebApp.h"
#include "platform/web/WebFileKeeper.h"

#include "Classes/AppEntry.h"
#include "platform/script/HeadlessPlay.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Where the page puts the fetched files and the browser's storage.
const char* const kAssetRoot = "/assets/";
const char* const kDataFolder = "/data/";

platform::WebApp& app() {
    static platform::WebApp instance;
    return instance;
}

platform::WebFileKeeper& keeper() {
    static platform::WebFileKeeper instance;
    return instance;
}

void useFolders(const char* language) {
    engine::FileUtils::getInstance().setSearchPaths({kAssetRoot});
    engine::FileUtils::getInstance().setWritablePath(kDataFolder);
    engine::Application::setLanguageCode(language);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mv_start(int surfaceWidth, int surfaceHeight, const char* language) {
    useFolders(language);
    // Only the played game keeps its files; scripted play keeps nothing, as on the desktop.
    engine::FileUtils::getInstance().setKeeper(&keeper());
    platform::WebApp::Hooks hooks;
    hooks.surfaceCreated = [](int width, int height) { onSurfaceCreated(width, height); };
    hooks.enterBackground = [] { onEnterBackground(); };
    hooks.enterForeground = [] { onEnterForeground(); };
    app().start(surfaceWidth, surfaceHeight, hooks);
}

EMSCRIPTEN_KEEPALIVE void mv_frame(double dt) {
    app().frame(dt);
}

EMSCRIPTEN_KEEPALIVE void mv_resize(int outputWidth, int outputHeight) {
    app().resize(outputWidth, outputHeight);
}

// kind: a code of protocol.json's pointer table.
EMSCRIPTEN_KEEPALIVE void mv_pointer(int kind, int id, float x, float y) {
    if (kind < 0 || kind >= platform::protocol::kPointerKinds) return;
    app().pointer(platform::protocol::Pointer(kind), id, x, y);
}

EMSCRIPTEN_KEEPALIVE void mv_back() {
    app().back();
}

EMSCRIPTEN_KEEPALIVE void mv_visible(int visible) {
    app().setVisible(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void mv_file_kept(unsigned ticket, int kept) {
    keeper().answer(ticket, kept != 0);
}

// The words the page shows for `key` (see gameText), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mv_text(const char* key) {
    static std::string words;
    words = gameText(key);
    return words.c_str();
}

// The game's language for the page's own (see gameLanguage), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mv_language() {
    static std::string code;
    code = gameLanguage();
    return code.c_str();
}

// Plays the script at scriptPath as the desktop's --headless --script does; shots go to outDir. The exit
// status as there. seed < 0: unseeded.
EMSCRIPTEN_KEEPALIVE int mv_play_script(const char* scriptPath, double seed, const char* outDir,
                                        const char* language) {
    useFolders(language);
    HeadlessPlay::Options options;
    options.outDir = outDir;
    if (seed >= 0) options.seed = uint64_t(seed);
    std::optional<std::vector<ScriptCommand>> script = HeadlessPlay::load(scriptPath);
    if (!script) return 2;
    int status = HeadlessPlay::run(options, *script, language,
                                   [](int width, int height) { onSurfaceCreated(width, height); });
    engine::Director::reset();
    return status;
}

} // extern "C"
