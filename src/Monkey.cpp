#include "src/Monkey.h"

#include "src/SceneName.h"

#include "Classes/Layer/Dialog.h"
#include "engine/base/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/MenuItem.h"
#include "platform/headless/HeadlessApp.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The scene whose dialog is the quit confirmation.
constexpr const char* kTitleScene = "HomeScene";
// Kept clear around a forbidden button, so that no finger lands on its edge.
constexpr float kMargin = 12;
constexpr int kMaxFingers = 5;

void forEachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    visit(node);
    for (engine::Node* child : node->getChildren()) forEachNode(child, visit);
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::AffineTransform t = node->nodeToWorldTransform();
    const engine::Size s = node->getContentSize();
    const engine::Vec2 corners[] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                                    t.apply({s.width, s.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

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

} // namespace

Monkey::Monkey(platform::HeadlessApp& app, uint64_t seed, bool allowQuit)
    : _app(app), _random(seed), _allowQuit(allowQuit) {
    noteScene();
}

bool Monkey::sendEvent() {
    if (ended()) return false;
    // Weights out of 100: mostly taps, drags and waits, as a child plays.
    const int roll = uniform(0, 99);
    if (roll < 34)
        tap();
    else if (roll < 54)
        drag();
    else if (roll < 62)
        fingers();
    else if (roll < 67)
        back();
    else if (roll < 98)
        wait();
    else
        backgroundTrip();
    ++_events;
    return !ended();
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

void Monkey::back() {
    note("back");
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

void Monkey::frames(int count, double frameSeconds) {
    if (count > 0) note(std::to_string(count) + " frame(s) of " + std::to_string(frameSeconds) + " s");
    _app.setFrameSeconds(frameSeconds);
    for (int i = 0; i < count && !ended(); ++i) {
        _app.step();
        ++_frames;
        noteScene();
    }
    _app.setFrameSeconds(platform::HeadlessApp::kFrameSeconds);
}

double Monkey::seconds(double shortest, double longest) {
    return std::uniform_real_distribution<double>(shortest, longest)(_random);
}

void Monkey::noteScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return;
    std::string name = SceneName::of(scene);
    if (name == _scene) return;
    if (!_scene.empty()) ++_sceneChanges;
    _scenes.insert(name);
    _scene = std::move(name);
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
    forEachNode(running, [&](engine::Node* node) {
        auto* dialog = dynamic_cast<Dialog*>(node);
        if (!dialog) return;
        const engine::Node* panel = dialog->getPanel();
        const engine::Vec2 centre = panel->convertToWorldSpace(
            engine::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
        forEachNode(dialog, [&](engine::Node* item) {
            if (dynamic_cast<engine::MenuItem*>(item) &&
                item->getUserData() == reinterpret_cast<void*>(Dialog::kPositiveTag)) {
                // Where it is now (a press selects it at once) and where it grows to under a held finger.
                const engine::Rect now = worldBox(item);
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
