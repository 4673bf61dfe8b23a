// Random play on the headless backend: taps, drags, several fingers at once, Back, waits of random length
// and trips to the background, anywhere on the visible area, following the game wherever it goes. Unless
// allowed to quit, it never touches the positive button of a dialog on the title scene (the quit
// confirmation), so the game runs for as many events as asked.
#pragma once

#include "engine/base/Types.h"
#include "platform/headless/HeadlessApp.h"

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

class Monkey {
public:
    Monkey(platform::HeadlessApp& app, uint64_t seed, bool allowQuit);

    // Sends one random event and the frames it takes; false once the game has ended.
    bool sendEvent();

    long eventsSent() const { return _events; }
    // Class names of the scenes that have been on the stage, and how often the scene changed.
    const std::set<std::string>& scenesVisited() const { return _scenes; }
    long sceneChanges() const { return _sceneChanges; }
    long framesRun() const { return _frames; }
    // Whether the monkey may touch `point` now.
    bool allowed(engine::Vec2 point) const;
    // The last inputs sent, oldest first, for a report when something goes wrong.
    const std::deque<std::string>& recentInputs() const { return _recent; }

private:
    void tap();
    void drag();
    void fingers();
    void back();
    void wait();
    void backgroundTrip();
    // Runs frames of `frameSeconds` while the game goes on, noting every scene change. Fewer, longer frames
    // keep long runs affordable: the time, not the number of frames, is what the game reacts to.
    void frames(int count, double frameSeconds = platform::HeadlessApp::kFrameSeconds);
    double seconds(double shortest, double longest);
    void noteScene();
    // The app's inputs, remembered in the recent inputs.
    void down(int finger, engine::Vec2 at);
    void move(int finger, engine::Vec2 at);
    void up(int finger, engine::Vec2 at);
    void cancel(int finger);
    void note(const char* what, int finger, engine::Vec2 at);
    void note(std::string input);

    engine::Vec2 randomPoint();
    // A random point that is allowed now, or false after a few tries.
    bool pickPoint(engine::Vec2& point);
    // World rectangles no finger may touch now.
    std::vector<engine::Rect> forbiddenAreas() const;
    int uniform(int lowest, int highest);
    bool ended() const;

    platform::HeadlessApp& _app;
    std::mt19937_64 _random;
    bool _allowQuit;
    long _events = 0;
    long _sceneChanges = 0;
    long _frames = 0;
    std::set<std::string> _scenes;
    std::string _scene;
    static constexpr size_t kRecentInputs = 40;
    std::deque<std::string> _recent;
};
