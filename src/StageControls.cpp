/*
 * Walks the node tree of a scene and lists what a finger could use at that moment. The search
 * gathers candidates with one helper per kind of control, each testing that the widget is visible
 * and takes touches. It then drops what lies outside the topmost modal layer, and only after that
 * picks the points, since a point is judged against the finished list. Nothing is kept between
 * calls. The controls hold plain node pointers, so a list is good only while the stage keeps those
 * nodes.
 */
#include "src/StageControls.h"

#include "platform/script/SceneName.h"

#include "Classes/Depends/PensLayer.h"
#include "Classes/ExtensionLayer.h"
#include "Classes/Layer/ColourSwatches.h"
#include "Classes/Layer/DragSprite.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ScrollMenu.h"
#include "Classes/Layer/ShrinkMenu.h"
#include "Classes/scene/RectMenu.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Control = StageControls::Control;
using Kind = StageControls::Kind;

// Empty (zero size) when they do not overlap.
engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
    const float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
    // Boxes that merely share an edge count as apart: 0 to 10 and 10 to 20 give minX = maxX = 10,
    // hence the empty rectangle.
    if (maxX <= minX || maxY <= minY) return engine::Rect();
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

bool isEmpty(const engine::Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

engine::Rect visibleArea() {
    const engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// Within the visible area and every scroll view around the node.
engine::Rect reachable(const engine::Node* node, engine::Rect box) {
    box = intersection(box, visibleArea());
    // Starts at the parent, so a scroll view's own box is not cut by its own view. Each view
    // narrows the box further: 0 to 200 inside a view from 50 to 150 leaves 50 to 150.
    for (const engine::Node* up = node->getParent(); up && !isEmpty(box); up = up->getParent())
        if (auto* scroll = dynamic_cast<const engine::ScrollView*>(up))
            box = intersection(box, scroll->getViewRect());
    return box;
}

bool isAncestor(const engine::Node* ancestor, const engine::Node* node) {
    // Starts at the node itself, so a node counts as its own ancestor. The modal filter relies on
    // this to keep a control that is the layer itself.
    for (const engine::Node* up = node; up; up = up->getParent())
        if (up == ancestor) return true;
    return false;
}

bool isTouchEnabledLayer(const engine::Node* node) {
    auto* layer = dynamic_cast<const engine::Layer*>(node);
    return layer && layer->isTouchEnabled();
}

// Widgets that take the touches themselves and hand taps to a menu whose own registration is off.
bool isForwarder(const engine::Node* node) {
    return dynamic_cast<const GridView*>(node) || dynamic_cast<const ScrollMenu*>(node) ||
           dynamic_cast<const ExtensionLayer*>(node) || dynamic_cast<const PensLayer*>(node);
}

// The nearest forwarder above the menu, or null.
const engine::Node* forwarderOf(const engine::Node* menu) {
    for (const engine::Node* up = menu->getParent(); up; up = up->getParent())
        if (isForwarder(up)) return up;
    return nullptr;
}

// Whether a tap on the item reaches its menu: the menu listens itself or through its forwarder.
bool menuListens(const engine::Node* menu) {
    // A disabled menu is ruled out first, because a listening forwarder does not make up for it.
    if (auto* plain = dynamic_cast<const engine::Menu*>(menu); plain && !plain->isEnabled()) return false;
    if (auto* rect = dynamic_cast<const RectMenu*>(menu); rect && !rect->isEnabled()) return false;
    if (isTouchEnabledLayer(menu)) return true;
    const engine::Node* forwarder = forwarderOf(menu);
    return forwarder && isTouchEnabledLayer(forwarder);
}

// Which item of its menu a touch at `point` picks, as the menu itself decides.
const engine::Node* pickedItem(engine::Node* menu, engine::Vec2 point) {
    // This touch is never dispatched; it only carries the point into the menu's own hit test.
    // Where items overlap, the answer is therefore the one the menu would give to a real tap.
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, point));
    if (auto* plain = dynamic_cast<engine::Menu*>(menu)) return plain->itemForTouch(touch.get());
    if (auto* rect = dynamic_cast<RectMenu*>(menu)) return rect->itemForTouch(touch.get());
    return nullptr;
}

