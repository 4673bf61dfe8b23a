// Supplies a table view's cells: how many, how large each one is, and the cell for an index.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
    // Sizes may differ per cell; the default gives every cell cellSizeForTable().
    virtual Size cellSizeForTableIndex(TableView* table, unsigned idx);
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    // A cell for the index: usually table->dequeueCell() refilled, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
};

inline Size TableViewDataSource::cellSizeForTableIndex(TableView* table, unsigned) {
    return cellSizeForTable(table);
}

} // namespace engine
