/*
 * Passes touches to the scroll view base and then decides whether the same touch also counts as a
 * tap on the menu inside. touchBegan stores the start point and touchEnded the end point, and
 * tapMenu compares the two along the scroll direction. The menu's own touch handling is switched
 * off in setMenu; tapMenu hands it a began and ended pair instead. In page-wise mode settleOnPage
 * first brings the content to rest on a page, and the tap test follows in both modes.
 */
#include "Classes/Layer/ScrollMenu.h"

#include "Classes/Global.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

void reportUnsupportedDirection() {
    engine::log("Assert failed: %s", "ScrollMenu supports only the horizontal and the vertical direction");
    engine::platformLog(engine::LogPriority::Error, "assert", "%s function:%s line:%d",
                        "Classes/Layer/ScrollMenu", "touchEnded", 122);
}

} // namespace

ScrollMenu* ScrollMenu::create(const engine::Size& viewSize) {
    auto scrollMenu = engine::adopt(new ScrollMenu());
    return scrollMenu->init(viewSize) ? engine::autoreleased(scrollMenu) : nullptr;
}

bool ScrollMenu::init(const engine::Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    setTouchPriority(kTouchPriority);
    auto* menu = engine::Menu::create();
    if (!menu) return false;
    setMenu(menu);
    return true;
}

void ScrollMenu::setMenu(engine::Menu* menu) {
    // Null keeps the current menu. Setting the same menu again must do nothing, because removing
    // it from the container first could release its last reference before it is added back.
    if (!menu || menu == _menu) return;
    if (_menu) _menu->removeFromParent();
    _menu = menu;
    menu->setPosition(0, 0);
    menu->setTouchEnabled(false);
    getContainer()->addChild(menu);
}

bool ScrollMenu::touchBegan(engine::Touch* touch) {
    _touchBeginPoint = touch->getLocation();
    return isVisibleOnStage() && ScrollView::touchBegan(touch);
}

void ScrollMenu::touchMoved(engine::Touch* touch) {
    if (_scrollEnabled) ScrollView::touchMoved(touch);
}

void ScrollMenu::touchEnded(engine::Touch* touch) {
    _touchEndPoint = touch->getLocation();
    if (_scrollOnePage)
        settleOnPage(touch);
    else
        ScrollView::touchEnded(touch);
    tapMenu(touch);
}

void ScrollMenu::tapMenu(engine::Touch* touch) {
    const engine::Vec2 travel = _touchBeginPoint - _touchEndPoint;
    float distance = 0;
    // Only travel along the scroll direction counts, so a sideways slip on a vertical menu can
    // still be a tap.
    switch (getDirection()) {
    case Direction::Horizontal:
        distance = travel.x;
        break;
    case Direction::Vertical:
        distance = travel.y;
        break;
    case Direction::Both:
        reportUnsupportedDirection();
        return;
    }
    // With resourceType 1 a travel of 15 is still a tap (limit 20); otherwise the limit is 10 and
    // it is a drag.
    const float limit = resourceType == 1 ? 2 * kTapDistance : kTapDistance;
    if (std::fabs(distance) > limit || !_menu) return;
    // An item's callback may replace or remove the menu, so this reference keeps it alive until
    // touchEnded returns.
    engine::RefPtr<engine::Menu> keep(_menu);
    if (keep->touchBegan(touch)) keep->touchEnded(touch);
}

void ScrollMenu::settleOnPage(engine::Touch* touch) {
    // No inertia in page-wise mode: the page snap takes its place.
    setTouchMoved(false);
    ScrollView::touchEnded(touch);
    const bool horizontal = getDirection() != Direction::Vertical;
    const float page = horizontal ? getViewSize().width : getViewSize().height;
    const float extent = horizontal ? getContentSize().width : getContentSize().height;
    if (page <= 0) return;
    // Index of the last page: an extent of 1000 with pages of 300 gives ceil(3.33) - 1 = 3. Empty
    // content gives 0, which keeps the clamp range below valid.
    const int last = std::max(0, static_cast<int>(std::ceil(extent / page)) - 1);
    const engine::Vec2 offset = getContentOffset();
    // Offsets go negative as the content advances, hence the sign change: -430 with pages of 300
    // is 1.43 and rounds to page 1. Overshoot at either end is clamped to the first or last page.
    const int index =
        std::clamp(static_cast<int>(std::lround(-(horizontal ? offset.x : offset.y) / page)), 0, last);
    _oldPage = _pageIndex;
    _pageIndex = index;
    setContentOffset(
        horizontal ? engine::Vec2(-page * index, offset.y) : engine::Vec2(offset.x, -page * index), true);
}
