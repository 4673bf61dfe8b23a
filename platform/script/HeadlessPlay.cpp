/*
 * Reads a play script and plays it against the game without a window. Loading gives either the
 * full command list or nothing, with the reason logged. Running first applies the setup commands,
 * because language, surface size and content scale must be in place before the launch callback
 * starts the game. ScriptRunner then plays the list, and its status becomes the exit status unless
 * the sound log cannot be written.
 */
#include "platform/script/HeadlessPlay.h"

#include "platform/script/ScriptParser.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/SoundLog.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "platform/common/WindowSize.h"
#include "platform/headless/HeadlessApp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // An empty file counts as read: its text is empty and parses to a script with no commands.
    return !in.bad();
}

} // namespace

std::optional<std::vector<ScriptCommand>> HeadlessPlay::load(const std::string& file) {
    std::string text;
    if (!readFile(file, text)) {
        engine::log("script: cannot read %s", file.c_str());
        return std::nullopt;
    }
    ScriptParser::Result script = ScriptParser::parse(text);
    if (!script.ok()) {
        engine::log("script: %s:%d: %s", file.c_str(), script.errorLine, script.error.c_str());
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without std::move the list would be
    // copied.
    return std::move(script.commands);
}

int HeadlessPlay::run(const Options& options, const std::vector<ScriptCommand>& script,
                      const std::string& language, const Launch& launch) {
    // The window's default surface, unshrunk.
    int width = platform::WindowSize::kDefaultWidth, height = platform::WindowSize::kDefaultHeight;
    std::string lang = language;
    float scale = 1;
    // When a setup command is repeated, the last one wins.
    for (const ScriptCommand& c : script) {
        if (c.kind == ScriptCommand::Kind::Size) {
            width = c.width;
            height = c.height;
        } else if (c.kind == ScriptCommand::Kind::Scale) {
            scale = c.scale;
        } else if (c.kind == ScriptCommand::Kind::Lang) {
            lang = c.text;
        }
    }
    engine::Application::setLanguageCode(lang);
    // The virtual clock starts at a fixed wall-clock time, so runs repeat exactly.
    platform::HeadlessApp app(width, height, options.seed);
    // Before the game starts, so its pictures come from the set of that density.
    engine::Director::getInstance()->setContentScale(scale);
    launch(width, height);
    // The first frame puts the first scene on the stage before the first command.
    app.step();
    int status = ScriptRunner(app, options.outDir).run(script);
    // The log is written even after a failed script; a failed write only turns status 0 into 1.
    if (!options.soundLogFile.empty() &&
        !SoundLog::write(options.soundLogFile, engine::AudioEngine::getInstance().requests()) && status == 0)
        status = 1;
    return status;
}
