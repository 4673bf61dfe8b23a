/*
 * Keeps up to three picture children and shows at most one, chosen from the enabled and selected
 * flags. The setters and state changes update their slot or flag first and then call
 * updateImagesVisibility, which works out the choice afresh. A refusal shakes the visible picture
 * and leaves the flags alone.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image) {
        // Leaving the old parent may drop the picture's last reference, so it is held until
        // addChild has taken it.
        RefPtr<Node> keep(image);
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    // Without a normal picture the size, and with it the hit area, shrinks to zero even if the
    // other pictures are set.
    setContentSize(_normal ? _normal->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image);
    updateImagesVisibility();
}

void MenuItemSprite::refuse() {
    constexpr float kStep = 0.06f, kReach = 8;
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (!image || !image->isVisible()) continue;
        // From rest every time: taps in quick succession must not walk the picture away.
        image->stopAllActions();
        image->setPosition(Vec2(0, 0));
        // The steps take the picture to x = -8, 8, -8 and 0 in 0.06, 0.12, 0.12 and 0.06 seconds,
        // so it is back at rest after 0.36 seconds.
        image->runAction(Sequence::create({MoveBy::create(kStep, Vec2(-kReach, 0)),
                                           MoveBy::create(kStep * 2, Vec2(2 * kReach, 0)),
                                           MoveBy::create(kStep * 2, Vec2(-2 * kReach, 0)),
                                           MoveBy::create(kStep, Vec2(kReach, 0))}));
    }
    MenuItem::refuse();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normal;
    // Disabled wins over selected: a disabled item without a disabled picture shows the normal
    // one, even while its selected flag is set.
    if (!_enabled && _disabled)
        shown = _disabled;
    else if (_enabled && _selected && _selectedImage)
        shown = _selectedImage;
    for (Node* image : {_normal, _selectedImage, _disabled})
        if (image) image->setVisible(image == shown);
}

} // namespace engine