bool reaches(const Control& control, engine::Vec2 point) {
    if (!control.area.containsPoint(point)) return false;
    // Cells, dragged pictures and sliders need only the area. An item must also be its menu's
    // choice; its parent is known to be a menu because addItem admits no other.
    if (control.kind != Kind::Item) return true;
    return pickedItem(control.node->getParent(), point) == control.node;
}

void addItem(engine::Node* node, std::vector<Control>& controls) {
    auto* item = dynamic_cast<engine::MenuItem*>(node);
    if (!item || !item->isEnabled() || !item->isVisibleOnStage() || !item->getParent()) return;
    const engine::Node* menu = item->getParent();
    // The item must be a direct child of a menu, since pickedItem puts its question to the parent.
    if (!dynamic_cast<const engine::Menu*>(menu) && !dynamic_cast<const RectMenu*>(menu)) return;
    if (!menuListens(menu)) return;
    const engine::Rect area = reachable(item, StageControls::worldBox(item));
    if (isEmpty(area)) return;
    const engine::Node* forwarder = forwarderOf(menu);
    // Dialogs and PensLayer forward touches too but are not recorded here. Without a forwarder
    // both casts of null give null, so the field stays null.
    const bool framed =
        dynamic_cast<const GridView*>(forwarder) || dynamic_cast<const ScrollMenu*>(forwarder);
    controls.push_back({Kind::Item,
                        item,
                        StageControls::nameOf(item),
                        area,
                        {},
                        framed ? const_cast<engine::Node*>(forwarder) : nullptr});
}

void addCells(engine::Node* node, std::vector<Control>& controls) {
    auto* table = dynamic_cast<engine::TableView*>(node);
    if (!table || !table->isTouchEnabled() || !table->isVisibleOnStage() || !table->getDelegate()) return;
    for (engine::Node* child : table->getContainer()->getChildren()) {
        auto* cell = dynamic_cast<engine::TableViewCell*>(child);
        if (!cell || !cell->isVisible() || !table->getDataSource()) continue;
        // A cell's size is what the data source says; the node itself has none.
        const engine::Size size = table->getDataSource()->cellSizeForTableIndex(table, cell->getIdx());
        const engine::AffineTransform t = cell->nodeToWorldTransform();
        // Two opposite corners are enough for a table that is moved, scaled or flipped. The
        // minimum and fabs keep the size positive: low.y 300 and high.y 200 give a box from 200
        // with height 100.
        const engine::Vec2 low = t.apply({0, 0}), high = t.apply({size.width, size.height});
        const engine::Rect box(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                               std::fabs(high.y - low.y));
        engine::Rect area = reachable(cell, box);
        if (isEmpty(area)) continue;
        // The node is the table, not the cell, so the later ancestor tests ask about the table.
        // The cell index in the name tells the entries of one table apart.
        controls.push_back({Kind::Cell,
                            table,
                            StageControls::nameOf(table) + " cell " + std::to_string(cell->getIdx()),
                            area,
                            {},
                            nullptr});
    }
}

void addDragged(engine::Node* node, std::vector<Control>& controls) {
    auto* sprite = dynamic_cast<DragSprite*>(node);
    if (!sprite || !sprite->isRegistered() || !sprite->isVisibleOnStage()) return;
    const engine::Rect area = reachable(sprite, StageControls::worldBox(sprite));
    if (!isEmpty(area))
        controls.push_back({Kind::Drag, sprite, StageControls::nameOf(sprite), area, {}, nullptr});
}

