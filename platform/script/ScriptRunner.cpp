/*
 * Plays a parsed script by turning each command into touches, keys, frames, pictures or checks.
 * Input commands are followed by at least one frame, so the game handles the input before the next
 * command. Each command yields an Outcome: Next carries on, Ended stops with status 0 and Failed
 * stops with status 1. The game may end itself during a frame, so that is checked around every
 * step. Sound checks share a mark that moves forward through the audio engine's request list.
 */
#include "platform/script/ScriptRunner.h"

#include "platform/script/SceneName.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "platform/headless/HeadlessApp.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using Kind = ScriptCommand::Kind;

namespace {

// The folders a shot goes into, made where missing (mode 0777 under the umask); one log line when they cannot
// be.
bool makeFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) engine::log("script: cannot create the folder %s: %s", folder.c_str(), ec.message().c_str());
    return !ec;
}

} // namespace

ScriptRunner::ScriptRunner(platform::HeadlessApp& app, std::string outDir)
    : _app(app), _outDir(std::move(outDir)) {}

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives 0.
int ScriptRunner::framesFor(double seconds) {
    return int(std::llround(seconds / platform::HeadlessApp::kFrameSeconds));
}

bool ScriptRunner::gameEnded() {
    return engine::Director::getInstance()->isEnded();
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        if (c.kind == Kind::Size || c.kind == Kind::Scale || c.kind == Kind::Lang) continue;
        switch (execute(c)) {
        case Outcome::Next:
            break;
        case Outcome::Ended:
            // The remaining commands, expectations included, are not run, and the script still
            // counts as played.
            engine::log("script: the game ended at line %d", c.line);
            return 0;
        case Outcome::Failed:
            return 1;
        }
    }
    return 0;
}

// The check before each step keeps an ended game from being stepped again; the one after the loop
// catches an end in the last frame. A count of 0 runs nothing and only reports the state.
ScriptRunner::Outcome ScriptRunner::frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (gameEnded()) return Outcome::Ended;
        _app.step();
    }
    return gameEnded() ? Outcome::Ended : Outcome::Next;
}

ScriptRunner::Outcome ScriptRunner::execute(const ScriptCommand& c) {
    if (gameEnded()) return Outcome::Ended;
    engine::Vec2 at(c.x, c.y);
    switch (c.kind) {
    case Kind::Wait:
        return frames(framesFor(c.seconds));
    case Kind::Tap:
        return tap(c);
    case Kind::Press:
        _app.touchDown(c.finger, at);
        return frames(1);
    case Kind::Move:
        _app.touchMove(c.finger, at);
        return frames(1);
    case Kind::Release:
        _app.touchUp(c.finger, at);
        return frames(1);
    case Kind::Drag:
        return drag(c);
    case Kind::Back:
        _app.key(engine::Key::Back);
        return frames(1);
    case Kind::Shot:
        return shot(c);
    case Kind::ExpectScene:
        return expectScene(c);
    case Kind::ExpectSound:
        return expectSound(c);
    // run() skips these already; listing them keeps the switch complete without a default.
    case Kind::Size:
    case Kind::Scale:
    case Kind::Lang:
        break;
    }
    return Outcome::Next;
}

// Unlike HeadlessApp::tap, this runs a frame between down and up, so the game sees the finger held
// for a frame.
ScriptRunner::Outcome ScriptRunner::tap(const ScriptCommand& c) {
    _app.touchDown(0, {c.x, c.y});
    if (Outcome o = frames(1); o != Outcome::Next) return o;
    _app.touchUp(0, {c.x, c.y});
    return frames(1);
}

// A drag of 0.5 s takes 32 frames: one after the touch down, 30 moves and one after the release.
// If the game ends on the way, the release is not sent.
ScriptRunner::Outcome ScriptRunner::drag(const ScriptCommand& c) {
    engine::Vec2 from(c.x, c.y), to(c.x2, c.y2);
    _app.touchDown(0, from);
    if (Outcome o = frames(1); o != Outcome::Next) return o;
    int steps = framesFor(c.seconds);
    // With 0 steps the loop is skipped, so nothing is divided by zero and the finger goes straight
    // up at `to`. Otherwise the last move has t = 1.
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        _app.touchMove(0, from + (to - from) * t);
        if (Outcome o = frames(1); o != Outcome::Next) return o;
    }
    _app.touchUp(0, to);
    return frames(1);
}

ScriptRunner::Outcome ScriptRunner::shot(const ScriptCommand& c) {
    // Joining paths with / lets an absolute file name replace _outDir altogether.
    fs::path file = _outDir.empty() ? fs::path(c.text) : fs::path(_outDir) / c.text;
    // A bare file name has no parent path, so there is no folder to make.
    bool folder = !file.has_parent_path() || makeFolders(file.parent_path());
    const bool saved =
        folder && (c.scaled ? _app.saveFrame(file.string(), c.scale) : _app.saveFrame(file.string()));
    if (!saved) {
        engine::log("script: line %d: cannot write the shot %s", c.line, file.string().c_str());
        return Outcome::Failed;
    }
    return Outcome::Next;
}

ScriptRunner::Outcome ScriptRunner::expectScene(const ScriptCommand& c) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::string running = SceneName::of(scene);
    if (running == c.text) return Outcome::Next;
    // While a transition runs it is itself the running scene, so expecting the incoming scene
    // fails until the transition ends. With no scene the cast gives null and the other message
    // says "none".
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        engine::log(
            "script: line %d: expected the scene %s, a transition to %s is running (wait for it to end)",
            c.line, c.text.c_str(), SceneName::of(transition->getInScene()).c_str());
    } else {
        engine::log("script: line %d: expected the scene %s, the running scene is %s", c.line, c.text.c_str(),
                    running.empty() ? "none" : running.c_str());
    }
    return Outcome::Failed;
}

ScriptRunner::Outcome ScriptRunner::expectSound(const ScriptCommand& c) {
    const auto& requests = engine::AudioEngine::getInstance().requests();
    // The mark moves to the end of the list whether or not the sound is found, so the next check
    // sees only newer requests: with a mark of 2 and 5 requests, indexes 2 to 4 are searched and
    // the mark becomes 5. The min keeps the start within a list that is now shorter than the mark.
    size_t from = std::min(_soundMark, requests.size());
    _soundMark = requests.size();
    for (size_t i = from; i < requests.size(); ++i)
        if (requests[i].path == c.text && (requests[i].kind == "effect" || requests[i].kind == "music"))
            return Outcome::Next;
    engine::log("script: line %d: the sound %s was not asked for", c.line, c.text.c_str());
    return Outcome::Failed;
}
