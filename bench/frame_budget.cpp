// Every frame of the real game, timed as a device would hold it: the input given since the frame before plus
// the frame itself (HeadlessApp's frame-work observer). Each play script of tests/scripts/plays runs on fresh
// folders at its surface size, and a random play of 20,000 events at 720 x 1280: "play/..." with the work
// queue inline, as the tests and a browser without threads run it, "worker/..." with the work queue on its
// own thread, as the window runs it (what the worker finished is waited for between frames, untimed, as a
// device's frames go on meanwhile). Reported per play: frames,
// frames over the 4 ms budget, the median, 95th percentile and worst frame, and the worst frame in frame
// copies (one memcpy of the frame buffer, the floor of any frame). The ten worst frames of the whole run are
// printed at the end with the scene and what the play was doing.
#include "bench/FrameCopy.h"
#include "bench/HeadlessGame.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "platform/script/SceneName.h"
#include "platform/script/ScriptParser.h"
#include "platform/script/ScriptRunner.h"
#include "src/Monkey.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetSeconds = 0.004;
constexpr long kMonkeyEvents = 20000;
constexpr uint64_t kMonkeySeed = 1;

struct Frame {
    double seconds = 0;
    std::string play, scene, doing;
};

std::vector<Frame>& worstOfRun() {
    static std::vector<Frame> frames;
    return frames;
}

std::string currentScene() {
    return SceneName::of(engine::Director::getInstance()->getRunningScene());
}

// Collects the frames of one play and reports them as the benchmark's counters.
class FrameLog {
public:
    // With `worker`, the work queue runs on its own thread and the worker's work is done between frames.
    FrameLog(platform::HeadlessApp& app, std::string play, bool worker) : _play(std::move(play)) {
        engine::WorkQueue::getInstance().setInline(!worker);
        app.setFrameWorkObserver([this, worker](double seconds) {
            _frames.push_back({seconds, _play, currentScene(), _doing});
            if (worker) engine::WorkQueue::getInstance().waitForWork();
        });
    }
    ~FrameLog() { engine::WorkQueue::getInstance().setInline(true); }
    void doing(std::string what) { _doing = std::move(what); }
    size_t count() const { return _frames.size(); }
    // Names what the frames from `first` on were doing, once that is known.
    void describeSince(size_t first, const std::string& what) {
        for (size_t i = first; i < _frames.size(); ++i) _frames[i].doing += ": " + what;
    }

    void report(benchmark::State& state, double frameCopySeconds) {
        if (_frames.empty()) return;
        std::vector<double> seconds;
        for (const Frame& f : _frames) seconds.push_back(f.seconds);
        std::sort(seconds.begin(), seconds.end());
        auto at = [&](double q) { return seconds[size_t(q * double(seconds.size() - 1))]; };
        state.counters["frames"] = double(seconds.size());
        state.counters["late"] =
            double(std::count_if(seconds.begin(), seconds.end(), [](double s) { return s > kBudgetSeconds; }));
        state.counters["p50_ms"] = at(0.5) * 1e3;
        state.counters["p95_ms"] = at(0.95) * 1e3;
        state.counters["max_ms"] = seconds.back() * 1e3;
        if (frameCopySeconds > 0) state.counters["max_in_frame_copies"] = seconds.back() / frameCopySeconds;
        std::vector<Frame>& worst = worstOfRun();
        worst.insert(worst.end(), _frames.begin(), _frames.end());
        std::sort(worst.begin(), worst.end(), [](const Frame& a, const Frame& b) { return a.seconds > b.seconds; });
        if (worst.size() > 10) worst.resize(10);
    }

private:
    std::string _play;
    std::string _doing;
    std::vector<Frame> _frames;
};

double frameCopySeconds() {
    engine::Texture2D* frame = engine::Director::getInstance()->getFrameBuffer();
    if (!frame) return 0;
    FrameCopy copy(*frame);
    constexpr int kRuns = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) copy.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
}

