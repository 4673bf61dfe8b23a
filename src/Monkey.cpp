#include "src/Monkey.h"

#include "platform/script/SceneName.h"

#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/LookShelfLayer.h"
#include "Classes/Layer/ParentalGate.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "platform/headless/HeadlessApp.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <functional>

namespace {

// The scene whose dialog is the quit confirmation.
constexpr const char* kTitleScene = "HomeScene";
constexpr const char* kBackKey = ": Back key";
// Kept clear around a forbidden button, so that no finger lands on its edge.
constexpr float kMargin = 12;
constexpr int kMaxFingers = 5;
// Held fingers use their own ids, clear of the quick gestures' 0 to 4 and the checks' finger.
constexpr int kFirstHeldFinger = 5;
constexpr int kMaxHeld = 3;
constexpr int kShortestBurst = 15, kLongestBurst = 40;
constexpr int kShortestStay = 150, kLongestStay = 400;
// Dialogs can stack (a confirmation under another); more than this open at once is a fault of its own.
constexpr int kMaxDialogs = 4;
constexpr int kMaxExitTaps = 4;
// Events after an excursion during which the monkey keeps off Back and the known ways out of the scene.
constexpr long kStay = 80;
constexpr double kSettleFrameSeconds = 0.25;
constexpr int kSettleFrames = 5;
// A long fling glides on for seconds, and a touch on a moving grid only stops it.
constexpr int kMostGlideFrames = 24;
// One frame in this many is composed: every picture still gets drawn, in a quarter of the time.
constexpr long kComposeEvery = 4;

// `box` as it will be once the panel, now at `scale` about `centre`, has popped fully open.
engine::Rect fullyOpen(const engine::Rect& box, engine::Vec2 centre, float scale) {
    const float grow = 1 / std::max(scale, 0.1f);
    const engine::Vec2 low = centre + (box.origin - centre) * grow;
    return engine::Rect(low, engine::Size(box.size.width * grow, box.size.height * grow));
}

engine::Rect padded(const engine::Rect& box) {
    return engine::Rect(box.getMinX() - kMargin, box.getMinY() - kMargin, box.size.width + 2 * kMargin,
                        box.size.height + 2 * kMargin);
}

engine::Vec2 centreOf(const engine::Rect& r) {
    return engine::Vec2(r.getMidX(), r.getMidY());
}

bool isNegativeButton(const engine::Node* node) {
    return node->getUserData() == reinterpret_cast<void*>(Dialog::kNegativeTag) &&
           dynamic_cast<const Dialog*>(StageControls::modalAround(node));
}

} // namespace

Monkey::Monkey(platform::HeadlessApp& app, uint64_t seed, bool allowQuit, bool severalFingers)
    : _app(app), _random(seed), _allowQuit(allowQuit), _severalFingers(severalFingers),
      _coverage(std::make_shared<MonkeyCoverage>()), _probe(_coverage) {
    _burstEnd = uniform(kShortestBurst, kLongestBurst);
    _nextExcursion = uniform(kShortestStay, kLongestStay);
    noteScene();
}

bool Monkey::sendEvent() {
    if (ended() || !_faults.empty()) return false;
    _probe.watch(runningScene());
    _coverage->countEvent(_scene);
    // Weights out of 100: mostly taps, drags and waits, as a child plays, a good part of them aimed (more
    // while the stage shows a control never used).
    const int roll = uniform(0, 99);
    if (roll < (unusedOnStage() ? 40 : 20))
        aimed();
    else if (roll < 38)
        tap();
    else if (roll < 50)
        drag();
    else if (roll < 56)
        fingers();
    else if (roll < 62)
        _severalFingers ? hold() : tap();
    else if (roll < 66)
        _severalFingers ? liftHeld() : wait();
    else if (roll < 71)
        back();
    else if (roll < 98)
        wait();
    else
        backgroundTrip();
    ++_events;
    if (_severalFingers)
        for (const std::string& name : _probe.takeFiredBeneathModal())
            fault(name + ": fired beneath a dialog");
    if (_events >= _nextExcursion && !ended() && _faults.empty()) {
        excursion();
        _nextExcursion = _events + uniform(kShortestStay, kLongestStay);
    }
    if (_severalFingers && _events >= _burstEnd && !ended() && _faults.empty()) {
        checkControls();
        _burstEnd = _events + uniform(kShortestBurst, kLongestBurst);
    }
    return !ended() && _faults.empty();
}

