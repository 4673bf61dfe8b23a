/*
 * A menu whose items are hit by their drawn shape: a touch counts only where the item's normal
 * picture is opaque enough. touchBegan() picks an item and moves the state from waiting to
 * tracking, touchMoved() shifts the highlight as the finger slides, and touchEnded() activates the
 * item highlighted at that moment, while touchCancelled() activates none. These steps share
 * `_selectedItem` and `_state`. Each way out, leaving the stage included, returns the state to
 * waiting, without which no new touch would be accepted.
 */
#include "Classes/scene/RectMenu.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"

#include <cmath>
#include <cstdarg>

namespace {

const char* const kSourceFile = "Classes/scene/RectMenu";
const char* const kChildMessage = "Menu only supports MenuItem objects as children";
// The lines the reports have always named, so log readers can match them.
constexpr int kAddChildLine = 163;
constexpr int kRemoveChildLine = 186;
constexpr int kTouchEndedLine = 240;
constexpr int kTouchCancelledLine = 253;
constexpr int kTouchMovedLine = 264;

} // namespace

RectMenu* RectMenu::create() {
    return createWithArray(nullptr);
}

// The arguments must end with a null pointer, since the loop reads on until it meets one. A null
// first item gives an empty menu.
RectMenu* RectMenu::create(engine::MenuItem* item, ...) {
    engine::Array* items = engine::Array::create();
    va_list args;
    va_start(args, item);
    for (engine::MenuItem* next = item; next; next = va_arg(args, engine::MenuItem*)) items->addObject(next);
    va_end(args);
    return createWithArray(items);
}

RectMenu* RectMenu::createWithItem(engine::MenuItem* item) {
    return create(item, nullptr);
}

RectMenu* RectMenu::createWithArray(const engine::Array* items) {
    auto menu = engine::adopt(new RectMenu());
    return menu->initWithArray(items) ? engine::autoreleased(menu) : nullptr;
}

bool RectMenu::init() {
    return initWithArray(nullptr);
}

