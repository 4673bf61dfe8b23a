/*
 * Plays the game with random input on the headless backend and turns the outcome into an exit
 * status. The run launches the game, lists the photos on disk, and has a Monkey send events one at
 * a time until the requested number is reached or it stops early. It then lists the photos again
 * and prints the totals and the coverage report. A fault, or a game that ended without leave, also
 * logs the recent inputs, so the steps that led there can be read back.
 */
#include "src/MonkeyPlay.h"

#include "platform/desktop/DesktopPlatform.h"
#include "src/Monkey.h"

#include "Classes/utils/AlbumListing.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "platform/headless/HeadlessApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// Used when no seed is given, so that runs without one start alike; the app and the monkey get the
// same value.
constexpr uint64_t kDefaultSeed = 1;
// Long runs report their progress and memory this often, so growth shows while they run.
constexpr long kProgressEvery = 10000;

// "VmRSS" (now) or "VmHWM" (peak) of this process in kB; 0 where /proc is missing.
long memoryKb(const std::string& field) {
    // Where the file cannot be opened the first getline fails and the loop is skipped.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

// The photos under the folder, as the album lists them: a photo's recipe beside it is no photo.
std::set<std::string> photosUnder(const std::string& folder) {
    // With the error code a missing folder gives an empty set instead of an exception, and a
    // failed step ends the walk with the photos found so far.
    std::error_code ec;
    std::set<std::string> photos;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && AlbumListing::isPhotoName(it->path().filename().string()))
            photos.insert(it->path().string());
    return photos;
}

// Photos there now that were not there before.
long photosAdded(const std::set<std::string>& before, const std::set<std::string>& now) {
    // Compares paths, so a photo overwritten in place adds nothing and a deleted one takes nothing
    // away: before {a, b} and now {b, c} give 1.
    long added = 0;
    for (const std::string& photo : now) added += before.count(photo) == 0;
    return added;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

void logRecentInputs(const Monkey& monkey) {
    for (const std::string& input : monkey.recentInputs())
        engine::log("monkey: recent input: %s", input.c_str());
}

} // namespace

int MonkeyPlay::run(const CommandLine& options, const std::string& language, const Launch& launch) {
    const uint64_t seed = options.seed.value_or(kDefaultSeed);
    engine::Application::setLanguageCode(language);
    platform::HeadlessApp app(kWidth, kHeight, seed);
    launch(kWidth, kHeight);
    app.step();
    const std::string photos = platform::DesktopPlatform::getExternalStoragePath();
    // Listed after the launch and its first frame, so photos made by then do not count as the
    // monkey's.
    const std::set<std::string> photosBefore = photosUnder(photos);
    Monkey monkey(app, seed, options.monkeyAllowQuit, options.monkeyFingers);
    // Needs monkeyEvents to be set, as main makes sure before it calls. The count is tested first,
    // so a request for 0 sends nothing.
    while (monkey.eventsSent() < *options.monkeyEvents && monkey.sendEvent()) {
        if (monkey.eventsSent() % kProgressEvery == 0)
            engine::log("monkey: %ld events, %ld frames, resident %ld kB, peak %ld kB, %zu cached textures",
                        monkey.eventsSent(), monkey.framesRun(), memoryKb("VmRSS"), memoryKb("VmHWM"),
                        engine::TextureCache::getInstance().count());
    }
    const bool ended = engine::Director::getInstance()->isEnded();
    std::printf("monkey: %ld events sent, %zu scenes visited (%s), %ld scene changes, %ld photos saved, "
                "%ld frames, %ld checks, %ld of %ld controls used\n",
                monkey.eventsSent(), monkey.scenesVisited().size(), joined(monkey.scenesVisited()).c_str(),
                monkey.sceneChanges(), photosAdded(photosBefore, photosUnder(photos)), monkey.framesRun(),
                monkey.checksRun(), monkey.coverage().controlsUsed(), monkey.coverage().controlsSeen());
    std::fputs(monkey.coverage().report().c_str(), stdout);
    // Faults decide first: they give 1 even when every event was sent or quitting was allowed.
    if (!monkey.faults().empty()) {
        for (const std::string& fault : monkey.faults()) engine::log("monkey: fault: %s", fault.c_str());
        logRecentInputs(monkey);
        return 1;
    }
    if (!ended) return 0;
    engine::log("monkey: the game ended after %ld events", monkey.eventsSent());
    if (options.monkeyAllowQuit) return 0;
    logRecentInputs(monkey);
    return 1;
}