// A quick tap mostly leaves its frame to the next event, as fast taps of several fingers share one frame.
void Monkey::tap() {
    engine::Vec2 at;
    if (!pickPoint(at)) return wait();
    down(0, at);
    if (uniform(0, 3) == 0) frames(1, seconds(0.2, 1.0)); // a long press
    up(0, at);
    frames(uniform(0, 3) == 0 ? 1 : 0);
}

// The moves share frames, a few to each, so a drag costs about as many frames as a tap.
void Monkey::drag() {
    engine::Vec2 from, to;
    if (!pickPoint(from) || !pickPoint(to)) return wait();
    down(0, from);
    const int moves = uniform(1, 8);
    const double frameSeconds = seconds(0.02, 0.1);
    engine::Vec2 last = from;
    for (int i = 1; i <= moves && !ended(); ++i) {
        const engine::Vec2 next = from + (to - from) * (float(i) / float(moves));
        if (!allowed(next)) break;
        move(0, next);
        last = next;
        if (i % 4 == 0) frames(1, frameSeconds);
    }
    up(0, last);
    frames(uniform(0, 3) == 0 ? 1 : 0);
}

// Two to five fingers, down one after another, wandering a little, lifted in a random order.
void Monkey::fingers() {
    std::vector<std::pair<int, engine::Vec2>> pressed;
    const int count = uniform(2, kMaxFingers);
    for (int finger = 0; finger < count; ++finger) {
        engine::Vec2 at;
        if (!pickPoint(at)) continue;
        down(finger, at);
        pressed.emplace_back(finger, at);
    }
    frames(1);
    for (int step = uniform(0, 6); step > 0 && !pressed.empty(); --step) {
        auto& [finger, at] = pressed[size_t(uniform(0, int(pressed.size()) - 1))];
        const engine::Vec2 next = at + engine::Vec2(float(uniform(-60, 60)), float(uniform(-60, 60)));
        if (allowed(next)) {
            move(finger, next);
            at = next;
        }
    }
    frames(1, seconds(0.02, 0.5));
    std::shuffle(pressed.begin(), pressed.end(), _random);
    for (const auto& [finger, at] : pressed) {
        if (uniform(0, 9) == 0)
            cancel(finger);
        else
            up(finger, at);
    }
}

// A finger that stays down while other events go on: on a control half the time, so that dialogs open,
// scenes change and Back comes while it is pressed.
void Monkey::hold() {
    if (int(_held.size()) >= kMaxHeld) return liftHeld();
    int finger = kFirstHeldFinger;
    while (_held.contains(finger)) ++finger;
    engine::Vec2 at;
    std::vector<StageControls::Control> found = controls();
    std::erase_if(found, [&](const StageControls::Control& c) { return !c.point || !allowed(*c.point); });
    if (!found.empty() && uniform(0, 1) == 0)
        at = *found[size_t(uniform(0, int(found.size()) - 1))].point;
    else if (!pickPoint(at))
        return wait();
    down(finger, at);
    _held[finger] = at;
    frames(uniform(0, 1));
}

void Monkey::liftHeld() {
    if (_held.empty()) return hold();
    auto it = std::next(_held.begin(), uniform(0, int(_held.size()) - 1));
    const auto [finger, at] = *it;
    _held.erase(it);
    if (uniform(0, 9) == 0) return cancel(finger);
    const engine::Vec2 to = at + engine::Vec2(float(uniform(-20, 20)), float(uniform(-20, 20)));
    if (allowed(to)) move(finger, to);
    up(finger, allowed(to) ? to : at);
    frames(uniform(0, 1));
}

void Monkey::back() {
    if (staying()) return wait();
    note("back");
    _probe.noteUse(_scene + kBackKey);
    _app.key(engine::Key::Back);
    frames(uniform(0, 1));
}

// One frame of up to half a second; now and then a few, long enough for a transition or an animation to end.
void Monkey::wait() {
    if (uniform(0, 9) == 0)
        frames(uniform(2, 6), 0.5);
    else
        frames(1, seconds(platform::HeadlessApp::kFrameSeconds, 0.5));
}

void Monkey::backgroundTrip() {
    note("background");
    _app.enterBackground();
    frames(uniform(0, 1), seconds(0.1, 2.0));
    note("foreground");
    _app.enterForeground();
    frames(1);
}

