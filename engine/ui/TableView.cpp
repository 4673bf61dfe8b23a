/*
 * Shows a long list while keeping cell nodes just for the indices in sight. A reload turns the
 * data source's cell sizes into running edge positions, sizes the container and lays out the
 * cells. Later scrolling recycles cells that left the view and requests those that entered, with
 * recycled cells waiting in a pool for the data source to take. A tap is tracked as one touched
 * cell, given up when a drag begins or a second finger lands.
 */
#include "engine/ui/TableView.h"

#include "engine/input/Touch.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    return createAutoreleased<TableView>(dataSource, viewSize, container);
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    if (!ScrollView::init(viewSize, container)) return false;
    setDirection(Direction::Vertical);
    _dataSource = dataSource;
    reloadData();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    if (!_cellsInUse.empty()) reloadData();
}

float TableView::axisLength() const {
    return _positions.empty() ? 0 : _positions.back();
}

// Cells of length 40, 60 and 50 give 0, 40, 100, 150: entry i is where cell i starts and the last
// entry is the total. With no data source just the 0 remains.
void TableView::updateCellPositions() {
    const unsigned count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    _positions.assign(1, 0.0f);
    const bool horizontal = getDirection() == Direction::Horizontal;
    for (unsigned i = 0; i < count; ++i) {
        const Size size = _dataSource->cellSizeForTableIndex(this, i);
        _positions.push_back(_positions.back() + (horizontal ? size.width : size.height));
    }
}

void TableView::updateContentSize() {
    const bool horizontal = getDirection() == Direction::Horizontal;
    const Size& view = getViewSize();
    setContentSize(horizontal ? Size(axisLength(), view.height) : Size(view.width, axisLength()));
    // Reloading in an unchanged direction keeps the current offset. A new start offset has to wait
    // for setContentSize(), because minContainerOffset() depends on the container's size.
    if (_offsetDirection == getDirection()) return;
    _offsetDirection = getDirection();
    // A vertical table starts with the top of its content in sight.
    setContentOffset(horizontal ? Vec2(0, 0) : Vec2(0, minContainerOffset().y));
}

void TableView::reloadData() {
    // A copy is walked because recycle() erases from _cellsInUse. Old cells reach the pool first
    // so that the layout below can reuse them.
    for (auto& [idx, cell] : std::map<unsigned, RefPtr<TableViewCell>>(_cellsInUse)) recycle(cell.get());
    _touchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
    layoutVisibleCells();
}

TableViewCell* TableView::dequeueCell() {
    if (_pool.empty()) return nullptr;
    RefPtr<TableViewCell> cell = _pool.back();
    _pool.pop_back();
    return autoreleased(cell);
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto found = _cellsInUse.find(idx);
    return found == _cellsInUse.end() ? nullptr : found->second.get();
}

Vec2 TableView::offsetFromIndex(unsigned idx) const {
    if (idx + 1 >= _positions.size()) return Vec2();
    const float along = _positions[idx];
    if (getDirection() == Direction::Horizontal) return Vec2(along, 0);
    if (_fillOrder == VerticalFillOrder::BottomUp) return Vec2(0, along);
    const float height = _positions[idx + 1] - along;
    // Indices count from the top but y from the bottom: with heights 40, 60 and 50, cell 0 sits at
    // 150 - 0 - 40 = 110 and cell 2 at 0.
    return Vec2(0, getContentSize().height - along - height);
}

unsigned TableView::indexAt(float along) const {
    if (_positions.size() < 2 || along < 0 || along >= axisLength()) return TableViewCell::kInvalidIndex;
    // Finds the first edge beyond the point and steps back one. With edges 0, 40, 100, 150, a
    // point at 40 gives cell 1, so a shared edge belongs to the later cell.
    return static_cast<unsigned>(std::upper_bound(_positions.begin(), _positions.end(), along) -
                                 _positions.begin()) -
           1;
}

