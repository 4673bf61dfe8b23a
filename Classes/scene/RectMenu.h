// A menu that picks the touched item by its picture: a touch selects an item only where the item's normal
// picture is opaque (alpha above 10), so a touch on a transparent part goes on to the next item, and when no
// item qualifies the touch is not claimed and reaches the next touch delegate.
#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>
#include <vector>

namespace engine {
class Array;
class MenuItem;
class Sprite;
} // namespace engine

class RectMenu : public engine::Layer {
public:
    enum State { kStateWaiting = 0, kStateTrackingTouch = 1 };
    static constexpr int kDefaultPriority = -128;
    // Alpha at or below this counts as transparent.
    static constexpr uint8_t kAlphaThreshold = 10;

    static RectMenu* create();
    // The items up to the first null one.
    static RectMenu* create(engine::MenuItem* item, ...);
    static RectMenu* createWithItem(engine::MenuItem* item);
    static RectMenu* createWithArray(const engine::Array* items);

    bool init() override;
    bool initWithArray(const engine::Array* items);

    using engine::Layer::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool value) { _enabled = value; }
    void setOpacityModifyRGB(bool) {}
    bool isOpacityModifyRGB() const { return false; }
    State getState() const { return _state; }
    engine::MenuItem* getSelectedItem() const { return _selectedItem; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    bool isTouchReachable() const override { return _enabled && engine::Layer::isTouchReachable(); }
    void onExit() override;

    // The first visible, enabled item in child order whose picture is opaque under the touch.
    engine::MenuItem* itemForTouch(engine::Touch* touch);
    // The alpha that drawing `picture` into a w x h target of the picture's density would give at the local
    // point, with the point rounded to whole texels; 0 outside the picture (also on the row and column just
    // past it).
    static uint8_t pictureAlpha(const engine::Sprite* picture, const engine::Vec2& local, int width,
                                int height);

private:
    // Reports a broken expectation ("Assert failed: ...") with the operation and its line; never stops.
    static void reportAssert(const char* message, const char* function, int line);
    // The report does not stop the step that follows.
    void expectTracking(const char* message, const char* function, int line) const;

    bool _enabled = false;
    State _state = kStateWaiting;
    engine::MenuItem* _selectedItem = nullptr; // a child, not owned
};
