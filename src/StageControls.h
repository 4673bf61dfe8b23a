// The controls a finger can use on the running scene, found by walking the stage: menu items whose menu
// listens (itself or through the widget that forwards its touches), the cells of table views, dragged
// pictures and sliders. Each comes with a name that stays the same across visits of its scene and, where
// one exists, a point where a tap reaches this control and no other.
#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

class StageControls {
public:
    enum class Kind { Item, Cell, Drag, Slider };
    struct Control {
        Kind kind;
        // The menu item, the table view (for a cell), the dragged sprite or the slider.
        engine::Node* node;
        std::string name;
        // The world rectangle a finger can reach: the control's box within the visible area and every
        // scroll view around it.
        engine::Rect area;
        // A point of the area that lies on no other control; none when the control is covered everywhere.
        std::optional<engine::Vec2> point;
        // The grid or scroll menu that takes the touches for this item and needs a frame after a tap.
        engine::Node* forwarder = nullptr;
    };

    // Only those of the topmost modal layer while one is open; nothing while a transition runs.
    static std::vector<Control> find(engine::Scene* scene);
    // The dialogs and pickers on the stage that take every touch, the topmost last.
    static std::vector<engine::Node*> modalLayers(engine::Scene* scene);
    // Scene, the widgets around the node and its place among its siblings.
    static std::string nameOf(const engine::Node* node);
    // The node's content rectangle in world coordinates.
    static engine::Rect worldBox(const engine::Node* node);
    static void forEachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit);
    // The modal layer that holds the node, or null.
    static const engine::Node* modalAround(const engine::Node* node);
};
