/*
 * Wraps menu item call-backs in recorders and taps controls to see whether they respond. The probe
 * and its recorders share one Activations object, whose probing flag decides what a firing item
 * does: in normal play the use is logged and the original call-back runs, in a check the item is
 * only noted. Cells, drags and sliders have no such recorder, so each of them is tested by its own
 * visible effect. The logs fill up until the take methods empty them.
 */
#include "src/ControlProbe.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"
#include "platform/headless/HeadlessApp.h"

#include <functional>
#include <set>
#include <utility>

// Held by shared pointer in the probe and in each recorder, so a recorder left on an item stays
// valid after the probe is gone.
struct ControlProbe::Activations {
    std::shared_ptr<MonkeyCoverage> coverage;
    // While set, the recorders note the items and hold their call-backs back.
    bool probing = false;
    // Items reached by the current check. Cleared before each one and tested only for being empty;
    // the pointers are not followed.
    std::vector<const engine::Node*> fired;
    std::vector<std::string> firedBeneathModal;
    std::vector<std::string> used;

    // Runs before the item's own call-back, so the name and the modal layers are read before that
    // call-back can close a dialog or change the scene.
    void fire(engine::Ref* sender) {
        auto* item = dynamic_cast<engine::Node*>(sender);
        if (!item) return;
        if (probing) {
            fired.push_back(item);
            return;
        }
        const std::string name = StageControls::nameOf(item);
        coverage->use(name);
        used.push_back(name);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        const std::vector<engine::Node*> modal = StageControls::modalLayers(scene);
        // The last modal layer counts as the one on top. An item outside it is beneath, even if it
        // lies in another modal layer.
        if (!modal.empty() && StageControls::modalAround(item) != modal.back())
            firedBeneathModal.push_back(name);
    }
};

namespace {

// Stored as the call-back itself, which lets watch recognise it by its type. An item without a
// call-back is still recorded.
struct Recorder {
    engine::MenuItem::Callback original;
    std::shared_ptr<ControlProbe::Activations> activations;

    void operator()(engine::Ref* sender) const {
        const bool probing = activations->probing;
        activations->fire(sender);
        if (!probing && original) original(sender);
    }
};

// Stands in for a table's delegate during a check: notes a cell report and passes the scrolling on.
class CellRecorder : public engine::TableViewDelegate {
public:
    explicit CellRecorder(engine::TableViewDelegate* original) : _original(original) {}
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override { reached = true; }
    void scrollViewDidScroll(engine::ScrollView* view) override { _original->scrollViewDidScroll(view); }
    void scrollViewDidZoom(engine::ScrollView* view) override { _original->scrollViewDidZoom(view); }
    bool reached = false;

private:
    engine::TableViewDelegate* _original;
};

// How far dragAnswers moves the finger along y, in the coordinates of the touch points.
constexpr float kProbeDrag = 8;

} // namespace

ControlProbe::ControlProbe(std::shared_ptr<MonkeyCoverage> coverage)
    : _activations(std::make_shared<Activations>()) {
    _activations->coverage = std::move(coverage);
}

void ControlProbe::watch(engine::Scene* scene) {
    if (!scene) return;
    StageControls::forEachNode(scene, [&](engine::Node* node) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        // Skips items already wrapped, since a recorder around a recorder would count each use
        // twice. Calling watch again is therefore harmless and picks up new items.
        if (!item || item->getCallback().target<Recorder>()) return;
        item->setCallback(Recorder{item->getCallback(), _activations});
    });
}

std::vector<std::string> ControlProbe::findUnanswered(platform::HeadlessApp& app, engine::Scene* scene) {
    std::vector<std::string> unanswered;
    // Must come before the taps: an item without a recorder would run its real call-back and look
    // unanswered.
    watch(scene);
    std::set<const engine::Node*> framed;
    for (const StageControls::Control& control : StageControls::find(scene)) {
        // A control without a free point to tap is passed over, not reported.
        if (!control.point) continue;
        // The insert fails for a forwarder seen before, which limits the check to one control for
        // each grid or scroll menu.
        if (control.forwarder && !framed.insert(control.forwarder).second) continue;
        if (!answers(app, control)) unanswered.push_back(control.name + ": a tap does not reach it");
        // The grid or scroll menu settles before it takes the next touch.
        if (control.forwarder) app.step();
        // The remaining controls belong to the scene that was searched, so they are not tapped
        // once another one runs.
        if (engine::Director::getInstance()->getRunningScene() != scene) break;
    }
    return unanswered;
}

bool ControlProbe::answers(platform::HeadlessApp& app, const StageControls::Control& control) {
    switch (control.kind) {
    case StageControls::Kind::Item:
        return itemAnswers(app, control);
    case StageControls::Kind::Cell:
        return cellAnswers(app, control);
    case StageControls::Kind::Drag:
        return dragAnswers(app, control);
    case StageControls::Kind::Slider:
        return sliderAnswers(app, control);
    }
    return false;
}

bool ControlProbe::itemAnswers(platform::HeadlessApp& app, const StageControls::Control& control) {
    _activations->fired.clear();
    // Set only around the tap, so that later touches reach the items' own call-backs again.
    _activations->probing = true;
    app.tap(*control.point, kFinger);
    _activations->probing = false;
    return !_activations->fired.empty();
}

bool ControlProbe::cellAnswers(platform::HeadlessApp& app, const StageControls::Control& control) {
    auto* table = static_cast<engine::TableView*>(control.node);
    engine::TableViewDelegate* original = table->getDelegate();
    CellRecorder recorder(original);
    table->setDelegate(&recorder);
    app.tap(*control.point, kFinger);
    // The recorder lives on this stack frame, so the table must have its own delegate back before
    // the method returns.
    table->setDelegate(original);
    return recorder.reached;
}

bool ControlProbe::dragAnswers(platform::HeadlessApp& app, const StageControls::Control& control) {
    const engine::Vec2 before = control.node->getPosition();
    const engine::Vec2 at = *control.point;
    app.touchDown(kFinger, at);
    app.touchMove(kFinger, at + engine::Vec2(0, kProbeDrag));
    // Compared while the finger is still displaced. From (100, 200) it goes to (100, 208) and then
    // back, so a node that follows it would look unmoved afterwards.
    const bool moved = !(control.node->getPosition() == before);
    app.touchMove(kFinger, at);
    app.touchUp(kFinger, at);
    return moved;
}

bool ControlProbe::sliderAnswers(platform::HeadlessApp& app, const StageControls::Control& control) {
    auto* slider = static_cast<engine::ControlSlider*>(control.node);
    app.touchDown(kFinger, *control.point);
    // Read between touch down and touch up, while the finger holds the slider.
    const bool pressed = slider->isSelected();
    app.touchUp(kFinger, *control.point);
    return pressed;
}

void ControlProbe::noteUse(const std::string& control) {
    _activations->coverage->use(control);
    _activations->used.push_back(control);
}

std::vector<std::string> ControlProbe::takeUsed() {
    // Hands the list over and leaves an empty one, so each use is reported once.
    return std::exchange(_activations->used, {});
}

std::vector<std::string> ControlProbe::takeFiredBeneathModal() {
    return std::exchange(_activations->firedBeneathModal, {});
}