void addSlider(engine::Node* node, std::vector<Control>& controls) {
    auto* slider = dynamic_cast<engine::ControlSlider*>(node);
    if (!slider || !slider->isEnabled() || !slider->isTouchEnabled() || !slider->isVisibleOnStage() ||
        !slider->getThumbSprite())
        return;
    // Only the thumb's box counts, not the whole track, so a chosen point lies where a drag can
    // take hold of the thumb.
    const engine::Rect area = reachable(slider, StageControls::worldBox(slider->getThumbSprite()));
    if (!isEmpty(area))
        controls.push_back({Kind::Slider, slider, StageControls::nameOf(slider), area, {}, nullptr});
}

// Widgets that claim touches over their whole box, controls of their own or not.
std::vector<std::pair<const engine::Node*, engine::Rect>> claimingAreas(engine::Scene* scene) {
    std::vector<std::pair<const engine::Node*, engine::Rect>> areas;
    StageControls::forEachNode(scene, [&](engine::Node* node) {
        // A hidden widget or one that does not listen claims nothing and must not block points
        // beneath it.
        if (!isTouchEnabledLayer(node) || !node->isVisibleOnStage()) return;
        if (dynamic_cast<GridView*>(node))
            areas.emplace_back(node, reachable(node, StageControls::worldBox(node)));
        if (auto* scroll = dynamic_cast<engine::ScrollView*>(node))
            areas.emplace_back(node, reachable(node, scroll->getViewRect()));
    });
    return areas;
}

// Centre first, then the quarters: the first point that reaches the control and lies on nothing else.
void choosePoint(Control& control, const std::vector<Control>& controls,
                 const std::vector<std::pair<const engine::Node*, engine::Rect>>& claiming) {
    const engine::Rect& a = control.area;
    // Up to nine points, the middle column first. An area at (200, 60) of size 100 by 40 is tried
    // at (250, 80), (250, 70), (250, 90) and then at (225, 80).
    for (float fx : {0.5f, 0.25f, 0.75f}) {
        for (float fy : {0.5f, 0.25f, 0.75f}) {
            const engine::Vec2 p(a.getMinX() + a.size.width * fx, a.getMinY() + a.size.height * fy);
            if (!reaches(control, p)) continue;
            // The control is told from the others by its address, so it must be an element of the
            // list and not a copy. An overlapping item of the same menu blocks the point only if
            // the menu would pick it.
            const bool onOther = std::any_of(controls.begin(), controls.end(), [&](const Control& other) {
                return &other != &control && reaches(other, p);
            });
            // A widget does not block its own content: areas of the control's ancestors are passed
            // over, those of unrelated widgets count.
            const bool claimed = std::any_of(claiming.begin(), claiming.end(), [&](const auto& area) {
                return !isAncestor(area.first, control.node) && area.first != control.node &&
                       area.second.containsPoint(p);
            });
            if (onOther || claimed) continue;
            // When all the points fail this is never reached, and the control stays listed without
            // a point.
            control.point = p;
            return;
        }
    }
}

// The first match wins, so a class derived from another one in this list must be tested before it.
// Null leaves a node out of the names built by nameOf.
const char* kindName(const engine::Node* node) {
    if (dynamic_cast<const PensLayer*>(node)) return "PensLayer";
    if (dynamic_cast<const ColourSwatches*>(node)) return "ColourSwatches";
    if (dynamic_cast<const ExtensionLayer*>(node)) return "Dialog";
    if (dynamic_cast<const GridView*>(node)) return "GridView";
    if (dynamic_cast<const ScrollMenu*>(node)) return "ScrollMenu";
    if (dynamic_cast<const engine::TableView*>(node)) return "TableView";
    if (dynamic_cast<const engine::Menu*>(node) || dynamic_cast<const RectMenu*>(node)) return "Menu";
    if (dynamic_cast<const engine::ControlSlider*>(node)) return "Slider";
    if (dynamic_cast<const DragSprite*>(node)) return "DragSprite";
    if (dynamic_cast<const ShrinkMenu*>(node)) return "ShrinkMenu";
    if (dynamic_cast<const engine::ClippingNode*>(node)) return "Clip";
    return nullptr;
}

