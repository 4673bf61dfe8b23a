// A menu item of pictures: sprites given by the caller or loaded from picture files. A picture that cannot
// be loaded is left out (the texture cache logs it), so the item may be empty but is always usable.
#pragma once

#include "engine/ui/MenuItemSprite.h"

#include <string>

namespace engine {

class Sprite;

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(Sprite* normal, Sprite* selected, Callback callback = nullptr);
    static MenuItemImage* create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);
    // Empty names mean no picture for that state.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);

    void setNormalImage(const std::string& path);
    void setSelectedImage(const std::string& path);
    void setDisabledImage(const std::string& path);
    using MenuItemSprite::setDisabledImage;
    using MenuItemSprite::setNormalImage;
    using MenuItemSprite::setSelectedImage;

private:
    static Sprite* load(const std::string& path);
};

} // namespace engine
