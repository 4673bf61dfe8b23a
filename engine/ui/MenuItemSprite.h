// A menu item shown by one of three pictures: normal, selected (while pressed) and disabled. A missing
// selected or disabled picture falls back to the normal one. The item's size is the normal picture's.
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback = nullptr);
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each picture becomes a child placed by its lower-left corner at the item's origin; a picture that
    // already has another parent is taken from it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }

    // Shakes the picture shown from side to side, then tells the refusal hook.
    void refuse() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    // Children of this item (owned through the child list).
    Node* _normal = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

} // namespace engine
