/*
 * Entering the stage registers the sprite with the touch dispatcher and leaving it removes the
 * sprite again, with _registered keeping the two in step. A touch that begins inside the picture
 * is claimed, its moves place the sprite in the parent's space, and lifting and cancelling share
 * one ending, letGo.
 */
#include "Classes/Layer/DragSprite.h"

#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

DragSprite* DragSprite::initDragSpriteWithFile(const std::string& path) {
    auto sprite = engine::adopt(new DragSprite());
    return sprite->initWithFile(path) ? engine::autoreleased(sprite) : nullptr;
}

void DragSprite::setCanDrag(bool enable) {
    // A repeated request stops here, so the dispatcher is not given the same delegate twice.
    if (enable == _registered) return;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    if (enable)
        dispatcher->addTargetedDelegate(this, static_cast<int>(_touchPriority), _touchDown);
    else
        dispatcher->removeDelegate(this);
    _registered = enable;
}

void DragSprite::onEnter() {
    Sprite::onEnter();
    setCanDrag(true);
}

void DragSprite::onExit() {
    setCanDrag(false);
    Sprite::onExit();
}

bool DragSprite::touchBegan(engine::Touch* touch) {
    const engine::Rect hitArea(engine::Vec2(), boundingBox().size);
    if (!hitArea.containsPoint(convertTouchToNodeSpace(touch))) return false;
    // The finger takes over from whatever was moving the sprite.
    stopAllActions();
    return true;
}

void DragSprite::touchMoved(engine::Touch* touch) {
    const engine::Node* parent = getParent();
    // Without a parent the touch's own location serves as the position.
    setPosition(parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation());
}

void DragSprite::touchEnded(engine::Touch*) {
    letGo();
}

void DragSprite::touchCancelled(engine::Touch*) {
    letGo();
}

void DragSprite::letGo() {
    if (returnHome) setPosition(home);
    if (dropped) dropped(this);
}
