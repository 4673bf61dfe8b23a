// A scroll view of cells laid out one after the other along its direction (horizontal, or vertical in the
// chosen fill order). Only the cells in sight exist; cells scrolled away wait in a pool for dequeueCell().
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

#include <map>
#include <optional>
#include <vector>

namespace engine {

class TableView : public ScrollView {
public:
    // TopDown puts cell 0 at the top of a vertical table, BottomUp at the bottom.
    enum class VerticalFillOrder { TopDown = 0, BottomUp = 1 };

    // Loads the data at once. Neither the data source nor the delegate is owned.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    using ScrollView::init;
    bool init(TableViewDataSource* dataSource, const Size& viewSize, Node* container);

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Asks the data source again for everything and rebuilds the cells in sight.
    void reloadData();
    // A pooled cell, or nullptr when the pool is empty.
    TableViewCell* dequeueCell();
    // The cell shown for the index, or nullptr when it is not in sight.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Position of the cell's lower-left corner in the container.
    Vec2 offsetFromIndex(unsigned idx) const;
    // The cell index at a container position, or TableViewCell::kInvalidIndex.
    unsigned indexFromOffset(const Vec2& offset) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    void didScroll() override;

private:
    void updateCellPositions();
    void updateContentSize();
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);
    void showCell(unsigned idx);
    // Index along the layout axis, counted from the container's first cell position.
    unsigned indexAt(float along) const;
    float axisLength() const;
    void releaseTouchedCell();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BottomUp;
    std::vector<float> _positions; // start of each cell along the axis, plus the end of the last
    std::map<unsigned, RefPtr<TableViewCell>> _cellsInUse;
    std::vector<RefPtr<TableViewCell>> _pool;
    TableViewCell* _touchedCell = nullptr; // one of _cellsInUse
    bool _laying = false;
    // The direction the offset was last reset for; the first load and a change of direction reset it.
    std::optional<Direction> _offsetDirection;
};

} // namespace engine
