// A layer of menu items that tracks one touch: a press on an enabled item selects it, moving off unselects
// it, lifting the finger on it activates it. A press on a visible item that cannot act (the item disabled,
// or the whole menu resting) is held and dropped, never passed on to what lies beneath; a disabled item in a
// working menu is told (MenuItem::refuse). Registers at kDefaultPriority, swallowing, unless its touch
// handling is switched off (setTouchEnabled(false)); a parent widget may then call the touch methods itself.
#pragma once

#include "engine/scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Array;
class MenuItem;

class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;
    // Refusing: holding a touch that landed on an item that could not act.
    enum class State { Waiting, Tracking, Refusing };

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItem(MenuItem* item);
    // Stops at the first element that is not a menu item.
    static Menu* createWithArray(const Array* items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    bool init() override;
    // Window-sized, placed by its lower-left corner at the window's centre (callers usually move it to (0,
    // 0)); item i gets z-order i; colour and opacity cascade to the items.
    bool init(const std::vector<MenuItem*>& items);

    // Non-items are reported with one log line and still added.
    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    // Centres the items on the menu's origin along one axis, `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    // The first visible, enabled item in child order whose rectangle holds the touch.
    virtual MenuItem* itemForTouch(Touch* touch);
    // The first visible item, enabled or not, whose rectangle holds the touch.
    MenuItem* restingItemForTouch(Touch* touch) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // A press being tracked is cancelled when the menu is disabled; a resting menu still takes new touches
    // on its items, to drop them.
    bool isTouchReachable() const override {
        return (_enabled || _state != State::Tracking) && Layer::isTouchReachable();
    }
    void onExit() override;

protected:
    static constexpr float kDefaultPadding = 5;
    bool checkTracking(const char* phase) const;
    // Lets go of a refused touch; false when none was held.
    bool endRefusal();
    std::vector<MenuItem*> items() const;

    bool _enabled = true;
    State _state = State::Waiting;
    MenuItem* _selectedItem = nullptr; // one of the children, not owned
};

} // namespace engine