unsigned TableView::indexFromOffset(const Vec2& offset) const {
    if (getDirection() == Direction::Horizontal) return indexAt(offset.x);
    if (_fillOrder == VerticalFillOrder::BottomUp) return indexAt(offset.y);
    return indexAt(getContentSize().height - offset.y);
}

void TableView::layoutVisibleCells() {
    const unsigned count = static_cast<unsigned>(_positions.size() - 1);
    if (count == 0 || !_dataSource) return;
    // Keeps didScroll() from starting a second layout if a callback moves the content meanwhile.
    _laying = true;
    const Vec2 offset = getContentOffset();
    const Node* container = getContainer();
    float from = 0, to = 0;
    if (getDirection() == Direction::Horizontal) {
        from = -offset.x;
        to = from + getViewSize().width / container->getScaleX();
    } else {
        from = -offset.y;
        to = from + getViewSize().height / container->getScaleY();
        if (_fillOrder == VerticalFillOrder::TopDown) {
            const float height = getContentSize().height;
            // Turns heights from the bottom into distances from the top, swapped so that from
            // stays the smaller. For a view of 100 over content of 150 at offset -50 and scale 1,
            // 50 and 150 become 0 and 100.
            std::tie(from, to) = std::pair(height - to, height - from);
        }
    }
    auto clampIndex = [&](float along) {
        if (along < 0) return 0u;
        const unsigned idx = indexAt(along);
        return idx == TableViewCell::kInvalidIndex ? count - 1 : idx;
    };
    const unsigned first = clampIndex(from), last = clampIndex(to);
    // Leaving cells are recycled before new ones are requested, so one pass can reuse them.
    for (auto& [idx, cell] : std::map<unsigned, RefPtr<TableViewCell>>(_cellsInUse))
        if (idx < first || idx > last) recycle(cell.get());
    for (unsigned idx = first; idx <= last; ++idx)
        if (!_cellsInUse.count(idx)) showCell(idx);
    _laying = false;
}

void TableView::showCell(unsigned idx) {
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) return;
    // recycle() erases the map entry by this index, so it has to match the key used below.
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    _cellsInUse[idx] = cell;
}

void TableView::recycle(TableViewCell* cell) {
    // Holds the cell while it leaves the map and the container. The delegate is told while it is
    // still in place, and its index is read before reset() runs.
    RefPtr<TableViewCell> keep(cell);
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    if (cell == _touchedCell) _touchedCell = nullptr;
    _cellsInUse.erase(cell->getIdx());
    _pool.push_back(keep);
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

void TableView::didScroll() {
    if (!_laying) layoutVisibleCells();
    ScrollView::didScroll();
}

void TableView::releaseTouchedCell() {
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, _touchedCell);
    _touchedCell = nullptr;
}

bool TableView::touchBegan(Touch* touch) {
    if (!ScrollView::touchBegan(touch)) return false;
    if (touchCount() != 1) {
        releaseTouchedCell();
        return true;
    }
    const unsigned idx = indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
    _touchedCell = idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
    return true;
}

void TableView::touchMoved(Touch* touch) {
    ScrollView::touchMoved(touch);
    // The base call comes first because it decides whether the touch has become a drag, which
    // rules out a tap.
    if (_touchedCell && isTouchMoved()) releaseTouchedCell();
}

void TableView::touchEnded(Touch* touch) {
    // A tap callback may release or reload the table, so table and cell are both held and
    // _touchedCell is cleared beforehand.
    RefPtr<TableView> keepAlive(this);
    if (RefPtr<TableViewCell> cell = _touchedCell) {
        _touchedCell = nullptr;
        if (_tableDelegate && isVisible() && getViewRect().containsPoint(touch->getLocation())) {
            _tableDelegate->tableCellUnhighlight(this, cell.get());
            _tableDelegate->tableCellTouched(this, cell.get());
        }
    }
    ScrollView::touchEnded(touch);
}

void TableView::touchCancelled(Touch* touch) {
    ScrollView::touchCancelled(touch);
    releaseTouchedCell();
}

} // namespace engine
