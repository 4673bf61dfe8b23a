// Random play on the headless backend: taps, drags, several fingers at once, Back, waits of random length
// and trips to the background, anywhere on the visible area or aimed at the controls used least so far,
// following the game wherever it goes. Now and then it travels to the scene visited least, along the
// controls that led to it before. Several-finger play adds fingers held across other events (so Back comes
// in the middle of a gesture and dialogs open under held fingers), and every burst of events ends with a
// check: all fingers lift, every open dialog is answered, and then every control on the stage must answer a
// tap again (see ControlProbe); no item may ever fire beneath a dialog. Unless
// allowed to quit, it never touches the positive button of a dialog on the title scene (the quit
// confirmation), so the game runs for as many events as asked.
#pragma once

#include "src/ControlProbe.h"
#include "src/MonkeyCoverage.h"
#include "src/StageControls.h"

#include "engine/base/Types.h"
#include "platform/headless/HeadlessApp.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class Monkey {
public:
    Monkey(platform::HeadlessApp& app, uint64_t seed, bool allowQuit, bool severalFingers = false);

    // Sends one random event and the frames it takes, and in several-finger play checks the controls when a
    // burst ends; false once the game has ended or a fault was found.
    bool sendEvent();
    // Lifts every finger, answers every dialog and checks that every control answers a tap; false and the
    // faults noted when one does not. Excursions answer dialogs too, so a dialog that stays open is a fault
    // of every play.
    bool checkControls();

    long eventsSent() const { return _events; }
    // Class names of the scenes that have been on the stage, and how often the scene changed.
    const std::set<std::string>& scenesVisited() const { return _scenes; }
    long sceneChanges() const { return _sceneChanges; }
    long framesRun() const { return _frames; }
    long checksRun() const { return _checks; }
    const MonkeyCoverage& coverage() const { return *_coverage; }
    // Empty while every check passed.
    const std::vector<std::string>& faults() const { return _faults; }
    // Whether the monkey may touch `point` now.
    bool allowed(engine::Vec2 point) const;
    // The last inputs sent, oldest first, for a report when something goes wrong.
    const std::deque<std::string>& recentInputs() const { return _recent; }

private:
    void tap();
    void drag();
    void fingers();
    void hold();
    void liftHeld();
    void back();
    void wait();
    void backgroundTrip();
    // A tap, drag or press on a control on the stage, the least used ones most likely.
    void aimed();
    void use(const StageControls::Control& control);
    // Towards the scene visited least, along the controls that left each scene for the next one before.
    void excursion();
    // Taps the control until the scene changes, a few times at most; false when it is not on the stage.
    bool leaveBy(const std::string& control);
    std::vector<std::string> routeTo(const std::string& scene) const;
    // For a while after an excursion: the monkey stays in the scene it travelled to.
    bool staying() const;
    bool isExit(const std::string& control) const;
    // What an aimed tap counts a control as: itself, or for a swatch its whole colour row.
    static std::string aimOf(const std::string& control);
    // The control seen most often leading from one scene to the next.
    static const std::string& likeliest(const std::map<std::string, long>& controls);

    void liftAll();
    // Frames until animations, locks and transitions are over.
    void settle();
    bool gliding() const;
    bool answerDialogs();
    // Back must open a dialog, change the scene or change the controls on the stage.
    void checkBack();
    std::set<std::string> controlNames() const;
    void fault(const std::string& what);

    // Runs frames of `frameSeconds` while the game goes on, noting every scene change. Fewer, longer frames
    // keep long runs affordable: the time, not the number of frames, is what the game reacts to.
    void frames(int count, double frameSeconds = platform::HeadlessApp::kFrameSeconds);
    double seconds(double shortest, double longest);
    void noteScene();
    engine::Scene* runningScene() const;
    std::vector<StageControls::Control> controls();
    bool unusedOnStage();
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
    bool _severalFingers;
    std::shared_ptr<MonkeyCoverage> _coverage;
    ControlProbe _probe;
    long _events = 0;
    long _sceneChanges = 0;
    long _frames = 0;
    long _checks = 0;
    long _burstEnd = 0;
    long _nextExcursion = 0;
    long _stayUntil = 0;
    std::set<std::string> _scenes;
    std::string _scene;
    // Fingers held down across events, by id, where they are.
    std::map<int, engine::Vec2> _held;
    // For each scene and each scene it led to, how often each control was used just before the change.
    std::map<std::string, std::map<std::string, std::map<std::string, long>>> _exits;
    // Used since the scene last stood still on the stage: the candidates for the cause of a change.
    std::vector<std::string> _usedBeforeChange;
    std::vector<std::string> _faults;
    static constexpr size_t kRecentInputs = 40;
    std::deque<std::string> _recent;
};
