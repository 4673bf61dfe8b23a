// The fold-out settings menu: a toggle button and a strip of picture buttons that slides out of it (and back
// in) through a clipping window, to the right (orientation 1) or downwards (orientation 2).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/base/Values.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ShrinkMenuCallback;
namespace engine {
class ClippingNode;
class FiniteTimeAction;
class Menu;
class MenuItemImage;
class MoveTo;
class Sprite;
} // namespace engine

class ShrinkMenu : public engine::LayerColor {
public:
    static constexpr int kRight = 1;
    static constexpr int kDown = 2;
    static constexpr intptr_t kToggleTag = 99;
    static constexpr int kToggleMenuPriority = -30;
    static constexpr int kItemsMenuPriority = 0;

    static ShrinkMenu* create(int orientation = kDown);

    // Not owned; may be null.
    void setMenuCallback(ShrinkMenuCallback* listener) { _listener = listener; }
    // Used by createMenu, so set it first.
    void setPadding(float padding) { _padding = padding; }
    // `count` picture base names (const char*, without ".png"); nothing is built when count is below 1.
    void createMenu(int count, ...);
    void createMenu(const std::vector<std::string>& names);

    // At once, without telling the listener.
    void doClose();
    void doCloseWithDuration();
    void doOpenWithDuration();
    // The move to the node's closed place, just outside the window.
    engine::MoveTo* getAction(engine::Node* node);
    // Grey (166, 166, 166) copy of a UI picture (kind 1) or a content picture (any other kind). A UI picture
    // that cannot be loaded gives the button's plain stand-in shape, with no log line of its own (the
    // button's normal picture has said it).
    static engine::Sprite* getGray(const std::string& name, int kind);

    void controlMenuCallback(engine::Ref* sender);
    // data 1: a close finished; 2: an open finished.
    void actionCallback(engine::Node* node, void* data);

    bool isOpen() const { return _open; }
    bool isBusy() const { return _busy; }
    engine::MenuItemImage* getToggle() const { return _toggle; }
    engine::Menu* getItemsMenu() const { return _itemsMenu; }
    engine::Sprite* getBackground() const { return _background; }
    const engine::Array* getItems() const { return _items.get(); }
    engine::ClippingNode* getClipper() const { return _clipper; }

private:
    ShrinkMenu() = default;
    engine::MenuItemImage* makeItem(const std::string& picture);
    engine::Vec2 closedPlace(engine::Node* node) const;
    engine::Vec2 openPlace(engine::Node* node) const;
    // The items and the background: everything that slides.
    std::vector<engine::Node*> slidingNodes() const;
    void buildWindow(float toggleWidth, float toggleHeight);
    // Every sliding node moves to its open or closed place; the background's move ends with the completion.
    void slide(bool opening);
    engine::FiniteTimeAction* completion(intptr_t data);
    // The one set, else one that hears nothing.
    ShrinkMenuCallback& listener() const;

    engine::RefPtr<engine::Array> _items;
    std::map<engine::Node*, engine::Vec2> _openPositions;
    ShrinkMenuCallback* _listener = nullptr;
    int32_t _orientation = kDown;
    bool _open = true;
    bool _busy = false;
    engine::MenuItemImage* _toggle = nullptr;
    engine::Menu* _toggleMenu = nullptr;
    engine::Menu* _itemsMenu = nullptr;
    engine::Sprite* _background = nullptr;
    const float _duration = 0.25f;
    float _extentWidth = 0;
    float _extentHeight = 0;
    float _padding = 0;
    engine::ClippingNode* _clipper = nullptr;
};