bool RectMenu::initWithArray(const engine::Array* items) {
    if (!engine::Layer::init()) return false;
    setTouchPriority(kDefaultPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    _enabled = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the layer's corner, so item positions count
    // from the middle of the window: 480, 320 in a window of 960 x 640.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width * 0.5f, win.height * 0.5f);
    if (items) {
        int z = 0;
        for (const auto& object : *items) {
            auto* node = dynamic_cast<engine::Node*>(object.get());
            // The first entry that is not a node ends the list, and those after it are not added.
            // The order numbers rise from 0, so later items lie above earlier ones.
            if (!node) break;
            addChild(node, z++);
        }
    }
    _selectedItem = nullptr;
    _state = kStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Only logs; the caller carries on after it.
void RectMenu::reportAssert(const char* message, const char* function, int line) {
    engine::log("Assert failed: %s", message);
    engine::platformLog(engine::LogPriority::Error, "RectMenu", "%s function:%s line:%d", kSourceFile,
                        function, line);
}

void RectMenu::addChild(engine::Node* child, int zOrder, int tag) {
    // A child of another kind is reported but still added, which is why itemForTouch() checks the
    // type again.
    if (!dynamic_cast<engine::MenuItem*>(child)) reportAssert(kChildMessage, "addChild", kAddChildLine);
    engine::Layer::addChild(child, zOrder, tag);
}

void RectMenu::removeChild(engine::Node* child, bool cleanup) {
    if (!dynamic_cast<engine::MenuItem*>(child)) reportAssert(kChildMessage, "removeChild", kRemoveChildLine);
    // Forgotten before it is removed, so that a touch in progress does not go on to highlight or
    // activate an item no longer in the menu.
    if (child && child == _selectedItem) _selectedItem = nullptr;
    engine::Layer::removeChild(child, cleanup);
}

// Alpha of the picture under a point given from the target's lower-left corner; 0 also stands for
// no picture, no texture or a point outside.
uint8_t RectMenu::pictureAlpha(const engine::Sprite* picture, const engine::Vec2& local, int width,
                               int height) {
    if (!picture || !picture->getTexture()) return 0;
    const engine::Texture2D* texture = picture->getTexture();
    // A picture of a denser set is read at its own texels, as a target of its density would show it.
    const float d = texture->getContentScale();
    // From points to texels, to the nearest whole one: 10.3 at a density of 2 is 20.6, hence texel
    // 21. The right and top edges themselves are already outside.
    const long x = std::lround(local.x * d), y = std::lround(local.y * d);
    if (x < 0 || y < 0 || x >= std::lround(float(width) * d) || y >= std::lround(float(height) * d)) return 0;
    // The picture is drawn with its lower-left corner at the target's origin, so target row y (counted from
    // the bottom) shows the picture's row y from the bottom.
    const engine::Rect& rect = picture->getTextureRect();
    const long rectWidth = long(rect.size.width * d), rectHeight = long(rect.size.height * d);
    // The target can be larger than its picture; the part not covered counts as transparent.
    if (x >= rectWidth || y >= rectHeight) return 0;
    const long column = long(rect.origin.x * d) + x;
    // Texture rows run from the top, so y is turned over inside the picture's rectangle. With
    // density 1, origin 10 and height 20, y = 0 reads row 29 and y = 19 reads row 10.
    const long row = long(rect.origin.y * d) + rectHeight - 1 - y;
    if (column >= texture->getPixelsWide() || row >= texture->getPixelsHigh()) return 0;
    // Four bytes a pixel with alpha as the last; rows are stepped by the stride, which need not be
    // the width times four.
    return texture->getPixels()[row * texture->getStride() + column * 4 + 3];
}

engine::MenuItem* RectMenu::itemForTouch(engine::Touch* touch) {
    const engine::Vec2 world = touch->getLocation();
    // The first child that passes wins, so where two items overlap the earlier one in child order
    // takes the touch.
    for (engine::Node* child : getChildren()) {
        if (!child) return nullptr;
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const engine::Vec2 local = item->convertToNodeSpace(world);
        const engine::Size size = item->getContentSize();
        if (!engine::Rect(engine::Vec2(), size).containsPoint(local)) continue;
        auto* pictured = dynamic_cast<engine::MenuItemSprite*>(item);
        // The normal picture is used even while the item is highlighted, so its touch shape does
        // not change under the finger. An item without a sprite there gets alpha 0.
        auto* picture = pictured ? dynamic_cast<engine::Sprite*>(pictured->getNormalImage()) : nullptr;
        if (pictureAlpha(picture, local, int(size.width), int(size.height)) > kAlphaThreshold) return item;
    }
    return nullptr;
}

bool RectMenu::touchBegan(engine::Touch* touch) {
    // A second finger is turned away here while the first is tracked, because the state is no
    // longer waiting.
    if (_state != kStateWaiting || !_enabled || !isVisibleOnStage()) return false;
    _selectedItem = itemForTouch(touch);
    if (!_selectedItem) return false;
    _state = kStateTrackingTouch;
    _selectedItem->selected();
    return true;
}

void RectMenu::expectTracking(const char* message, const char* function, int line) const {
    if (_state != kStateTrackingTouch) reportAssert(message, function, line);
}

void RectMenu::touchMoved(engine::Touch* touch) {
    expectTracking("[RectMenu touchMoved] -- invalid state", "touchMoved", kTouchMovedLine);
    engine::MenuItem* current = itemForTouch(touch);
    // Returning here keeps a finger resting on one item from selecting it again at every move. Off
    // all items the selection becomes null but tracking goes on, so sliding back highlights an
    // item again.
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void RectMenu::touchEnded(engine::Touch*) {
    expectTracking("[RectMenu touchEnded] -- invalid state", "touchEnded", kTouchEndedLine);
    // The item's call-back may take this menu off the stage.
    engine::RefPtr<RectMenu> keepAlive(this);
    // Worked on through a local pointer with its own reference, because the call-back may remove
    // the item, and removeChild() then clears `_selectedItem`.
    if (engine::MenuItem* item = _selectedItem) {
        engine::RefPtr<engine::MenuItem> keepItem(item);
        item->unselected();
        item->activate();
    }
    // Set after the call-back, so a touch that begins while it runs is refused unless the menu has
    // left the stage meanwhile.
    _state = kStateWaiting;
}

void RectMenu::touchCancelled(engine::Touch*) {
    expectTracking("[RectMenu touchCancelled] -- invalid state", "touchCancelled", kTouchCancelledLine);
    if (_selectedItem) _selectedItem->unselected();
    _state = kStateWaiting;
}

void RectMenu::onExit() {
    // Taken off the stage in mid-touch, the menu must not depend on a later end or cancel: left in
    // tracking, it would refuse every touch once shown again.
    if (_state == kStateTrackingTouch) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = kStateWaiting;
    }
    engine::Layer::onExit();
}