void Monkey::aimed() {
    std::vector<StageControls::Control> found = controls();
    std::erase_if(found, [&](const StageControls::Control& c) {
        return !allowed(c.point.value_or(centreOf(c.area))) || (staying() && isExit(c.name));
    });
    if (found.empty()) return tap();
    // The swatches of a colour row do one thing in different colours: the row is aimed at as one control, so
    // a row of nine does not draw nine times the taps of the button beside it.
    std::map<std::string, std::pair<long, size_t>> groups; // uses and members of each aim
    for (const StageControls::Control& control : found) {
        auto& group = groups[aimOf(control.name)];
        group.first += _coverage->uses(control.name);
        ++group.second;
    }
    std::vector<double> weights;
    for (const StageControls::Control& control : found) {
        const auto& [uses, members] = groups[aimOf(control.name)];
        weights.push_back(1 / ((1 + double(uses)) * (1 + double(uses))) / double(members));
    }
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    use(found[pick(_random)]);
}

std::string Monkey::aimOf(const std::string& control) {
    if (control.find(" ColourSwatches ") == std::string::npos) return control;
    return control.substr(0, control.rfind(" item "));
}

void Monkey::use(const StageControls::Control& control) {
    const engine::Vec2 at = control.point.value_or(centreOf(control.area));
    if (control.kind != StageControls::Kind::Item) _probe.noteUse(control.name);
    engine::Vec2 to;
    switch (control.kind) {
    case StageControls::Kind::Item:
    case StageControls::Kind::Cell:
        down(0, at);
        up(0, at);
        break;
    case StageControls::Kind::Drag:
    case StageControls::Kind::Slider:
        if (!pickPoint(to)) to = at;
        if (control.kind == StageControls::Kind::Slider) to.y = at.y;
        down(0, at);
        move(0, (at + to) * 0.5f);
        frames(1);
        move(0, to);
        up(0, to);
        break;
    }
    frames(1);
}

void Monkey::excursion() {
    std::string target;
    long fewest = -1;
    for (const std::string& scene : _scenes) {
        if (scene == _scene) continue;
        const std::vector<std::string> route = routeTo(scene);
        const long visits = _coverage->visits(scene);
        if (!route.empty() && (fewest < 0 || visits < fewest)) fewest = visits, target = scene;
    }
    if (target.empty()) return;
    note("excursion to " + target);
    liftAll();
    for (const std::string& step : routeTo(target))
        if (!leaveBy(step) || ended()) return;
    _stayUntil = _events + kStay;
}

bool Monkey::staying() const {
    return _events < _stayUntil && !_scene.empty();
}

bool Monkey::isExit(const std::string& control) const {
    auto exits = _exits.find(_scene);
    if (exits == _exits.end()) return false;
    return std::any_of(exits->second.begin(), exits->second.end(),
                       [&](const auto& exit) { return exit.second.contains(control); });
}

