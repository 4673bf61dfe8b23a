// The modal pen picker: 23 colour swatches of one pen in a grid and a size slider over a dimmed screen. Made
// once by its owner and shown again for every pen; the grid is rebuilt at each showing.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <string>

class GridView;
class GridViewItemClickCallBack;
class SliderClickCallBack;
namespace engine {
class Array;
class ControlSlider;
class Menu;
class Sprite;
} // namespace engine

class PensLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kSliderTouchPriority = -138;
    static constexpr int kGridTag = 999;
    static constexpr int kSliderTag = 121;
    static constexpr int kZOrder = 1000;
    static constexpr int kSwatchCount = 23;

    static PensLayer* create();
    bool init() override;

    // Not owned; null is ignored.
    void setSliderCallback(SliderClickCallBack* callback);
    // Fills the picker for the pen (its folder and file stem) and adds it to `parent`; the swatch grid
    // reports to `listener`.
    void show(engine::Node* parent, const std::string& penName, GridViewItemClickCallBack* listener);
    // Leaves the parent on the next action step; the picker can be shown again.
    void dismiss();
    void sliderClick(engine::Ref* sender);
    void menuCallback(engine::Ref* sender);

    void removeFromParentAndCleanup(bool cleanup) override;
    void onEnter() override;
    // Modal: a touch held beneath the picker when it opens is cancelled there.
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    float getRememberedValue() const { return _rememberedValue; }
    GridView* getGrid() const { return _grid; }
    engine::Menu* getCloseMenu() const { return _closeMenu; }
    engine::ControlSlider* getSlider() const { return _slider; }
    engine::Sprite* getPenPicture() const { return _penPicture; }
    engine::Array* getItems() const { return _items.get(); }

private:
    enum TouchTarget { kNobody = -1, kCloseMenu = 1, kGrid = 2 };
    static constexpr intptr_t kCloseCommand = 100;

    void addBackdrop();
    void addCloseButton();
    void addPenFrame();
    void addSlider();
    void fillSwatches(const std::string& penName);
    void rebuildGrid(GridViewItemClickCallBack* listener);
    // Forwards one phase of the owning touch to whoever claimed it.
    void forward(engine::Touch* touch, void (engine::Layer::*phase)(engine::Touch*));
    // Forwards the end or cancel of the owning touch, then nobody owns a touch.
    void finishTouch(engine::Touch* touch, void (engine::Layer::*phase)(engine::Touch*));
    // The one set, else one that hears nothing.
    SliderClickCallBack& sliderCallback() const;

    engine::RefPtr<engine::Array> _items;
    int _touchTarget = kNobody;
    // The touch the picker routes; others that begin meanwhile are swallowed unrouted.
    engine::Touch* _owningTouch = nullptr;
    // Children of the layer.
    GridView* _grid = nullptr;
    engine::Menu* _closeMenu = nullptr;
    engine::ControlSlider* _slider = nullptr;
    engine::Sprite* _penPicture = nullptr;
    SliderClickCallBack* _sliderCallback = nullptr;
    float _rememberedValue = 100;
};
