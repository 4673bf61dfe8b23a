/*
 * Snaps a horizontal drag onto a whole page. The start of a touch records the page and finger
 * position, and its end or cancellation leads to doAdjust, which picks a target offset and
 * animates to it. Offsets fall from 0 into negative values towards later pages. A long enough
 * finger travel also queues a delayed report to the listener.
 */
#include "Classes/Layer/TableView.h"

#include "Classes/Layer/TableDelegate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"

#include <cmath>
#include <cstdlib>

TableView* TableView::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize) {
    auto table = engine::adopt(new TableView());
    return table->init(dataSource, viewSize) ? engine::autoreleased(table) : nullptr;
}

bool TableView::init(engine::TableViewDataSource* dataSource, const engine::Size& viewSize) {
    if (!engine::TableView::init(dataSource, viewSize, nullptr)) return false;
    // A third of the view, so 200 for a width of 600. Call setDrift and setScrollDelegate after
    // init, which overwrites both values.
    _drift = viewSize.width / 3;
    _scrollDelegate = nullptr;
    return true;
}

int TableView::getCurrentPageIndex() const {
    const float width = getViewSize().width;
    if (width <= 0) return 0;
    return std::abs(static_cast<int>(getContentOffset().x / width));
}

int TableView::getCountPage() const {
    const float width = getViewSize().width;
    if (width <= 0) return 0;
    return static_cast<int>((getContentSize().width + width - 1) / width);
}

bool TableView::touchBegan(engine::Touch* touch) {
    _beginPage = getCurrentPageIndex();
    _touchBeginX = touch->getLocation().x;
    return engine::TableView::touchBegan(touch);
}

void TableView::touchEnded(engine::Touch* touch) {
    // The page snap replaces the inertial deceleration.
    setTouchMoved(false);
    _touchEndX = touch->getLocation().x;
    engine::TableView::touchEnded(touch);
    doAdjust();
}

void TableView::touchCancelled(engine::Touch* touch) {
    engine::TableView::touchCancelled(touch);
    doAdjust();
}

// With width 600, drift 200, four pages and a touch begun on page 1, offset -850 is 250 past and
// goes to -1200, -700 is only 100 past and returns to -600, and -350 is 250 short and goes to 0.
float TableView::targetOffsetX(float offsetX) const {
    const float width = getViewSize().width;
    const int pages = getCountPage();
    if (offsetX >= 0) return 0;
    if (offsetX <= -width * (pages - 1)) return -width * (pages - 1);
    const float past = std::fabs(std::trunc(offsetX)) - width * _beginPage;
    if (past > 0 && past >= _drift) return -width * (_beginPage + 1);
    if (past < 0 && std::fabs(std::trunc(past)) >= _drift) return -width * (_beginPage - 1);
    return -width * _beginPage;
}

void TableView::doAdjust() {
    // Also drops a report still waiting from an earlier drag, so it must run before reportPageTurn
    // queues a new one.
    stopAllActions();
    const engine::Vec2 offset = getContentOffset();
    setContentOffset(engine::Vec2(targetOffsetX(offset.x), offset.y), true);
    const double travel = std::fabs(std::trunc(_touchBeginX - _touchEndX));
    if (_scrollDelegate && travel >= kSoundTravelShare * getViewSize().width) reportPageTurn();
}

TableDelegate& TableView::scrollDelegate() const {
    static TableDelegate::Nobody nobody;
    return _scrollDelegate ? *_scrollDelegate : nobody;
}

void TableView::reportPageTurn() {
    scrollDelegate().playScrollSound();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kReportDelaySeconds), engine::CallFunc::create([this] {
             // Page and listener are looked up when the delay ends, because the offset may still
             // be animating when the report is queued.
             scrollDelegate().onScrollEnd(getCurrentPageIndex());
         })}));
}