const std::string& Monkey::likeliest(const std::map<std::string, long>& controls) {
    return std::max_element(controls.begin(), controls.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

bool Monkey::leaveBy(const std::string& control) {
    const std::string from = _scene;
    for (int tap = 0; tap < kMaxExitTaps && _scene == from && !ended(); ++tap) {
        settle();
        if (!answerDialogs()) return false;
        if (control == from + kBackKey) {
            _stayUntil = 0;
            back();
            settle();
            continue;
        }
        std::vector<StageControls::Control> found = controls();
        auto it = std::find_if(found.begin(), found.end(), [&](const StageControls::Control& c) {
            return c.name == control && c.point && allowed(*c.point);
        });
        if (it == found.end()) break;
        use(*it);
        settle();
    }
    if (_scene != from) return true;
    // A way out that did not lead out was a wrong guess: forget it.
    for (auto& [next, controls] : _exits[from]) controls.erase(control);
    return false;
}

// Breadth first over the exits seen so far; the controls to use in turn, none when the scene is out of reach.
std::vector<std::string> Monkey::routeTo(const std::string& scene) const {
    std::map<std::string, std::pair<std::string, std::string>> cameFrom; // scene: (previous scene, control)
    std::deque<std::string> queue{_scene};
    cameFrom[_scene] = {"", ""};
    while (!queue.empty() && !cameFrom.contains(scene)) {
        const std::string at = queue.front();
        queue.pop_front();
        auto exits = _exits.find(at);
        if (exits == _exits.end()) continue;
        for (const auto& [next, controls] : exits->second)
            if (!controls.empty() && cameFrom.try_emplace(next, at, likeliest(controls)).second)
                queue.push_back(next);
    }
    std::vector<std::string> route;
    if (!cameFrom.contains(scene) || scene == _scene) return route;
    for (std::string at = scene; at != _scene; at = cameFrom[at].first) route.push_back(cameFrom[at].second);
    std::reverse(route.begin(), route.end());
    return route;
}

bool Monkey::checkControls() {
    ++_checks;
    note("check");
    liftAll();
    if (!answerDialogs()) return _faults.empty();
    engine::Scene* scene = runningScene();
    for (const std::string& problem : _probe.findUnanswered(_app, scene)) fault(problem);
    if (_faults.empty() && !staying() && uniform(0, 5) == 0) checkBack();
    return _faults.empty();
}

void Monkey::liftAll() {
    for (const auto& [finger, at] : _held) {
        if (uniform(0, 9) == 0)
            cancel(finger);
        else
            up(finger, at);
    }
    _held.clear();
}

void Monkey::settle() {
    frames(kSettleFrames, kSettleFrameSeconds);
    for (int i = 0; i < kSettleFrames && !runningScene(); ++i) frames(1, kSettleFrameSeconds);
    // The checks tap a still stage.
    for (int i = 0; i < kMostGlideFrames && gliding(); ++i) frames(1, kSettleFrameSeconds);
}

bool Monkey::gliding() const {
    engine::Scene* scene = runningScene();
    bool any = false;
    if (scene) StageControls::forEachNode(scene, [&](engine::Node* node) {
        if (const auto* view = dynamic_cast<const engine::ScrollView*>(node)) any = any || view->isGliding();
    });
    return any;
}

// Topmost first, each by one of its buttons (never the quit confirmation's positive one unless allowed):
// a dialog that stays open after the tap is a fault.
bool Monkey::answerDialogs() {
    for (int round = 0; round <= kMaxDialogs; ++round) {
        settle();
        if (ended()) return true;
        engine::Scene* scene = runningScene();
        const std::vector<engine::Node*> modal = StageControls::modalLayers(scene);
        if (modal.empty()) return true;
        if (round == kMaxDialogs) break;
        engine::RefPtr<engine::Node> top(modal.back());
        std::vector<StageControls::Control> answers = controls();
        // One key of the grown-ups' gate is a third of an answer, and the shelf of looks stays open for its
        // swap button and its question; the cross of either is the whole of one.
        const auto* gate = dynamic_cast<const ParentalGate*>(top.get());
        const auto* shelf = dynamic_cast<const LookShelfLayer*>(top.get());
        // While the shelf asks whether to replace a look, its cross goes back to the shelf: two steps.
        const bool asking = shelf && shelf->getAskedPlace() >= 0;
        const engine::Node* onlyAnswer = gate     ? gate->getCloseButton()
                                         : asking ? shelf->getNoButton()
                                         : shelf  ? shelf->getCloseButton()
                                                  : nullptr;
        std::erase_if(answers, [&](const StageControls::Control& c) {
            return c.kind != StageControls::Kind::Item || !c.point ||
                   StageControls::modalAround(c.node) != top.get() || !allowed(*c.point) ||
                   (onlyAnswer && c.node != onlyAnswer);
        });
        if (answers.empty()) {
            fault(StageControls::nameOf(top.get()) + ": no button of the dialog can be tapped");
            return false;
        }
        // Mostly the negative answer, so the play goes on where it is.
        auto negative = std::find_if(answers.begin(), answers.end(), [](const StageControls::Control& c) {
            return isNegativeButton(c.node);
        });
        const StageControls::Control& answer = negative != answers.end() && uniform(0, 3) != 0
                                                   ? *negative
                                                   : answers[size_t(uniform(0, int(answers.size()) - 1))];
        const std::string name = answer.name;
        note("answer " + name);
        use(answer);
        settle();
        const std::vector<engine::Node*> still = StageControls::modalLayers(runningScene());
        if (!ended() && !asking && std::find(still.begin(), still.end(), top.get()) != still.end()) {
            fault(name + ": the dialog stays open after a tap on it");
            return false;
        }
    }
    fault(_scene + ": more than " + std::to_string(kMaxDialogs) + " dialogs open at once");
    return false;
}

void Monkey::checkBack() {
    const std::string before = _scene;
    const std::set<std::string> shown = controlNames();
    back();
    settle();
    // Closing a view within the scene (the album's big photo) counts too: other controls are on the stage.
    if (ended() || _scene != before || !StageControls::modalLayers(runningScene()).empty() ||
        controlNames() != shown) {
        answerDialogs();
        return;
    }
    fault(_scene + ": Back opens no dialog and leaves nothing");
}

std::set<std::string> Monkey::controlNames() const {
    std::set<std::string> names;
    for (const StageControls::Control& control : StageControls::find(runningScene()))
        names.insert(control.name);
    return names;
}

void Monkey::fault(const std::string& what) {
    note("fault: " + what);
    _faults.push_back(what);
}

void Monkey::frames(int count, double frameSeconds) {
    if (count > 0) note(std::to_string(count) + " frame(s) of " + std::to_string(frameSeconds) + " s");
    _app.setFrameSeconds(frameSeconds);
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < count && !ended(); ++i) {
        director->setComposing(_frames % kComposeEvery == 0);
        _app.step();
        ++_frames;
        noteScene();
    }
    director->setComposing(true);
    _app.setFrameSeconds(platform::HeadlessApp::kFrameSeconds);
}

double Monkey::seconds(double shortest, double longest) {
    return std::uniform_real_distribution<double>(shortest, longest)(_random);
}

void Monkey::noteScene() {
    const std::vector<std::string> used = _probe.takeUsed();
    _usedBeforeChange.insert(_usedBeforeChange.end(), used.begin(), used.end());
    engine::Scene* scene = runningScene();
    if (!scene) return;
    std::string name = SceneName::of(scene);
    if (name == _scene) {
        _usedBeforeChange.clear();
        return;
    }
    if (!_scene.empty()) {
        ++_sceneChanges;
        for (const std::string& control : _usedBeforeChange) ++_exits[_scene][name][control];
    }
    _usedBeforeChange.clear();
    _scenes.insert(name);
    _coverage->enterScene(name);
    _scene = std::move(name);
}

// Null while a transition runs.
engine::Scene* Monkey::runningScene() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return dynamic_cast<engine::TransitionScene*>(scene) ? nullptr : scene;
}