// Counts all the children of the parent, not just the items; a node without a parent gets 0.
size_t indexAmongSiblings(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    if (!parent) return 0;
    const auto& siblings = parent->getChildren();
    return size_t(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
}

} // namespace

// Depth first, a node before its children. The visitor must not add or remove children, as their
// list is being iterated.
void StageControls::forEachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    visit(node);
    for (engine::Node* child : node->getChildren()) StageControls::forEachNode(child, visit);
}

engine::Rect StageControls::worldBox(const engine::Node* node) {
    const engine::AffineTransform t = node->nodeToWorldTransform();
    const engine::Size s = node->getContentSize();
    // All four corners are needed because a turned node's extremes can lie on any of them: a
    // square of side 100 turned by 45 degrees has a box about 141 wide.
    const engine::Vec2 corners[] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                                    t.apply({s.width, s.height})};
    // Seeded from a real corner rather than from 0, so a box that lies wholly off the origin is
    // not stretched to it.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

std::vector<Control> StageControls::find(engine::Scene* scene) {
    std::vector<Control> controls;
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return controls;
    // Each helper ignores nodes that are not of its kind, so all four can be offered every node.
    StageControls::forEachNode(scene, [&](engine::Node* node) {
        addItem(node, controls);
        addCells(node, controls);
        addDragged(node, controls);
        addSlider(node, controls);
    });
    // Beneath a modal layer nothing can be reached.
    const std::vector<engine::Node*> modal = modalLayers(scene);
    // The last layer found is the topmost. Filtering before the points are chosen keeps controls
    // beneath the dialog from blocking those on it.
    if (!modal.empty())
        std::erase_if(controls, [&](const Control& c) { return !isAncestor(modal.back(), c.node); });
    const auto claiming = claimingAreas(scene);
    // Points are written in place and the list no longer grows, so the addresses choosePoint
    // compares stay valid.
    for (Control& control : controls) choosePoint(control, controls, claiming);
    return controls;
}

std::vector<engine::Node*> StageControls::modalLayers(engine::Scene* scene) {
    std::vector<engine::Node*> modal;
    if (!scene) return modal;
    // The walk order sets the result's order: a dialog inside another comes after it, and later
    // siblings come after earlier ones.
    StageControls::forEachNode(scene, [&](engine::Node* node) {
        if ((dynamic_cast<ExtensionLayer*>(node) || dynamic_cast<PensLayer*>(node)) &&
            node->isVisibleOnStage())
            modal.push_back(node);
    });
    return modal;
}

// The search includes the node itself and, unlike modalLayers, does not ask whether the layer is
// visible.
const engine::Node* StageControls::modalAround(const engine::Node* node) {
    for (const engine::Node* up = node; up; up = up->getParent())
        if (dynamic_cast<const ExtensionLayer*>(up) || dynamic_cast<const PensLayer*>(up)) return up;
    return nullptr;
}

std::string StageControls::nameOf(const engine::Node* node) {
    std::vector<const char*> kinds;
    const engine::Node* scene = node;
    for (const engine::Node* up = node; up; up = up->getParent()) {
        // After the loop this is the topmost node, whose name opens the result.
        scene = up;
        if (const char* kind = kindName(up)) kinds.push_back(kind);
    }
    std::string name = SceneName::of(scene) + ":";
    // Kinds were gathered from the inside out, so they are read backwards. The third child of a
    // menu in a grid view becomes the scene's name followed by ": GridView Menu item 2".
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) name += std::string(" ") + *kind;
    // Only items get a place number here, and addCells appends its own. Two sliders under the same
    // widgets therefore share one name.
    if (dynamic_cast<const engine::MenuItem*>(node))
        name += " item " + std::to_string(indexAmongSiblings(node));
    return name;
}
