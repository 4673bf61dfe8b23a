// The items of a grid given whole as an array of nodes (GridView::setContentData): each entry is its own
// item's node, built once and never handed back.
#pragma once

#include "Classes/Layer/GridViewItemSource.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

class ArrayItemSource : public GridViewItemSource {
public:
    void setItems(engine::Array* items) { _items = items; }
    int count() const;
    // The entry at `index` when it is a node; the grid builds every item, so nothing comes recycled.
    engine::Node* gridItemNode(int index, engine::Node* recycled) override;
    void gridItemGone(int, engine::Node*) override {}

private:
    engine::RefPtr<engine::Array> _items;
};
