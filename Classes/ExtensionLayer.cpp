/*
 * Routes one touch at a time through a menu that doesn't listen for itself. touchBegan records the
 * touch and whether the menu took it, moves pass on only for that touch, and both endings go
 * through finishTouch. Initialisation fills the menu slot with an empty menu, so a layer works
 * before setForwardMenu gives it another.
 */
#include "Classes/ExtensionLayer.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"

ExtensionLayer* ExtensionLayer::create(const engine::Color4B& color) {
    auto layer = engine::adopt(new ExtensionLayer());
    return layer->initWithColor(color) ? engine::autoreleased(layer) : nullptr;
}

bool ExtensionLayer::initWithColor(const engine::Color4B& color, float width, float height) {
    if (!engine::LayerColor::initWithColor(color, width, height)) return false;
    engine::Menu* empty = engine::Menu::create();
    empty->setPosition(0, 0);
    addChild(empty, kMenuZOrder);
    setForwardMenu(empty);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void ExtensionLayer::setForwardMenu(engine::Menu* forward) {
    // Only a childless direct child is removed; a menu with items stays in the tree. The removed
    // menu may be gone at once, so _menu is overwritten straight after.
    if (_menu && _menu != forward && _menu->getParent() == this && _menu->getChildrenCount() == 0)
        removeChild(_menu, true);
    _menu = forward;
    if (_menu) _menu->setTouchEnabled(false);
}

void ExtensionLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addModalDelegate(this, kTouchPriority);
}

bool ExtensionLayer::touchBegan(engine::Touch* touch) {
    if (_handledTouch) return true;
    _handledTouch = touch;
    // The touch is claimed even when the menu declines it; _menuTracking then keeps its later
    // phases from the menu.
    _menuTracking = _menu && _menu->touchBegan(touch);
    return true;
}

void ExtensionLayer::touchMoved(engine::Touch* touch) {
    if (touch == _handledTouch && _menuTracking && _menu) _menu->touchMoved(touch);
}

void ExtensionLayer::touchEnded(engine::Touch* touch) {
    finishTouch(touch, &engine::Menu::touchEnded);
}

void ExtensionLayer::touchCancelled(engine::Touch* touch) {
    finishTouch(touch, &engine::Menu::touchCancelled);
}

void ExtensionLayer::finishTouch(engine::Touch* touch, void (engine::Menu::*phase)(engine::Touch*)) {
    if (touch != _handledTouch) return;
    // Both fields are reset before the menu runs its call-back, so the layer can already accept a
    // new touch.
    _handledTouch = nullptr;
    const bool tracking = _menuTracking;
    _menuTracking = false;
    // The item's call-back may take this layer off the stage.
    engine::RefPtr<ExtensionLayer> keepAlive(this);
    if (tracking && _menu) (_menu->*phase)(touch);
}
