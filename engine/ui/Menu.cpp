/*
 * A layer that gives one touch at a time to its menu items. A touch that begins on an enabled item
 * is tracked: the highlight follows the finger from item to item, and the item under it at the end
 * is activated. A touch that begins on an item that cannot be used is claimed and swallowed until
 * it ends. The state goes from Waiting to Tracking or Refusing and back, and leaving the stage
 * resets it.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/input/Touch.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithItems({item});
}

// The list ends at the first element that is not a menu item; those after it are left out. A null
// array gives an empty menu.
Menu* Menu::createWithArray(const Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (const auto& obj : *items) {
            auto* item = dynamic_cast<MenuItem*>(obj.get());
            if (!item) break;
            list.push_back(item);
        }
    }
    return createWithItems(list);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>());
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(kDefaultPriority);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    _enabled = true;
    const Size win = Director::getInstance()->getWinSize();
    // The align methods lay items out around (0, 0), so the menu's origin is put at the middle of
    // the window.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    // As with an array, a null item ends the list. Rising z orders keep the items in the order
    // given.
    for (MenuItem* item : items) {
        if (!item) break;
        addChild(item, z++);
    }
    _selectedItem = nullptr;
    _state = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Another kind of child is logged but still added; items() passes over it, so it is neither
// aligned nor touched.
void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) log("Menu: only menu items can be children of a menu");
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A touch being tracked must not reach an item that has left the menu. The state stays
    // Tracking, so the finger can still slide to another item.
    if (child && child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> list;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) list.push_back(item);
    return list;
}

// Starting at minus one padding cancels the one added after the last item. Widths of 100 and 60
// with a padding of 20 make 180, so x starts at -90 and the items are placed at -40 and 60. Hidden
// items take up room too.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<MenuItem*> list = items();
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

// Goes from the top down: two items 40 high with a padding of 10 make 90, and are placed at 25 and
// -25.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<MenuItem*> list = items();
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

// Where items overlap, the first in child order wins. A disabled item is passed over, so an
// enabled one that it overlaps can still be hit.
MenuItem* Menu::itemForTouch(Touch* touch) {
    const Vec2 world = touch->getLocation();
    for (MenuItem* item : items())
        if (item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    return nullptr;
}

// Finds disabled items as well, so touchBegan() can tell a touch on an unusable item from one
// beside the items.
MenuItem* Menu::restingItemForTouch(Touch* touch) const {
    const Vec2 world = touch->getLocation();
    for (MenuItem* item : items())
        if (item->isVisible() && item->containsWorldPoint(world)) return item;
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // While one touch is tracked or refused, a second one is not claimed.
    if (_state != State::Waiting || !isVisibleOnStage()) return false;
    _selectedItem = _enabled ? itemForTouch(touch) : nullptr;
    if (_selectedItem) {
        _state = State::Tracking;
        _selectedItem->selected();
        return true;
    }
    // Under a faded button lies the stage: a touch that fell through would draw or drag there.
    MenuItem* resting = restingItemForTouch(touch);
    if (!resting) return false;
    _state = State::Refusing;
    // A resting menu is busy for a moment (a lock after a tap); only a faded item has nothing to do.
    if (_enabled) resting->refuse();
    return true;
}

// Fails for a touch whose menu was reset by onExit() while the finger was down. Callers deal with
// a refused touch first, so it is not logged as an error.
bool Menu::checkTracking(const char* phase) const {
    if (_state == State::Tracking) return true;
    log("Menu: touch %s in an invalid state", phase);
    return false;
}

// True if the touch was a refused one, which is now over; the caller then has nothing more to do.
bool Menu::endRefusal() {
    if (_state != State::Refusing) return false;
    _state = State::Waiting;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (_state == State::Refusing || !checkTracking("moved")) return;
    // Null when the finger has slid off the items: the highlight goes, but tracking continues and
    // sliding back selects again.
    MenuItem* current = itemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::touchEnded(Touch*) {
    if (endRefusal() || !checkTracking("ended")) return;
    // Activating an item may remove the item or the whole menu, so both are held until this
    // function is done with them.
    RefPtr<Menu> keepAlive(this);
    if (MenuItem* item = _selectedItem) {
        RefPtr<MenuItem> keepItem(item);
        item->unselected();
        item->activate();
    }
    // Set only after the item has run, so the menu claims no new touch during the activation.
    _state = State::Waiting;
}

void Menu::touchCancelled(Touch*) {
    if (endRefusal() || !checkTracking("cancelled")) return;
    if (_selectedItem) _selectedItem->unselected();
    _state = State::Waiting;
}

// Leaving in the middle of a touch drops the highlight and returns to Waiting; otherwise the menu
// would claim no touch when shown again.
void Menu::onExit() {
    if (_state == State::Tracking && _selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::Waiting;
    Layer::onExit();
}

} // namespace engine
