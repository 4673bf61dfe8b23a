/*
 * Two sorted maps tally what a play run reached: visits and events by scene, and uses by control,
 * where 0 marks a control that was seen but not used. The counting calls create an entry on first
 * mention, while the queries only look up and answer 0 for an unknown name. The report joins both
 * maps through the scene prefix of the control names.
 */
#include "src/MonkeyCoverage.h"

#include <algorithm>

namespace {

std::string sceneOf(const std::string& control) {
    return control.substr(0, control.find(':'));
}

} // namespace

void MonkeyCoverage::enterScene(const std::string& scene) {
    ++_scenes[scene].visits;
}

void MonkeyCoverage::countEvent(const std::string& scene) {
    ++_scenes[scene].events;
}

void MonkeyCoverage::see(const std::string& control) {
    // An existing count is left alone, so seeing a control again after three uses keeps the 3.
    _controls.try_emplace(control, 0);
}

void MonkeyCoverage::use(const std::string& control) {
    ++_controls[control];
}

long MonkeyCoverage::uses(const std::string& control) const {
    auto found = _controls.find(control);
    return found == _controls.end() ? 0 : found->second;
}

long MonkeyCoverage::visits(const std::string& scene) const {
    auto found = _scenes.find(scene);
    return found == _scenes.end() ? 0 : found->second.visits;
}

long MonkeyCoverage::controlsUsed() const {
    return long(
        std::count_if(_controls.begin(), _controls.end(), [](const auto& c) { return c.second > 0; }));
}

std::string MonkeyCoverage::report() const {
    std::string text;
    for (const auto& [name, scene] : _scenes) {
        long seen = 0, used = 0;
        for (const auto& [control, uses] : _controls) {
            // A control whose scene has no entry in _scenes enters no scene's tally, but the
            // second loop still lists it.
            if (sceneOf(control) != name) continue;
            ++seen;
            used += uses > 0;
        }
        text += "monkey: scene " + name + ": " + std::to_string(scene.visits) + " visits, " +
                std::to_string(scene.events) + " events, " + std::to_string(used) + " of " +
                std::to_string(seen) + " controls used\n";
    }
    for (const auto& [control, uses] : _controls)
        text +=
            "monkey:   " + control + ": " + (uses > 0 ? std::to_string(uses) + " uses" : "never used") + "\n";
    return text;
}
