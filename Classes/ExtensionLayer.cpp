#include "Classes/ExtensionLayer.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"

bool ExtensionLayer::touchOwned = false;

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
    if (menu && menu != forward && menu->getParent() == this && menu->getChildrenCount() == 0)
        removeChild(menu, true);
    menu = forward;
    if (menu) menu->setTouchEnabled(false);
}

void ExtensionLayer::onEnter() {
    touchOwned = false;
    engine::LayerColor::onEnter();
}

void ExtensionLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ExtensionLayer::touchBegan(engine::Touch* touch) {
    if (touchOwned) return true;
    touchOwned = true;
    handledTouch = touch;
    if (menu) menuTracking = menu->touchBegan(touch);
    return true;
}

void ExtensionLayer::touchMoved(engine::Touch* touch) {
    if (touch == handledTouch && menuTracking && menu) menu->touchMoved(touch);
}

void ExtensionLayer::touchEnded(engine::Touch* touch) {
    // A swallowed second finger neither ends the first one's press nor frees the flag.
    if (touch != handledTouch) return;
    handledTouch = nullptr;
    // The item's call-back may take this layer off the stage.
    engine::RefPtr<ExtensionLayer> keepAlive(this);
    if (menuTracking && menu) menu->touchEnded(touch);
    touchOwned = false;
}

void ExtensionLayer::touchCancelled(engine::Touch* touch) {
    touchEnded(touch);
}
