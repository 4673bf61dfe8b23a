// Listener of a ShrinkMenu.
#pragma once

namespace engine {
class Ref;
}

class ShrinkMenuCallback {
public:
    virtual ~ShrinkMenuCallback() = default;
    // `index` is the item's place in the list given to createMenu; `item` is the tapped menu item.
    virtual void onMenuClick(int index, engine::Ref* item) = 0;
    virtual void onOpening() = 0;
    virtual void onClosing() = 0;
};
