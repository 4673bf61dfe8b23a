// A row (or column) of a table view; reused for other indexes once it scrolls out of sight.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = ~0u;
    static TableViewCell* create();

    unsigned getIdx() const { return _idx; }
    void setIdx(unsigned idx) { _idx = idx; }
    // Forgets the index; called when the cell is put aside for reuse.
    void reset() { _idx = kInvalidIndex; }

private:
    unsigned _idx = kInvalidIndex;
};

} // namespace engine
