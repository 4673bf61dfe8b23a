// What random play reached: the scenes with their visits and the events spent in them, and every control
// seen on the stage with how often a finger used it (an item's call-back ran; a tap, a drag or a press was
// aimed at a cell, a dragged picture or a slider).
#pragma once

#include <map>
#include <string>

class MonkeyCoverage {
public:
    void enterScene(const std::string& scene);
    void countEvent(const std::string& scene);
    // Control names begin with their scene's name and a colon.
    void see(const std::string& control);
    void use(const std::string& control);
    long uses(const std::string& control) const;
    long visits(const std::string& scene) const;
    long controlsSeen() const { return long(_controls.size()); }
    long controlsUsed() const;
    // One line per scene (visits, events, controls used of those seen) and one per control.
    std::string report() const;

private:
    struct Scene {
        long visits = 0;
        long events = 0;
    };
    std::map<std::string, Scene> _scenes;
    std::map<std::string, long> _controls;
};
