// Watches the menu items of the running game and checks that its controls answer. Every item's call-back
// goes through a recorder that counts the item's uses and notes an item that fires beneath a modal layer
// (a dialog or a picker that takes every touch). To check the controls it taps each one once where
// nothing else lies, through the real touch dispatch, with the recorders holding the items' own
// call-backs back, so the check changes nothing in the game: a control answers when its call-back, its
// table's cell report, its drag or its slider is reached.
#pragma once

#include "src/MonkeyCoverage.h"
#include "src/StageControls.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}
namespace platform {
class HeadlessApp;
}

class ControlProbe {
public:
    explicit ControlProbe(std::shared_ptr<MonkeyCoverage> coverage);

    // Puts a recorder on every item of the scene that has none yet.
    void watch(engine::Scene* scene);
    // "<control>: <what went wrong>" for each control that does not answer; at most one item per grid or
    // scroll menu is tapped (each such tap takes a frame).
    std::vector<std::string> findUnanswered(platform::HeadlessApp& app, engine::Scene* scene);
    // A use of a control other than an item (a cell, a dragged picture, a slider) or of the Back key.
    void noteUse(const std::string& control);
    // The controls used since the last call: items that fired and what noteUse named.
    std::vector<std::string> takeUsed();
    // Items that fired beneath a modal layer since the last call.
    std::vector<std::string> takeFiredBeneathModal();

    // The finger the checks use; random play leaves it alone.
    static constexpr int kFinger = 9;

    struct Activations;

private:
    bool answers(platform::HeadlessApp& app, const StageControls::Control& control);
    bool itemAnswers(platform::HeadlessApp& app, const StageControls::Control& control);
    bool cellAnswers(platform::HeadlessApp& app, const StageControls::Control& control);
    bool dragAnswers(platform::HeadlessApp& app, const StageControls::Control& control);
    bool sliderAnswers(platform::HeadlessApp& app, const StageControls::Control& control);

    std::shared_ptr<Activations> _activations;
};
