// Maker of the items of a grid too long to build whole (GridView::setItemSource): the grid asks for an item's
// node as it comes near the view and says when it goes out again, so a few nodes serve any number of items.
#pragma once

namespace engine {
class Node;
}

class GridViewItemSource {
public:
    virtual ~GridViewItemSource() = default;
    // The node that shows item `index`. `recycled` is a node made for an item gone out of view, or null: the
    // source may fill it for `index` and return it. Null builds nothing for the item.
    virtual engine::Node* gridItemNode(int index, engine::Node* recycled) = 0;
    // Item `index` went out of view; its node may be handed back for another item.
    virtual void gridItemGone(int index, engine::Node* node) = 0;
};