std::vector<StageControls::Control> Monkey::controls() {
    std::vector<StageControls::Control> found = StageControls::find(runningScene());
    for (const StageControls::Control& control : found) _coverage->see(control.name);
    _coverage->see(_scene + kBackKey);
    return found;
}

bool Monkey::unusedOnStage() {
    const std::vector<StageControls::Control> found = controls();
    return std::any_of(found.begin(), found.end(),
                       [&](const StageControls::Control& c) { return _coverage->uses(c.name) == 0; });
}

engine::Vec2 Monkey::randomPoint() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    std::uniform_real_distribution<float> x(origin.x, origin.x + size.width);
    std::uniform_real_distribution<float> y(origin.y, origin.y + size.height);
    return engine::Vec2(x(_random), y(_random));
}

bool Monkey::pickPoint(engine::Vec2& point) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        point = randomPoint();
        if (allowed(point)) return true;
    }
    return false;
}

bool Monkey::allowed(engine::Vec2 point) const {
    if (_allowQuit) return true;
    const std::vector<engine::Rect> areas = forbiddenAreas();
    return std::none_of(areas.begin(), areas.end(),
                        [&](const engine::Rect& area) { return area.containsPoint(point); });
}

// The positive buttons of the title's dialogs, as they are now and once the dialog has popped open.
std::vector<engine::Rect> Monkey::forbiddenAreas() const {
    std::vector<engine::Rect> areas;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || SceneName::of(running) != kTitleScene) return areas;
    StageControls::forEachNode(running, [&](engine::Node* node) {
        auto* dialog = dynamic_cast<Dialog*>(node);
        if (!dialog) return;
        const engine::Node* panel = dialog->getPanel();
        const engine::Vec2 centre = panel->convertToWorldSpace(
            engine::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
        StageControls::forEachNode(dialog, [&](engine::Node* item) {
            if (dynamic_cast<engine::MenuItem*>(item) &&
                item->getUserData() == reinterpret_cast<void*>(Dialog::kPositiveTag)) {
                // Where it is now (a press selects it at once) and where it grows to under a held finger.
                const engine::Rect now = StageControls::worldBox(item);
                areas.push_back(padded(now));
                areas.push_back(padded(fullyOpen(now, centre, panel->getScale())));
            }
        });
    });
    return areas;
}

void Monkey::down(int finger, engine::Vec2 at) {
    note("down", finger, at);
    _app.touchDown(finger, at);
}

void Monkey::move(int finger, engine::Vec2 at) {
    note("move", finger, at);
    _app.touchMove(finger, at);
}

void Monkey::up(int finger, engine::Vec2 at) {
    note("up", finger, at);
    _app.touchUp(finger, at);
}

void Monkey::cancel(int finger) {
    note("cancel " + std::to_string(finger));
    _app.touchCancel(finger);
}

void Monkey::note(const char* what, int finger, engine::Vec2 at) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d (%.1f, %.1f)", what, finger, double(at.x), double(at.y));
    note(std::string(text));
}

void Monkey::note(std::string input) {
    if (_recent.size() == kRecentInputs) _recent.pop_front();
    _recent.push_back(std::move(input));
}

int Monkey::uniform(int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(_random);
}

bool Monkey::ended() const {
    return engine::Director::getInstance()->isEnded();
}
