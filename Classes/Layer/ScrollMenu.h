// A scroll view with a menu of image items inside that tells taps from drags: a touch that ends within a
// few points of where it began activates the item under it. With scrolling switched off it is a tap-only
// menu in a clipped area.
#pragma once

#include "engine/ui/ScrollView.h"

namespace engine {
class Menu;
}

class ScrollMenu : public engine::ScrollView {
public:
    static constexpr int kTouchPriority = -1;
    // Finger travel along the direction up to which a touch is a tap, doubled with high-resolution resources.
    static constexpr float kTapDistance = 10;

    static ScrollMenu* create(const engine::Size& viewSize);
    using engine::ScrollView::init;
    bool init(const engine::Size& viewSize);

    // The old menu leaves its parent; the new one sits at (0, 0) in the container and gets its touches
    // from this scroll menu.
    void setMenu(engine::Menu* menu);
    engine::Menu* getMenu() const { return _menu; }

    virtual bool getScrollEnable() const { return _scrollEnabled; }
    virtual void setScrollEnable(bool enabled) { _scrollEnabled = enabled; }
    // Page-wise mode: a drag settles on the nearest whole view-sized page.
    virtual bool getScrollOnePage() const { return _scrollOnePage; }
    virtual void setScrollOnePage(bool onePage) { _scrollOnePage = onePage; }
    virtual int getOldPage() const { return _oldPage; }
    virtual void setOldPage(int page) { _oldPage = page; }
    virtual int getPageIndex() const { return _pageIndex; }
    virtual void setPageIndex(int page) { _pageIndex = page; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

private:
    // Offers the touch to the menu when it travelled no further than a tap may.
    void tapMenu(engine::Touch* touch);
    void settleOnPage(engine::Touch* touch);

    bool _scrollEnabled = true;
    bool _scrollOnePage = false;
    engine::Menu* _menu = nullptr; // a child of the container
    engine::Vec2 _touchBeginPoint;
    engine::Vec2 _touchEndPoint;
    int _oldPage = 0;
    int _pageIndex = 0;
};
