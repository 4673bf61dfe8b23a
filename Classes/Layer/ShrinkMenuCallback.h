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

    class Nobody;
};

// Hears nothing: what a menu tells while no one listens, so it never asks whether anyone does.
class ShrinkMenuCallback::Nobody final : public ShrinkMenuCallback {
public:
    void onMenuClick(int, engine::Ref*) override {}
    void onOpening() override {}
    void onClosing() override {}
};
