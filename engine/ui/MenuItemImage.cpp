/*
 * Builds picture items by turning file names into sprites and passing them to MenuItemSprite,
 * which places and switches them. The file-name variants go through load and then join the sprite
 * variants, so a null sprite means no picture on either route.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create() {
    return createAutoreleased<MenuItemImage>();
}

MenuItemImage* MenuItemImage::create(Sprite* normal, Sprite* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemImage* MenuItemImage::create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    // Upcasting to the Node pointers that init takes needs the full definition of Sprite, hence
    // the include.
    return createAutoreleased<MenuItemImage>(static_cast<Node*>(normal), static_cast<Node*>(selected),
                                             static_cast<Node*>(disabled), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return create(load(normal), load(selected), load(disabled), std::move(callback));
}

void MenuItemImage::setNormalImage(const std::string& path) {
    // An empty path arrives as null, which removes the current picture and leaves the item with an
    // empty size.
    MenuItemSprite::setNormalImage(load(path));
}

void MenuItemImage::setSelectedImage(const std::string& path) {
    MenuItemSprite::setSelectedImage(load(path));
}

void MenuItemImage::setDisabledImage(const std::string& path) {
    MenuItemSprite::setDisabledImage(load(path));
}

Sprite* MenuItemImage::load(const std::string& path) {
    // An empty name yields null without any attempt to load a file.
    return path.empty() ? nullptr : Sprite::create(path);
}

} // namespace engine
