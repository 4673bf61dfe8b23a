// A modal colour layer: on the stage it claims every touch at priority -129, one step ahead of the engine's
// menus, and forwards one touch at a time to its own menu. It registers as modal, so a touch held beneath it
// when it opens is cancelled there; further fingers while it handles one are swallowed unrouted.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
}

class ExtensionLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuZOrder = 20;

    static ExtensionLayer* create(const engine::Color4B& color);
    // Also creates the empty forwarding menu at (0, 0).
    bool initWithColor(const engine::Color4B& color, float width, float height) override;
    using engine::LayerColor::initWithColor;

    void registerWithTouchDispatcher() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // The pressed item lets go without firing.
    void touchCancelled(engine::Touch* touch) override;

    engine::Menu* getMenu() const { return _menu; }

protected:
    // Puts `forward` in the menu slot; an empty default menu that is still a child is taken away. The menu's
    // own touch registration is switched off: it hears touches only through this layer.
    void setForwardMenu(engine::Menu* forward);

    engine::Menu* _menu = nullptr; // a descendant of this layer, or null
    bool _menuTracking = false;
    // The touch this layer handles (identity only), or null.
    engine::Touch* _handledTouch = nullptr;

private:
    // Ends or cancels the handled touch in the menu; other touches are ignored.
    void finishTouch(engine::Touch* touch, void (engine::Menu::*phase)(engine::Touch*));
};
