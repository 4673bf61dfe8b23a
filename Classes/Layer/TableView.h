// The engine's table view made to page horizontally: a drag ends on a whole page, one view width wide, and
// turns to the next or previous page only when the content moved at least the drift past the page where
// the touch began. A finger travel of three tenths of a page plays the page sound and reports the page
// half a second later.
#pragma once

#include "engine/ui/TableView.h"

class TableDelegate;

class TableView : public engine::TableView {
public:
    // In double, so that 0.3 of a 600 point page is exactly 180.
    static constexpr double kSoundTravelShare = 0.3;
    static constexpr float kReportDelaySeconds = 0.5f;

    // Loads the data at once; the caller sets the direction, fill order and delegates.
    static TableView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize);
    using engine::TableView::init;
    bool init(engine::TableViewDataSource* dataSource, const engine::Size& viewSize);

    // Not owned.
    virtual void setScrollDelegate(TableDelegate* delegate) { _scrollDelegate = delegate; }
    void setDrift(float distance) { _drift = distance; }

    int getCurrentPageIndex() const;
    // Pages of one view width, a last partial page included.
    int getCountPage() const;
    // Animates onto the page the last touch earned and reports it.
    void doAdjust();

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    float targetOffsetX(float offsetX) const;
    void reportPageTurn();
    // The one set, else one that hears nothing (it may be taken away before the page is reported).
    TableDelegate& scrollDelegate() const;

    TableDelegate* _scrollDelegate = nullptr;
    float _touchBeginX = 0;
    float _touchEndX = 0;
    int _beginPage = 0;
    float _drift = 0;
};