std::string describe(const ScriptCommand& c) {
    std::ostringstream text;
    text << "line " << c.line << ": ";
    switch (c.kind) {
    case ScriptCommand::Kind::Tap: text << "tap " << c.x << " " << c.y; break;
    case ScriptCommand::Kind::Press: text << "press " << c.x << " " << c.y; break;
    case ScriptCommand::Kind::Move: text << "move " << c.x << " " << c.y; break;
    case ScriptCommand::Kind::Release: text << "release " << c.x << " " << c.y; break;
    case ScriptCommand::Kind::Drag: text << "drag " << c.x << " " << c.y << " " << c.x2 << " " << c.y2; break;
    case ScriptCommand::Kind::Back: text << "back"; break;
    case ScriptCommand::Kind::Wait: text << "wait " << c.seconds; break;
    default: text << "check"; break;
    }
    return text.str();
}

std::vector<ScriptCommand> readPlay(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    ScriptParser::Result parsed = ScriptParser::parse(text.str());
    return parsed.ok() ? parsed.commands : std::vector<ScriptCommand>{};
}


void BM_Play(benchmark::State& state, const std::filesystem::path& file, bool worker) {
    const std::vector<ScriptCommand> commands = readPlay(file);
    int width = 720, height = 1280;
    std::string lang = "en";
    for (const ScriptCommand& c : commands) {
        if (c.kind == ScriptCommand::Kind::Size) width = c.width, height = c.height;
        if (c.kind == ScriptCommand::Kind::Lang) lang = c.text;
    }
    for (auto _ : state) {
        engine::Application::setLanguageCode(lang);
        HeadlessGame game("frames");
        game.start(width, height);
        FrameLog frames(game.app(), file.stem().string(), worker);
        // Shots go to the game's own temporary folder, which the game removes.
        ScriptRunner runner(game.app(), game.folder().string());
        for (const ScriptCommand& c : commands) {
            frames.doing(describe(c));
            runner.run({c});
        }
        frames.report(state, frameCopySeconds());
    }
}

void BM_RandomPlay(benchmark::State& state, bool worker) {
    for (auto _ : state) {
        engine::Application::setLanguageCode("en");
        HeadlessGame game("monkey");
        game.start(720, 1280);
        FrameLog frames(game.app(), worker ? "random/worker" : "random play", worker);
        Monkey monkey(game.app(), kMonkeySeed, false, true);
        for (long i = 0; i < kMonkeyEvents; ++i) {
            frames.doing("event " + std::to_string(i));
            const size_t first = frames.count();
            const bool going = monkey.sendEvent();
            if (!monkey.recentInputs().empty()) frames.describeSince(first, monkey.recentInputs().back());
            if (!going) break;
        }
        frames.report(state, frameCopySeconds());
    }
}

void printWorstFrames() {
    std::printf("\nThe worst frames of the run (input plus one step):\n");
    for (const Frame& f : worstOfRun())
        std::printf("%8.2f ms  %-16s %-14s %s\n", f.seconds * 1e3, f.play.c_str(), f.scene.c_str(),
                    f.doing.c_str());
}

} // namespace

int main(int argc, char** argv) {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    std::vector<std::filesystem::path> plays;
    // Templates that a test fills in first do not parse and are left out.
    for (const auto& entry : std::filesystem::directory_iterator(MV_PLAYS_DIR))
        if (entry.path().extension() == ".txt" && !readPlay(entry.path()).empty()) plays.push_back(entry.path());
    std::sort(plays.begin(), plays.end());
    for (const bool worker : {false, true}) {
        const std::string kind = worker ? "worker/" : "play/";
        for (const std::filesystem::path& play : plays)
            benchmark::RegisterBenchmark((kind + play.stem().string()).c_str(), BM_Play, play, worker)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kind + "random_play_20000").c_str(), BM_RandomPlay, worker)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printWorstFrames();
    return 0;
}
